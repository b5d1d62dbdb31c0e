// formfill: fills in a panel as a form in the terminal and prints the values.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/common/tool_main.h"
#include "tools/formfill/form_fill.h"

int main(int argc, char** argv) {
  if (!vantrel::standard_option_asked(argc, argv)) std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  static constexpr vantrel::ToolDescription tool{
      "formfill", formfill::HELP_TEXT, formfill::NO_MEMORY_TEXT, false, formfill::standard_option};
  return vantrel::run_tool(tool, argc, argv, formfill::run_formfill);
}
