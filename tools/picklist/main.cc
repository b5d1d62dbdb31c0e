// picklist: a pick list of lines, with marks, hot keys and column editing.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/common/standard_options.h"
#include "tools/picklist/pick_list.h"

int main(int argc, char** argv) {
  if (!vantrel::standard_option_asked(argc, argv)) std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  return picklist::run_picklist(argc, argv);
}
