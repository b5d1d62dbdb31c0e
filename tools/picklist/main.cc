// picklist: a pick list of lines, with marks, hot keys and column editing.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/common/tool_main.h"
#include "tools/picklist/pick_list.h"

int main(int argc, char** argv) {
  if (!vantrel::standard_option_asked(argc, argv)) std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  static constexpr vantrel::ToolDescription tool{
      "picklist", picklist::HELP_TEXT, picklist::NO_MEMORY_TEXT, false, picklist::standard_option};
  return vantrel::run_tool(tool, argc, argv, picklist::run_picklist);
}
