/*
 * Turns a character and an attribute byte into a glyph, flags and a colour pair. render_cell works
 * out the attribute first, by colour or monochrome rules, and the glyph last, so that the
 * monochrome rules can still blank the character. The line-drawing letters come from a table built
 * at compile time, and no state is kept between calls.
 */
#include "platform/cell_renderer.h"

#include <array>

#include "platform/code_page.h"

namespace vantrel {

namespace {

// CGA numbers have blue in bit 0 and red in bit 2, ANSI numbers the reverse: 1 becomes 4 and 3
// becomes 6, while 0, 2, 5 and 7 stay.
constexpr short cga_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Single, double and mixed box lines share one letter. Codes not set here stay 0, which
// render_cell takes as having no letter.
constexpr std::array<char, 256> make_line_drawing() {
  std::array<char, 256> t{};
  for (int c : {0xB3, 0xBA}) t[c] = 'x';
  for (int c : {0xC4, 0xCD}) t[c] = 'q';
  for (int c : {0xDA, 0xC9, 0xD5, 0xD6}) t[c] = 'l';
  for (int c : {0xBF, 0xBB, 0xB8, 0xB7}) t[c] = 'k';
  for (int c : {0xC0, 0xC8, 0xD4, 0xD3}) t[c] = 'm';
  for (int c : {0xD9, 0xBC, 0xBE, 0xBD}) t[c] = 'j';
  for (int c : {0xC3, 0xCC, 0xC6, 0xC7}) t[c] = 't';
  for (int c : {0xB4, 0xB9, 0xB5, 0xB6}) t[c] = 'u';
  for (int c : {0xC2, 0xCB, 0xD1, 0xD2}) t[c] = 'w';
  for (int c : {0xC1, 0xCA, 0xCF, 0xD0}) t[c] = 'v';
  for (int c : {0xC5, 0xCE, 0xD8, 0xD7}) t[c] = 'n';
  // Light shade is the track of a scroll bar, the darker shades and blocks its thumb: the
  // two must stay apart, so only the light one is the checkerboard.
  t[0xB0] = 'a';
  for (int c : {0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF}) t[c] = '0';
  t[0x18] = '-';
  t[0x19] = '.';
  t[0x1A] = '+';
  t[0x1B] = ',';
  return t;
}

constexpr std::array<char, 256> line_drawing_table = make_line_drawing();

}  // namespace

char line_drawing_letter(std::uint8_t code) {
  return line_drawing_table[code];
}

short ansi_colour(int cga) {
  return static_cast<short>(cga_to_ansi[cga & 7] + (cga & 8 ? 8 : 0));
}

std::int16_t colour_pair(int foreground, int background, int colours) {
  int pair = background * colours + foreground;
  if (pair == 7) return 0;
  if (pair == 0) return 7;
  return static_cast<std::int16_t>(pair);
}

RenderedCell render_cell(std::uint8_t character, std::uint8_t attribute,
                         const RenderOptions& options) {
  RenderedCell cell{U' ', false, 0, 0};
  if (options.colour) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    // With neither blinking nor 16 colours, bit 7 is dropped and the background keeps its plain
    // colour.
    if (attribute & 0x80) {
      if (options.blink)
        cell.flags |= CELL_BLINK;
      else if (options.sixteen)
        background += 8;
    }
    // With 8 colours, attribute 0x1E has foreground 14, which becomes bold and 6; on background 1
    // the pair is 1 * 8 + 6 = 14.
    if (!options.sixteen && foreground >= 8) {
      cell.flags |= CELL_BOLD;
      foreground -= 8;
    }
    cell.pair = colour_pair(foreground, background, options.sixteen ? 16 : 8);
  } else {
    // The mask leaves out the bright and blink bits, so 0x70, 0x78 and 0xF0 all count as reverse.
    if ((attribute & 0x77) == 0x70) cell.flags |= CELL_REVERSE;
    if (attribute & 0x08) cell.flags |= CELL_BOLD;
    if ((attribute & 0x07) == 0x01) cell.flags |= CELL_UNDERLINE;
    if (attribute & 0x80) cell.flags |= CELL_BLINK;
    if ((attribute & 0x77) == 0) character = ' ';  // black on black
  }
  if (options.utf8) {
    cell.glyph = cp437_to_unicode[character];
  } else if (character >= 0x20 && character < 0x7F) {
    cell.glyph = character;
  } else if (line_drawing_letter(character) != 0) {
    cell.glyph = static_cast<unsigned char>(line_drawing_letter(character));
    cell.line_drawing = true;
  } else {
    cell.glyph = character == 0x00 || character == 0xFF ? U' ' : U'?';
  }
  return cell;
}

}  // namespace vantrel
