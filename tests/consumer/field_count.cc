// Loads a panel through the installed library and prints how many fields it has.
#include <cstdio>

#include "panelfile/panel_loader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: field_count panel\n", stderr);
    return 2;
  }
  static vantrel::Panel panel{};
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", argv[1]);
  const int result = vantrel::panel_load(panel, vantrel::FULL_FORM, nullptr);
  if (result != vantrel::LOAD_OK) {
    std::fprintf(stderr, "field_count: cannot load %s (%d)\n", argv[1], result);
    return 1;
  }
  std::printf("%s: %d fields\n", argv[1], panel.field_count);
  vantrel::panel_free(panel, nullptr);
  return 0;
}
