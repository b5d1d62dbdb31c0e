#include "tools/common/standard_options.h"

#include <cstdio>
#include <cstring>

namespace vantrel {

const char* version_line(const char* tool) {
  static char line[256];
  std::snprintf(line, sizeof line, "%s (Vantrel for Linux) %s", tool, VANTREL_VERSION);
  return line;
}

bool standard_option_asked(int argc, char** argv) {
  return argc >= 2 &&
         (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0);
}

int answer_standard_option(const char* tool, const char* help, int argc, char** argv) {
  if (argc < 2) return -1;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(help, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", version_line(tool));
    return 0;
  }
  return -1;
}

}  // namespace vantrel
