// formprint: prints the layout of a panel, one page per level.
#include "tools/common/tool_main.h"
#include "tools/formprint/form_print.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"formprint", vantrel::FORMPRINT_HELP,
                                                 vantrel::FORMPRINT_OUT_OF_MEMORY, false};
  return vantrel::run_tool(tool, argc, argv, vantrel::print_panel_layout);
}
