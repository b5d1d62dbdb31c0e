// hiremap: converts highlight type and modifier pairs of panel files into plain types.
#include "tools/common/tool_main.h"
#include "tools/hiremap/highlight_remap.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"hiremap", vantrel::HIREMAP_HELP,
                                                 "hiremap: not enough memory\n", true};
  return vantrel::run_tool(tool, argc, argv, vantrel::hiremap_main);
}
