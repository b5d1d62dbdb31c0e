// How a line of a text file is laid out in screen cells: code page 437 (one byte, one cell)
// or UTF-8 (double-width characters take two cells, combining marks join the character
// before them); tabs go to the next multiple of 8 columns; backspace overstrikes ("X\bX",
// "_\bX") show the character bold or underlined.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace textpager {

enum class Encoding { CP437, UTF8 };

constexpr int TAB_STOP = 8;

// Cell parts of a double-width character.
constexpr std::uint8_t CELL_SINGLE = 0;
constexpr std::uint8_t CELL_LEFT_HALF = 1;
constexpr std::uint8_t CELL_RIGHT_HALF = 2;

struct DisplayCell {
  std::uint8_t code;   // the code page 437 character the screen holds for this cell
  char32_t text[3];    // UTF-8: the character and up to two combining marks; text[0] 0: code
  std::uint8_t flags;  // CELL_BOLD, CELL_UNDERLINE (platform/cell_renderer.h)
  std::uint8_t part;
  std::uint32_t first_byte;  // the bytes of the line this cell shows: [first_byte, end_byte)
  std::uint32_t end_byte;
};

// Lays the line out into cells (replacing what cells held).
void lay_out_line(std::string_view line, Encoding encoding, std::vector<DisplayCell>& cells);

// True when the bytes are valid UTF-8; with cut_allowed a sequence cut off by the end of
// the bytes counts as valid (the bytes are the start of a longer text).
bool valid_utf8(std::string_view bytes, bool cut_allowed);

// The encoding a file is shown in: UTF-8 when the locale's is and the file's start (up to
// the first mebibyte) is valid UTF-8, else code page 437.
Encoding choose_encoding(std::string_view bytes, bool utf8_locale);

}  // namespace textpager
