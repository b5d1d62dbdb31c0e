// hiremap: converts highlight type and modifier pairs of panel files into plain types.
#include "tools/hiremap/highlight_remap.h"

int main(int argc, char** argv) {
  return vantrel::hiremap_main(argc, argv);
}
