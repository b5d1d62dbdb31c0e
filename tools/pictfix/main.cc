// pictfix: turns old-style entry masks of panel fields into entry pictures.
#include "tools/common/tool_main.h"
#include "tools/pictfix/mask_conversion.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"pictfix", vantrel::PICTFIX_HELP,
                                                 "pictfix: not enough memory\n", true};
  return vantrel::run_tool(tool, argc, argv, vantrel::pictfix_main);
}
