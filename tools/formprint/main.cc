// formprint: prints the layout of a panel, one page per level.
#include "tools/formprint/form_print.h"

int main(int argc, char** argv) {
  return vantrel::print_panel_layout(argc, argv);
}
