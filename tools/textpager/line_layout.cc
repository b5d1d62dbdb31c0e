/*
 * Turns the bytes of one line into screen cells and picks the encoding a file is shown in.
 * choose_encoding tests the start of the text with valid_utf8, which shares its decoder, sequence,
 * with lay_out_line. lay_out_line walks the line once, expands tabs and overstrikes itself and
 * leaves other characters to add_character. Each cell keeps the byte range it came from, and the
 * cells laid out so far are the state that tabs, marks and overstrikes depend on.
 */
#include "tools/textpager/line_layout.h"

#include <cwchar>

#include "platform/cell_renderer.h"
#include "platform/code_page.h"

using namespace vantrel;

namespace textpager {

namespace {

constexpr std::size_t ENCODING_SAMPLE = std::size_t(1) << 20;
constexpr char BACKSPACE = '\b';

// Length of the UTF-8 sequence at bytes[at] and its character; 0 when it is not valid
// (cut: it runs past the end of the bytes).
int sequence(std::string_view bytes, std::size_t at, char32_t* c, bool* cut) {
  *cut = false;
  auto first = static_cast<unsigned char>(bytes[at]);
  if (first < 0x80) {
    *c = first;
    return 1;
  }
  // Continuation bytes, C0, C1 and anything above F4 cannot start a sequence and give 0.
  int length = first >= 0xC2 && first <= 0xDF   ? 2
               : first >= 0xE0 && first <= 0xEF ? 3
               : first >= 0xF0 && first <= 0xF4 ? 4
                                                : 0;
  if (length == 0) return 0;
  // The shift leaves the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
  // 4. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t value = first & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    // Reached only while the bytes so far fit, so a lone E2 at the end is cut, but E2 41 is
    // plainly invalid.
    if (at + std::size_t(k) >= bytes.size()) {
      *cut = true;
      return 0;
    }
    auto next = static_cast<unsigned char>(bytes[at + std::size_t(k)]);
    if ((next & 0xC0) != 0x80) return 0;
    value = value << 6 | (next & 0x3F);
  }
  // Smallest value for each length, indexed by length: E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong. Surrogates are refused too.
  constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return length;
}

DisplayCell cell_of(std::uint8_t code, std::size_t first, std::size_t end) {
  DisplayCell cell{};
  cell.code = code == 0 ? ' ' : code;  // a zero byte shows as the blank it is
  cell.first_byte = static_cast<std::uint32_t>(first);
  cell.end_byte = static_cast<std::uint32_t>(end);
  return cell;
}

// The character a cell shows, for comparing overstruck characters.
char32_t shown(const DisplayCell& cell) {
  return cell.text[0] != 0 ? cell.text[0] : cell.code;
}

// One character of the line: its cells (two for a double-width one), or a mark joined to
// the cell before.
void add_character(std::vector<DisplayCell>& cells, std::string_view line, std::size_t at,
                   int length, char32_t c, Encoding encoding) {
  std::size_t end = at + std::size_t(length);
  if (encoding == Encoding::CP437 || c < 0x80) {
    cells.push_back(cell_of(static_cast<std::uint8_t>(line[at]), at, end));
    return;
  }
  int width = wcwidth(static_cast<wchar_t>(c));
  if (width == 0 && !cells.empty()) {
    // A mark belongs to the left half, which holds the character; a right half always directly
    // follows its left one.
    DisplayCell& base =
        cells.back().part == CELL_RIGHT_HALF ? cells[cells.size() - 2] : cells.back();
    if (base.text[0] == 0) base.text[0] = cp437_to_unicode[base.code];
    // Marks fill text[1], then text[2]; a further one is dropped, though its bytes still count in
    // end_byte.
    for (char32_t& mark : base.text) {
      if (mark == 0 && &mark != &base.text[0]) {
        mark = c;
        break;
      }
    }
    base.end_byte = static_cast<std::uint32_t>(end);
    if (cells.back().part == CELL_RIGHT_HALF) cells.back().end_byte = base.end_byte;
    return;
  }
  if (width < 0) c = 0xFFFD;  // not a printable character
  int code = unicode_to_cp437(c);
  DisplayCell cell = cell_of(code > 0 ? static_cast<std::uint8_t>(code) : '?', at, end);
  cell.text[0] = c;
  if (width == 2) {
    cell.part = CELL_LEFT_HALF;
    cells.push_back(cell);
    cell.part = CELL_RIGHT_HALF;
    cell.code = ' ';
  }
  cells.push_back(cell);
}

}  // namespace

void lay_out_line(std::string_view line, Encoding encoding, std::vector<DisplayCell>& cells) {
  cells.clear();
  bool overstrike = false;  // a backspace came after the last character
  for (std::size_t at = 0; at < line.size();) {
    char32_t c = static_cast<unsigned char>(line[at]);
    int length = 1;
    if (encoding == Encoding::UTF8) {
      bool cut = false;
      length = sequence(line, at, &c, &cut);
      // Only one byte is passed over, so decoding resumes at the very next byte. text[0] stays 0,
      // which makes code the character shown.
      if (length == 0) {  // a byte that is not UTF-8 shows as its code page 437 character
        length = 1;
        c = static_cast<unsigned char>(line[at]);
        cells.push_back(cell_of(static_cast<std::uint8_t>(c), at, at + 1));
        at += 1;
        overstrike = false;
        continue;
      }
    }
    if (c == '\t') {
      std::size_t column = cells.size();
      // From column 3 the stop is 8 (five blanks), from column 8 it is 16 (eight blanks). All of
      // them carry the tab's own byte range.
      std::size_t stop = (column / TAB_STOP + 1) * TAB_STOP;
      for (; column < stop; ++column) cells.push_back(cell_of(' ', at, at + 1));
      at += 1;
      overstrike = false;
      continue;
    }
    // A backspace with nothing before it or nothing after it is laid out as an ordinary character.
    // The flag therefore always finds a cell to strike over.
    if (c == BACKSPACE && !cells.empty() && at + 1 < line.size() && !overstrike) {
      overstrike = true;
      at += 1;
      continue;
    }
    if (overstrike) {
      // The character after the backspace strikes over the cell (or cells) before it.
      overstrike = false;
      bool wide = cells.back().part == CELL_RIGHT_HALF;
      DisplayCell before = wide ? cells[cells.size() - 2] : cells.back();
      cells.resize(cells.size() - (wide ? 2 : 1));
      std::size_t count = cells.size();
      add_character(cells, line, at, length, c, encoding);
      // With no cell left to join, a mark gets a cell of its own and takes the other branch.
      if (cells.size() == count) {  // a mark: it joined the cell before; this one stays
        cells.push_back(before);
        if (wide) {
          cells.push_back(before);
          cells.back().part = CELL_RIGHT_HALF;
          cells.back().code = ' ';
        }
      } else {
        // "X\bX" gives a bold X; "_\bX" and "X\b_" both give an underlined X, the latter by
        // putting the old cell back. Other pairs show the later character. Starting from the old
        // flags lets "_\bX\bX" end up both underlined and bold.
        char32_t old = shown(before), now = shown(cells[count]);
        std::uint8_t flags = before.flags;
        if (old == now) {
          flags |= CELL_BOLD;
        } else if (old == '_') {
          flags |= CELL_UNDERLINE;
        } else if (now == '_') {
          cells.resize(count);
          cells.push_back(before);
          if (wide) {
            cells.back().part = CELL_LEFT_HALF;
            cells.push_back(before);
            cells.back().part = CELL_RIGHT_HALF;
            cells.back().code = ' ';
          }
          flags |= CELL_UNDERLINE;
        }
        // The range now begins at the struck character: for "X\bX" at the line start the cell
        // covers bytes 0 to 3.
        for (std::size_t k = count; k < cells.size(); ++k) {
          cells[k].flags = flags;
          cells[k].first_byte = before.first_byte;
        }
      }
      at += std::size_t(length);
      continue;
    }
    add_character(cells, line, at, length, c, encoding);
    at += std::size_t(length);
  }
}

bool valid_utf8(std::string_view bytes, bool cut_allowed) {
  for (std::size_t at = 0; at < bytes.size();) {
    auto first = static_cast<unsigned char>(bytes[at]);
    if (first < 0x80) {
      ++at;
      continue;
    }
    char32_t c = 0;
    bool cut = false;
    int length = sequence(bytes, at, &c, &cut);
    // A cut sequence can only be the last one, so the answer is final here.
    if (length == 0) return cut && cut_allowed;
    at += std::size_t(length);
  }
  return true;
}

Encoding choose_encoding(std::string_view bytes, bool utf8_locale) {
  if (!utf8_locale) return Encoding::CP437;
  // Only a text longer than the sample may end inside a sequence; at exactly 1 MiB a cut sequence
  // means code page 437.
  bool whole = bytes.size() <= ENCODING_SAMPLE;
  return valid_utf8(bytes.substr(0, ENCODING_SAMPLE), !whole) ? Encoding::UTF8 : Encoding::CP437;
}

}  // namespace textpager
