// libcat: builds the index file of a multiple file.
#include "tools/common/tool_main.h"
#include "tools/libcat/index_builder.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"libcat", vantrel::LIBCAT_HELP,
                                                 "libcat: not enough memory\n", false};
  return vantrel::run_tool(tool, argc, argv, vantrel::libcat_main);
}
