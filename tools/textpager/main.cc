// textpager: a full-screen viewer for text files.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/textpager/text_pager.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  return textpager::run_textpager(argc, argv);
}
