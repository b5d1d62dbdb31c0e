// hiremap: converts highlight type and modifier pairs of panel files into plain types.
#include <cstdio>
#include <new>

#include "tools/hiremap/highlight_remap.h"

int main(int argc, char** argv) {
  // The library reports a shortage of memory by its result codes; what the program keeps
  // for itself (names, report lines) ends the run with a message, never an abort.
  try {
    return vantrel::hiremap_main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("hiremap: out of memory\n", stderr);
    return 1;
  }
}
