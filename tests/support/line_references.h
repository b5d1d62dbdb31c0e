// What a plain reading of a text file finds, to check reflist's scanner against: 256-byte
// text-mode line reads (so a line longer than 255 characters reads as several), and the
// first marker of each comment line with the name after it.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace vantrel::testing {

using References = std::vector<std::pair<std::string, long>>;

// The references with their line numbers; line ends as the number the next line would
// have. False when the file cannot be opened.
inline bool references_by_lines(const std::string& name, bool secondary, References& found,
                                long& line) {
  found.clear();
  FileHandle file = file_open(name.c_str(), FileAccess::READ);
  if (file == NO_FILE) return false;
  char buffer[256];
  for (line = 1; file_gets(buffer, sizeof buffer, file) != nullptr; ++line) {
    if (buffer[0] != '|' && buffer[0] != ';') continue;
    char* marker = std::strstr(buffer, ">>>>");
    if (marker == nullptr && secondary) marker = std::strstr(buffer, "--->");
    if (marker == nullptr) continue;
    char* start = marker + 4;
    while (*start == ' ') ++start;
    char* end = start;
    while (*end != '\0' && *end != ' ' && *end != '\n') ++end;
    found.emplace_back(std::string(start, end), line);
  }
  file_close(file);
  return true;
}

}  // namespace vantrel::testing
