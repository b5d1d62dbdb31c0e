// textpager: a full-screen viewer for text files.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/common/tool_main.h"
#include "tools/textpager/text_pager.h"

int main(int argc, char** argv) {
  // Skipped when a standard option is asked for, which leaves the C locale a program starts in. It
  // comes before the terminal calls because curses takes its character handling from the locale.
  if (!vantrel::standard_option_asked(argc, argv)) std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  static constexpr vantrel::ToolDescription tool{"textpager", textpager::HELP_TEXT,
                                                 textpager::NO_MEMORY_TEXT, true};
  return vantrel::run_tool(tool, argc, argv, textpager::run_textpager);
}
