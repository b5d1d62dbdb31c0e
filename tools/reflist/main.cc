// reflist: lists the panel references in the comment lines of text files.
#include "tools/reflist/reference_listing.h"

int main(int argc, char** argv) {
  return vantrel::reflist_main(argc, argv);
}
