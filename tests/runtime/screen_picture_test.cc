/*
 * Renders one small fixed grid of character and attribute bytes as SVG and as HTML and compares
 * the output with literal text. The writers deliver their output in pieces through a callback, so
 * helper functions gather the pieces in a string; the HTML helper calls head, grid and end in that
 * order to form a whole page. The last test sends a far larger grid and strips the tags again to
 * show that the cells arrive complete and in order.
 */
#include "runtime/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// The context must be the address of a std::string, because it is cast back without a check. The
// length is passed on as given, so a piece need not end in a zero byte.
void append(void* context, const char* text, std::size_t length) {
  static_cast<std::string*>(context)->append(text, length);
}

// Two rows of three cells: characters that XML escapes, a double-line corner, a blank with
// the blink bit, and a code 0 cell.
const std::vector<std::uint8_t> CELLS = {'<',  0x1E, '&', 0x1E, '"',  0x1E,
                                         0xC9, 0x70, ' ', 0x9F, 0x00, 0x8C};

// CELLS has static lifetime, so the pointer handed out here stays valid after the return.
CellPicture picture(bool blink) {
  return CellPicture{CELLS.data(), 3, 2, blink, "A&B"};
}

std::string svg(bool blink) {
  std::string out;
  write_picture_svg(picture(blink), append, &out);
  return out;
}

std::string html(bool blink) {
  std::string out;
  write_picture_html_head("T<", append, &out);
  write_picture_html_grid(picture(blink), append, &out);
  write_picture_html_end(append, &out);
  return out;
}

TEST(ScreenPicture, CgaPalette) {
  // Entry 6 breaks the regular pattern: its red and green bits would give 0xAAAA00, but CGA shows
  // brown, 0xAA5500.
  const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cga_rgb(i), expected[i]) << i;
}

TEST(ScreenPicture, SvgWholeDocument) {
  // A cell is 10 by 20 units, so 3 by 2 cells make 30 by 40. Neighbours with equal colours share
  // one element: the three 0x1E cells give one rect of width 30 and one text with three x
  // positions. Blanks get no text, and the last cell's black background needs no rect over the
  // black base.
  EXPECT_EQ(svg(true),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"40\" "
            "viewBox=\"0 0 30 40\" font-family=\"monospace\" font-size=\"16\">\n"
            "<title>A&amp;B</title>\n"
            "<style>.k{animation:k 1s steps(1) infinite}@keyframes k{50%{opacity:0}}</style>\n"
            "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n"
            "<rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"#0000AA\"/>\n"
            "<rect x=\"0\" y=\"20\" width=\"10\" height=\"20\" fill=\"#AAAAAA\"/>\n"
            "<rect x=\"10\" y=\"20\" width=\"10\" height=\"20\" fill=\"#0000AA\"/>\n"
            "<text x=\"0 10 20\" y=\"15\" fill=\"#FFFF55\">&lt;&amp;&quot;</text>\n"
            "<text x=\"0\" y=\"35\" fill=\"#000000\">\u2554</text>\n"
            "</svg>\n");
}

// Bit 7 of the attribute: a blinking character, or a bright background when blinking is off.
TEST(ScreenPicture, BlinkBitInBothModes) {
  // Attribute 0x9F with blinking on is foreground 15 on background 1 plus class k; with it off,
  // bit 7 joins the background, 1 + 8 = 9. Likewise 0x8C gives background 0 or 8.
  struct Case {
    bool blink;
    const char* svg_part;
    const char* html_part;
  } cases[] = {
      {true, "fill=\"#0000AA\"/>\n<text", "<span class=\"f15 b1 k\"> </span>"},
      {false,
       "<rect x=\"10\" y=\"20\" width=\"10\" height=\"20\" fill=\"#5555FF\"/>\n"
       "<rect x=\"20\" y=\"20\" width=\"10\" height=\"20\" fill=\"#555555\"/>",
       "<span class=\"f15 b9\"> </span><span class=\"f12 b8\"> </span>"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(svg(c.blink).find(c.svg_part), std::string::npos) << c.blink << svg(c.blink);
    EXPECT_NE(html(c.blink).find(c.html_part), std::string::npos) << c.blink << html(c.blink);
  }
}

TEST(ScreenPicture, HtmlGridRowsAndEscapes) {
  const std::string page = html(true);
  // A search by rfind from position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>T&lt;"
                       "</title>\n",
                       0),
            0u);
  EXPECT_NE(page.find(".f14{color:#FFFF55}.b14{background:#FFFF55}\n"), std::string::npos);
  EXPECT_NE(page.find("<pre title=\"A&amp;B\"><span class=\"f14 b1\">&lt;&amp;&quot;</span>\n"
                      "<span class=\"f0 b7\">\u2554</span><span class=\"f15 b1 k\"> </span>"
                      "<span class=\"f12 b0 k\"> </span>\n</pre>\n</body>\n</html>\n"),
            std::string::npos)
      << page;
}

// Output larger than any internal buffer arrives whole and in order.
TEST(ScreenPicture, LargeGridArrivesWhole) {
  std::vector<std::uint8_t> cells;
  for (int i = 0; i < 132 * 60; ++i) {
    cells.push_back(static_cast<std::uint8_t>('A' + i % 26));
    cells.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 0x17 : 0x71));
  }
  std::string out;
  write_picture_html_grid(CellPicture{cells.data(), 132, 60, true, nullptr}, append, &out);
  std::string letters;
  bool in_tag = false;
  // The order of the two tag checks matters: '<' switches collecting off before the append and '>'
  // switches it on only after, so neither is counted as a letter.
  for (char c : out) {
    if (c == '<') in_tag = true;
    if (!in_tag && c != '\n') letters += c;
    if (c == '>') in_tag = false;
  }
  ASSERT_EQ(letters.size(), 132u * 60u);
  for (std::size_t i = 0; i < letters.size(); ++i)
    ASSERT_EQ(letters[i], 'A' + static_cast<int>(i % 26)) << i;
}

}  // namespace
}  // namespace vantrel
