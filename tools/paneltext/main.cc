// paneltext: prints a panel as editable text, and builds a panel file from such a text.
#include "tools/paneltext/panel_text_tool.h"

int main(int argc, char** argv) {
  return vantrel::paneltext_main(argc, argv);
}
