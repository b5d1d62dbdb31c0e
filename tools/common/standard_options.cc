/*
 * Matches the standard options against the first argument alone and writes their answers to
 * standard output; NONE writes nothing, and later arguments are not looked at.
 */
#include "tools/common/standard_options.h"

#include <cstdio>
#include <cstring>

namespace vantrel {

const char* version_line(const char* tool) {
  // The buffer is shared by all calls: the next one overwrites the returned text, which is cut at
  // 255 characters.
  static char line[256];
  std::snprintf(line, sizeof line, "%s (Vantrel for Linux) %s", tool, VANTREL_VERSION);
  return line;
}

StandardOption first_standard_option(int argc, char** argv) {
  if (argc < 2) return StandardOption::NONE;
  if (std::strcmp(argv[1], "--help") == 0) return StandardOption::HELP;
  if (std::strcmp(argv[1], "--version") == 0) return StandardOption::VERSION;
  return StandardOption::NONE;
}

bool standard_option_asked(int argc, char** argv) {
  return first_standard_option(argc, argv) != StandardOption::NONE;
}

void answer_standard_option(StandardOption option, const char* tool, const char* help) {
  if (option == StandardOption::HELP) std::fputs(help, stdout);
  if (option == StandardOption::VERSION) std::printf("%s\n", version_line(tool));
}

}  // namespace vantrel
