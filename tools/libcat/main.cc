// libcat: builds the index file of a multiple file.
#include "tools/libcat/index_builder.h"

int main(int argc, char** argv) {
  return vantrel::libcat_main(argc, argv);
}
