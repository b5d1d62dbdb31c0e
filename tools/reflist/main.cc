// reflist: lists the panel references in the comment lines of text files.
#include "tools/common/tool_main.h"
#include "tools/reflist/reference_listing.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"reflist", vantrel::REFLIST_HELP,
                                                 "reflist: not enough memory\n", true};
  return vantrel::run_tool(tool, argc, argv, vantrel::reflist_main);
}
