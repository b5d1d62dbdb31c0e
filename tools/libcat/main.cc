// libcat: builds the index file of a multiple file.
#include <cstdio>
#include <new>

#include "tools/libcat/index_builder.h"

int main(int argc, char** argv) {
  // The library reports a shortage of memory by its result codes; what the program keeps
  // for itself (names, report lines) ends the run with a message, never an abort.
  try {
    return vantrel::libcat_main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("libcat: out of memory\n", stderr);
    return 1;
  }
}
