// pictfix: turns old-style entry masks of panel fields into entry pictures.
#include "tools/pictfix/mask_conversion.h"

int main(int argc, char** argv) {
  return vantrel::pictfix_main(argc, argv);
}
