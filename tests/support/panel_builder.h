// Test-only panel builder: writes panel files, record by record, from a small readable
// description, so that tests and examples can state fields, flags, XA items and data plainly
// (and, for damaged fixtures, override the counts and sizes the header would carry).
//
// Description format, one statement a line, '#' starts a comment:
//   header <word0> <word2>          header words 0 and 2 (default 0 0)
//   name <NAME>                     panel name in the header (default: from the file name)
//   title <text>                    the rest of the line
//   count <n> | total <n> | entry_total <n>   override the header's counts
//   field <column> <row> <width> <height>     starts a field; the lines below describe it
//     fill <c>|<number>  level <n>  highlight <type> <modifier>  types <entry> <check>
//     flags <NAME> ...              ENTRY BORDER SHOW_VALUE ... (TEXT_STORED and HAS_XA are
//                                   set by data and xa lines)
//     size <element size> <occurrences>   (otherwise width and height)
//     marker <n>                    size-valid marker (default "VL")
//     mask <n>  sequence <n>  extension <8 hex bytes>
//     data "<text>"                 stored data, C escapes \n \t \\ \" \xHH
//     xa <item> "<text>"            an XA item, groups written in the order given
// Numbers are decimal or 0x hex.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::testing {

struct BuildField {
  std::uint8_t column = 0, row = 0, width = 0, height = 0, fill = ' ', level = 0;
  std::uint16_t flags = 0;
  std::uint16_t mask_bits = 0;
  std::uint8_t highlight_type = 0, highlight_modifier = 0;
  int element_size = -1, occurrences = -1;  // -1: width and height
  std::uint16_t size_valid = 0x4C56;        // "VL"
  std::uint16_t sequence = 0;
  std::uint8_t entry_type = 0, check_type = 0;
  std::uint8_t extension[8] = {};
  bool has_data = false;
  std::string data;
  std::vector<std::pair<int, std::string>> xa;  // in group order
};

struct BuildPanel {
  std::uint16_t header_word_0 = 0, header_word_2 = 0;
  std::string name;  // header panel name (cut to 8)
  std::string title;
  int count_override = -1, total_override = -1, entry_total_override = -1;
  std::vector<BuildField> fields;
};

// Encodes the panel's records. Stored data shorter than the data size is padded with the
// fill character.
std::vector<std::uint8_t> build_panel_bytes(const BuildPanel& panel);

// Parses a description; false with a message naming the line on a mistake.
bool parse_panel_description(const std::string& text, BuildPanel& panel, std::string& error);

// Writes bytes to a file; false on failure.
bool write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file.
std::vector<std::uint8_t> read_file_bytes(const std::string& path);

// The panel name for a file path: base name without extension, upper-cased.
std::string panel_name_for(const std::string& path);

}  // namespace vantrel::testing
