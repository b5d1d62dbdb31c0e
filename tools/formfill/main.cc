// formfill: fills in a panel as a form in the terminal and prints the values.
#include <clocale>

#include "platform/terminal_curses.h"
#include "tools/common/standard_options.h"
#include "tools/formfill/form_fill.h"

int main(int argc, char** argv) {
  if (!vantrel::standard_option_asked(argc, argv)) std::setlocale(LC_ALL, "");
  vantrel::terminal_use_curses();
  return formfill::run_formfill(argc, argv);
}
