// pictfix: turns old-style entry masks of panel fields into entry pictures.
#include <cstdio>
#include <new>

#include "tools/pictfix/mask_conversion.h"

int main(int argc, char** argv) {
  // The library reports a shortage of memory by its result codes; what the program keeps
  // for itself (names, report lines) ends the run with a message, never an abort.
  try {
    return vantrel::pictfix_main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("pictfix: out of memory\n", stderr);
    return 1;
  }
}
