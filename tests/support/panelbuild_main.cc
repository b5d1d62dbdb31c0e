// panelbuild: writes a panel file from its description (a development helper).
//   panelbuild DESCRIPTION OUTPUT.PNL
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/panel_builder.h"

int main(int argc, char** argv) {
  using namespace vantrel::testing;
  if (argc != 3) {
    std::fprintf(stderr, "usage: panelbuild DESCRIPTION OUTPUT.PNL\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "panelbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  BuildPanel panel;
  std::string error;
  // Checked before the output is opened, because opening truncates: a mistake in the description
  // leaves an existing panel file as it was.
  if (!parse_panel_description(text.str(), panel, error)) {
    std::fprintf(stderr, "panelbuild: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Parsing leaves the name empty, so the output path supplies it: "out/membership.pnl" gives
  // "MEMBERSHIP", which build_panel_bytes cuts to "MEMBERSH".
  if (panel.name.empty()) panel.name = panel_name_for(argv[2]);
  if (!write_file_bytes(argv[2], build_panel_bytes(panel))) {
    std::fprintf(stderr, "panelbuild: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
