// picklist: a pick list of lines, with marks, hot keys and column editing.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/picklist/pick_list.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  return picklist::run_picklist(argc, argv);
}
