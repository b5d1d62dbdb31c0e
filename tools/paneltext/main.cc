// paneltext: prints a panel as editable text, and builds a panel file from such a text.
#include "tools/common/tool_main.h"
#include "tools/paneltext/panel_text_tool.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"paneltext", vantrel::PANELTEXT_HELP,
                                                 vantrel::PANELTEXT_OUT_OF_MEMORY, false,
                                                 vantrel::paneltext_standard_option};
  return vantrel::run_tool(tool, argc, argv, vantrel::paneltext_main);
}
