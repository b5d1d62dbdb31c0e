// One cell of the emulated display (code page 437 character and attribute byte) as a
// terminal shows it: a Unicode glyph or a line-drawing character, a colour pair and flags.
// Pure code; a backend turns the result into its own cell type.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr std::uint8_t CELL_BOLD = 0x01;
constexpr std::uint8_t CELL_BLINK = 0x02;
constexpr std::uint8_t CELL_REVERSE = 0x04;
constexpr std::uint8_t CELL_UNDERLINE = 0x08;

struct RenderOptions {
  bool colour;   // colour text mode on a terminal with colours
  bool sixteen;  // 16 colours with pairs for all of them (else bright is bold)
  bool blink;    // attribute bit 7 blinks (else bright background)
  bool utf8;     // glyphs by Unicode; else ASCII and the line-drawing set
};

struct RenderedCell {
  char32_t glyph;     // Unicode character, or the line-drawing letter when line_drawing
  bool line_drawing;  // glyph is a letter of the terminal's alternate character set
  std::uint8_t flags;
  std::int16_t pair;  // colour pair (0: the terminal's own colours)
};

// ANSI colour number of a CGA colour 0-15 (8-15 bright).
short ansi_colour(int cga);
// Pair of a foreground and background among `colours` colours: background * colours +
// foreground, with pair 0 (grey on black, the terminal's default) swapped with black on black.
std::int16_t colour_pair(int foreground, int background, int colours);

// Line-drawing letter (the VT100 alternate set: q horizontal, x vertical, l k m j corners,
// t u w v n tees and cross, a shade, 0 block, arrows - . , +) for codes the non-UTF-8 path
// draws that way; 0 for codes shown as themselves (printable ASCII) or as '?' or blank.
char line_drawing_letter(std::uint8_t code);

RenderedCell render_cell(std::uint8_t character, std::uint8_t attribute,
                         const RenderOptions& options);

}  // namespace vantrel
