// Pictures of a screen: a grid of cells (code page 437 character, attribute byte) written as
// SVG or as a standalone HTML page, in the PC's colours. Pure text output through a sink;
// nothing is allocated and nothing reaches a terminal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

// The cells to picture, row after row, two bytes each (character, attribute).
struct CellPicture {
  const std::uint8_t* cells;
  int columns;
  int rows;
  bool blink;         // attribute bit 7 blinks the character (else: bright background)
  const char* title;  // shown as the picture's title (code page 437); null: none
};

// Receives the picture's text, piece by piece (UTF-8).
using PictureSink = void (*)(void* context, const char* text, std::size_t length);

// The cell size of an SVG picture, in pixels.
constexpr int PICTURE_CELL_WIDTH = 10;
constexpr int PICTURE_CELL_HEIGHT = 20;

// The RGB colour (0xRRGGBB) of a CGA colour 0-15.
std::uint32_t cga_rgb(int colour);

// The whole buffer of a screen, 0..virtual last column by 0..virtual last row.
CellPicture screen_picture(const Screen* screen, const char* title);

// One SVG document: a rectangle per run of cells of one background colour over a black
// ground, then the characters as their Unicode glyphs, each at its own grid position so that
// line drawing joins whatever the font's advance.
void write_picture_svg(const CellPicture& picture, PictureSink sink, void* context);

// HTML: the page head (styles for the 16 colours), one <pre> grid per picture, the end.
void write_picture_html_head(const char* title, PictureSink sink, void* context);
void write_picture_html_grid(const CellPicture& picture, PictureSink sink, void* context);
void write_picture_html_end(PictureSink sink, void* context);

}  // namespace vantrel
