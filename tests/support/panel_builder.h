// Test-only panel builder: panel files from the panel text form (panelfile/panel_text_reader.h),
// so that tests and examples state fields, flags, XA items and data plainly and, for damaged
// fixtures, override the counts and sizes the header would carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::testing {

struct BuildPanel {
  std::string text;  // the panel text
  std::string name;  // the header name (its first 8 characters) when the text names none
  int field_count = 0;
};

// Checks a panel text and keeps it; false with a message naming the line on a mistake.
bool parse_panel_description(const std::string& text, BuildPanel& panel, std::string& error);

// The panel's records, built by the library's reader (empty when the text is wrong).
std::vector<std::uint8_t> build_panel_bytes(const BuildPanel& panel);

// Writes bytes to a file; false on failure.
bool write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file.
std::vector<std::uint8_t> read_file_bytes(const std::string& path);

// The panel name for a file path: base name without extension, upper-cased.
std::string panel_name_for(const std::string& path);

}  // namespace vantrel::testing
