/*
 * Turns a grid of character and attribute cells into SVG or HTML text. Each writer makes a local
 * Output; those that draw cells walk the grid row by row, let run_end split a row into stretches
 * that a key maps alike, and write one element per stretch. Output gathers the text and passes it
 * to the caller's sink, with its destructor delivering the rest as the writer returns. SVG takes a
 * single call, while HTML needs the head first, then the grids, then the end, because the grids
 * name style classes that the head defines.
 */
#include "runtime/screen_picture.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/code_page.h"

namespace vantrel {

namespace {

// Index bit 0 adds blue, bit 1 green, bit 2 red and bit 3 brightness. Entry 6 breaks the pattern:
// its green is halved, which gives brown instead of dark yellow.
constexpr std::uint32_t CGA_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What an attribute byte shows: foreground, background and whether the character blinks.
struct CellColours {
  int foreground;
  int background;
  bool blinking;
  // Compares all three members, so a run keyed on the whole struct ends when any of them changes.
  bool operator==(const CellColours&) const = default;
};

// Bit 7 means blinking or a bright background, depending on blink. Attribute 0x9E gives foreground
// 14 on background 1, blinking, when blink is true, and foreground 14 on background 9, steady,
// when it is false.
CellColours colours_of(std::uint8_t attribute, bool blink) {
  CellColours c{attribute & 0x0F, (attribute >> 4) & 0x07, false};
  if ((attribute & 0x80) != 0) {
    if (blink)
      c.blinking = true;
    else
      c.background |= 0x08;
  }
  return c;
}

// Collects output in a small buffer and hands it to the sink in pieces.
class Output {
 public:
  Output(PictureSink sink, void* context) : sink_(sink), context_(context) {}
  // The last piece goes out here, so the sink and its context must outlive the Output.
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void text(const char* s) { bytes(s, std::strlen(s)); }
  void bytes(const char* s, std::size_t n) {
    // Flushing before anything else keeps the pieces in order, also when a text longer than the
    // buffer goes straight to the sink. With 1000 bytes held and 100 arriving, only 24 are free,
    // so the 1000 go out first.
    if (n > sizeof buffer_ - used_) flush();
    if (n > sizeof buffer_) {
      sink_(context_, s, n);
      return;
    }
    std::memcpy(buffer_ + used_, s, n);
    used_ += n;
  }
  void number(long n) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%ld", n);
    bytes(digits, static_cast<std::size_t>(length));
  }
  void colour(int cga) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(cga_rgb(cga)));
    bytes(hex, 7);
  }
  // A code page 437 character as its Unicode glyph, escaped for XML and HTML.
  void character(std::uint8_t code) {
    const char32_t c = cp437_to_unicode[code];
    switch (c) {
      case '&':
        text("&amp;");
        return;
      case '<':
        text("&lt;");
        return;
      case '>':
        text("&gt;");
        return;
      // Needed because write_picture_html_grid puts the title inside a quoted attribute value.
      case '"':
        text("&quot;");
        return;
      default:
        break;
    }
    // Four bytes hold the longest UTF-8 sequence; there is no terminator, so the returned length
    // decides what is sent.
    char utf8[4];
    bytes(utf8, static_cast<std::size_t>(utf8_encode(c, utf8)));
  }
  void title(const char* cp437) {
    for (const char* p = cp437; *p != '\0'; ++p) character(static_cast<std::uint8_t>(*p));
  }
  void flush() {
    if (used_ > 0) sink_(context_, buffer_, used_);
    used_ = 0;
  }

 private:
  PictureSink sink_;
  void* context_;
  char buffer_[1024];
  std::size_t used_ = 0;
};

// Two bytes per cell: in an 80-column picture, column 5 of row 2 starts at byte 2 * (2 * 80 + 5) =
// 330.
const std::uint8_t* cell_at(const CellPicture& picture, int column, int row) {
  return picture.cells + 2 * (static_cast<std::size_t>(row) * picture.columns + column);
}

bool is_blank(std::uint8_t code) {
  return code == 0 || code == ' ';
}

// The end of the run of cells from `column` on whose colours `key` maps alike.
template <typename Key>
int run_end(const CellPicture& picture, int column, int row, Key&& key) {
  // The first cell is read before any bound is checked, so column must lie inside the row. The
  // result is at least column + 1, which keeps the callers' loops moving.
  const auto first = key(cell_at(picture, column, row));
  int end = column + 1;
  while (end < picture.columns && key(cell_at(picture, end, row)) == first) ++end;
  return end;
}

// Left open inside the 50% step: each writer adds its own way of hiding the character and then the
// closing braces.
constexpr const char* BLINK_STYLE = ".k{animation:k 1s steps(1) infinite}@keyframes k{50%{";

}  // namespace

std::uint32_t cga_rgb(int colour) {
  // The mask keeps any value inside the table: 17 gives entry 1.
  return CGA_RGB[colour & 0x0F];
}

CellPicture screen_picture(const Screen* screen, const char* title) {
  CellPicture picture{};
  // The picture borrows the cells and the title, so it is good only while both stay in place.
  picture.cells = screen->cells;
  // The record holds last positions, hence the + 1. A screen without a buffer becomes a 0 by 0
  // picture, whose cells the writers never read.
  picture.columns = screen->cells == nullptr ? 0 : screen->virtual_last_column + 1;
  picture.rows = screen->cells == nullptr ? 0 : screen->virtual_last_row + 1;
  picture.blink = true;
  picture.title = title;
  return picture;
}

void write_picture_svg(const CellPicture& picture, PictureSink sink, void* context) {
  Output out(sink, context);
  const long width = static_cast<long>(picture.columns) * PICTURE_CELL_WIDTH;
  const long height = static_cast<long>(picture.rows) * PICTURE_CELL_HEIGHT;
  out.text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  out.number(width);
  out.text("\" height=\"");
  out.number(height);
  out.text("\" viewBox=\"0 0 ");
  out.number(width);
  out.text(" ");
  out.number(height);
  out.text("\" font-family=\"monospace\" font-size=\"16\">\n");
  if (picture.title != nullptr) {
    out.text("<title>");
    out.title(picture.title);
    out.text("</title>\n");
  }
  out.text("<style>");
  out.text(BLINK_STYLE);
  out.text("opacity:0}}</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n");

  // Backgrounds: one rectangle per run of one colour other than black.
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.columns;) {
      const int background = colours_of(cell_at(picture, c, r)[1], picture.blink).background;
      // Only the background is compared, so attributes 0x1E and 0x17 share one rectangle.
      const int end = run_end(picture, c, r, [&](const std::uint8_t* cell) {
        return colours_of(cell[1], picture.blink).background;
      });
      if (background != 0) {
        out.text("<rect x=\"");
        out.number(static_cast<long>(c) * PICTURE_CELL_WIDTH);
        out.text("\" y=\"");
        out.number(static_cast<long>(r) * PICTURE_CELL_HEIGHT);
        out.text("\" width=\"");
        out.number(static_cast<long>(end - c) * PICTURE_CELL_WIDTH);
        out.text("\" height=\"");
        out.number(PICTURE_CELL_HEIGHT);
        out.text("\" fill=\"");
        out.colour(background);
        out.text("\"/>\n");
      }
      c = end;
    }
  }

  // Characters: one text element per run of non-blank cells of one colour, every
  // character placed at its own column.
  for (int r = 0; r < picture.rows; ++r) {
    // A second pass over the grid, because SVG paints later elements on top: a rectangle written
    // after a glyph could cover the part that reaches into its cell.
    for (int c = 0; c < picture.columns;) {
      const std::uint8_t* cell = cell_at(picture, c, r);
      if (is_blank(cell[0])) {
        ++c;
        continue;
      }
      const CellColours colours = colours_of(cell[1], picture.blink);
      // A blank ends a run as a change of colour does: blanks are not drawn.
      const int end = run_end(picture, c, r, [&](const std::uint8_t* at) {
        return is_blank(at[0]) ? std::optional<CellColours>{} : colours_of(at[1], picture.blink);
      });
      out.text("<text x=\"");
      // One x value per character: a run of three cells from column 2 gets "20 30 40".
      for (int i = c; i < end; ++i) {
        if (i > c) out.text(" ");
        out.number(static_cast<long>(i) * PICTURE_CELL_WIDTH);
      }
      out.text("\" y=\"");
      // In SVG, y is the text's baseline, set here three quarters down the cell: row 2 gives 40 +
      // 15 = 55.
      out.number(static_cast<long>(r) * PICTURE_CELL_HEIGHT + PICTURE_CELL_HEIGHT * 3 / 4);
      out.text("\" fill=\"");
      out.colour(colours.foreground);
      out.text(colours.blinking ? "\" class=\"k\">" : "\">");
      for (int i = c; i < end; ++i) out.character(cell_at(picture, i, r)[0]);
      out.text("</text>\n");
      c = end;
    }
  }
  out.text("</svg>\n");
}

void write_picture_html_head(const char* title, PictureSink sink, void* context) {
  Output out(sink, context);
  out.text("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
  if (title != nullptr) out.title(title);
  out.text(
      "</title>\n<style>\n"
      "body{background:#FFFFFF}\n"
      "pre{font-family:monospace;line-height:1;display:inline-block;margin:0 0 1em 0;"
      "background:#000000;color:#AAAAAA}\n");
  // Defines f0 to f15 for text and b0 to b15 for backgrounds, the names the grid's spans use.
  for (int i = 0; i < 16; ++i) {
    out.text(".f");
    out.number(i);
    out.text("{color:");
    out.colour(i);
    out.text("}.b");
    out.number(i);
    out.text("{background:");
    out.colour(i);
    out.text("}\n");
  }
  out.text(BLINK_STYLE);
  // Hides only the character for half of each second; opacity would take the span's background
  // away with it.
  out.text("color:transparent}}\n</style>\n</head>\n<body>\n");
}

void write_picture_html_grid(const CellPicture& picture, PictureSink sink, void* context) {
  Output out(sink, context);
  out.text("<pre");
  if (picture.title != nullptr) {
    out.text(" title=\"");
    out.title(picture.title);
    out.text("\"");
  }
  out.text(">");
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.columns;) {
      // Blanks are kept in the runs here, unlike in the SVG text, because a character's column
      // follows from the characters written before it.
      const CellColours colours = colours_of(cell_at(picture, c, r)[1], picture.blink);
      const int end = run_end(picture, c, r, [&](const std::uint8_t* cell) {
        return colours_of(cell[1], picture.blink);
      });
      out.text("<span class=\"f");
      out.number(colours.foreground);
      out.text(" b");
      out.number(colours.background);
      out.text(colours.blinking ? " k\">" : "\">");
      for (int i = c; i < end; ++i) out.character(cell_at(picture, i, r)[0]);
      out.text("</span>");
      c = end;
    }
    out.text("\n");
  }
  out.text("</pre>\n");
}

void write_picture_html_end(PictureSink sink, void* context) {
  Output out(sink, context);
  out.text("</body>\n</html>\n");
}

}  // namespace vantrel
