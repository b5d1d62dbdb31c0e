/*
 * Checks how code page 437 cells become terminal output. The character tables are tested first, in
 * both directions and through UTF-8. render_cell is then run over tables of code, attribute and
 * terminal abilities, and its glyph, colour pair and flags are compared with the expected values.
 */
#include "platform/cell_renderer.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace vantrel {
namespace {

// Every code but 0 comes back from its glyph; 0 shows as the blank it is.
TEST(CodePage437, EveryCodeRoundTripsThroughItsGlyphAndUtf8) {
  // Code 0 stays out of the loop because it shares the blank with code 0x20, and the way back can
  // give just one of them.
  EXPECT_EQ(cp437_to_unicode[0], U' ');
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = cp437_to_unicode[code];
    EXPECT_EQ(unicode_to_cp437(glyph), code) << std::hex << code;
    char bytes[4];
    int length = utf8_encode(glyph, bytes);
    char32_t back = 0;
    EXPECT_EQ(utf8_decode(bytes, length, &back), length) << std::hex << code;
    EXPECT_EQ(back, glyph) << std::hex << code;
  }
}

TEST(CodePage437, LineDrawingFallbackCoversTheBoxesAndKeepsAsciiAsItIs) {
  struct Case {
    std::uint8_t code;
    char letter;
  };
  // Single and double lines share a letter, since the terminal's line-drawing set has one weight.
  // A letter of 0 means the code has no line-drawing form.
  const Case cases[] = {
      {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'},
      {0xBF, 'k'}, {0xBB, 'k'}, {0xC0, 'm'}, {0xC8, 'm'}, {0xD9, 'j'}, {0xBC, 'j'},
      {0xC3, 't'}, {0xB4, 'u'}, {0xC2, 'w'}, {0xC1, 'v'}, {0xC5, 'n'}, {0xCE, 'n'},
      {0xB0, 'a'}, {0xB2, '0'}, {0xDB, '0'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'},
      {0x1B, ','}, {'A', 0},    {' ', 0},    {0x00, 0},   {0x82, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(line_drawing_letter(c.code), c.letter) << int(c.code);
}

TEST(CellRenderer, GlyphsInEachLocale) {
  struct Case {
    std::uint8_t code;
    bool utf8;
    char32_t glyph;
    bool line;
  };
  const Case cases[] = {
      {'A', true, U'A', false},       {0xC4, true, U'\u2500', false}, {0x00, true, U' ', false},
      {0xB2, true, U'\u2593', false}, {'A', false, U'A', false},      {0xC4, false, U'q', true},
      {0x00, false, U' ', false},     {0xFF, false, U' ', false},     {0x82, false, U'?', false},
  };
  for (const Case& c : cases) {
    RenderedCell cell = render_cell(c.code, 0x07, RenderOptions{true, true, false, c.utf8});
    EXPECT_EQ(cell.glyph, c.glyph) << int(c.code);
    EXPECT_EQ(cell.line_drawing, c.line) << int(c.code);
  }
}

// The scroll bar's thumb (dark shade) and track (light shade) of the default set must look
// different wherever the terminal lacks the glyphs.
TEST(CellRenderer, ScrollBarThumbAndTrackStayApartWithoutUtf8) {
  RenderOptions c_locale{true, false, false, false};
  RenderedCell thumb = render_cell(0xB2, 0x17, c_locale);
  RenderedCell track = render_cell(0xB0, 0x17, c_locale);
  EXPECT_NE(thumb.glyph, track.glyph);
}

TEST(CellRenderer, ColoursAndFlags) {
  struct Case {
    const char* name;
    std::uint8_t attribute;
    RenderOptions options;
    std::int16_t pair;
    std::uint8_t flags;
  };
  // The options are colour, 16 colours, blink and UTF-8, in that order. With 16 colours the pair
  // is background * 16 + foreground, so 0x1F gives 1 * 16 + 15 = 31. With blink on, the top bit
  // leaves the background: 0x97 drops from 9 to 1.
  const Case cases[] = {
      {"grey on black is the terminal's own", 0x07, {true, true, false, true}, 0, 0},
      {"black on black swaps with it", 0x00, {true, true, false, true}, 7, 0},
      {"white on blue, 16 colours", 0x1F, {true, true, false, true}, 16 + 15, 0},
      {"white on blue, 8 colours: bold", 0x1F, {true, false, false, true}, 8 + 7, CELL_BOLD},
      {"bright background without blink", 0x97, {true, true, false, true}, 9 * 16 + 7, 0},
      {"blink", 0x97, {true, true, true, true}, 16 + 7, CELL_BLINK},
      {"monochrome reverse", 0x70, {false, false, false, true}, 0, CELL_REVERSE},
      {"monochrome underline bold",
       0x09,
       {false, false, false, true},
       0,
       CELL_UNDERLINE | CELL_BOLD},
  };
  for (const Case& c : cases) {
    RenderedCell cell = render_cell('x', c.attribute, c.options);
    EXPECT_EQ(cell.pair, c.pair) << c.name;
    EXPECT_EQ(cell.flags, c.flags) << c.name;
  }
  // Without colours, black on black can't hide the letter, so the glyph itself must become a
  // blank.
  EXPECT_EQ(render_cell('x', 0x00, RenderOptions{false, false, false, true}).glyph, U' ');
  // The red and blue bits change places: 1 becomes 4, and 14 (8 + 4 + 2) becomes 8 + 2 + 1 = 11.
  EXPECT_EQ(ansi_colour(1), 4);
  EXPECT_EQ(ansi_colour(14), 11);
}

}  // namespace
}  // namespace vantrel
