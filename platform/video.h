// The emulated video adapter: a small video BIOS (mode, cursor shape and position, border,
// blink, fonts, display combination), the adapter detection and the copy into text-mode
// video memory. The terminal backend shows the emulated display.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

constexpr std::uint16_t SEGMENT_COLOUR = 0xB800;
constexpr std::uint16_t SEGMENT_MONO = 0xB000;

// BIOS modes: 2 is the terminal as found (grey text), 3 colour text, 7 monochrome text.
constexpr std::uint8_t MODE_TERMINAL = 2;
constexpr std::uint8_t MODE_COLOUR_TEXT = 3;
constexpr std::uint8_t MODE_MONO_TEXT = 7;

constexpr int VIDEO_MAX_COLUMNS = 256;
constexpr int VIDEO_MAX_ROWS = 256;

struct VideoRegisters {
  std::uint16_t ax, bx, cx, dx;
};

// Video BIOS call with AX = function: returns AX for functions 08h and 0Fh, DX otherwise.
std::uint16_t video_bios(std::uint16_t function, std::uint16_t bx, std::uint16_t cx,
                         std::uint16_t dx);

// The adapter block, filled by video_detect.
struct VideoAdapter {
  std::uint8_t snow_free;
  std::uint8_t monochrome;
  std::uint8_t adapter_code;  // display combination code, 4/5 for colour/mono EGA, 0 none
};
extern VideoAdapter video_adapter;
extern std::uint16_t video_segment;

// Fills the adapter block and returns the video segment.
std::uint16_t video_detect();

// Copies cells (character, attribute pairs) to the video memory at byte offset; the part
// outside the display is cut. Takes the terminal over.
void video_copy(const void* source, std::size_t byte_count, std::uint16_t segment,
                std::size_t offset);

// What the emulated BIOS reports. Linux terminals are shown as a colour VGA; tests can
// pretend to be an older adapter.
enum class VideoHardware { VGA, EGA_COLOUR, EGA_MONO, CGA, MDA };
void video_emulate(VideoHardware hardware);

// The text size of the display (as the BIOS data area holds it); the run time sets it from
// the configured screen size. Cut to the maximum.
void video_set_text_size(int columns, int rows);

// The emulated display, as the backends read it.
struct VideoDisplay {
  std::uint8_t mode;
  int columns;
  int rows;
  std::uint8_t cursor_start;  // cursor shape lines; start above end hides the cursor
  std::uint8_t cursor_end;
  int cursor_row;
  int cursor_column;
  std::uint8_t border;
  bool blink;          // attribute bit 7 blinks (else: bright background)
  int font_height;     // 8, 14 or 16
  long copies;         // video_copy calls
  long retrace_waits;  // copies that waited for the retrace (snow avoidance)
  long bios_calls;     // video BIOS calls
  std::uint8_t cells[VIDEO_MAX_ROWS * VIDEO_MAX_COLUMNS * 2];
  bool row_changed[VIDEO_MAX_ROWS];
};
const VideoDisplay& video_display();

// A cell of video memory shown otherwise than its code page 437 byte says: as a Unicode
// character (a UTF-8 text file's), and with display flags of its own (CELL_BOLD,
// CELL_UNDERLINE, CELL_REVERSE of cell_renderer.h). Set after the byte is copied; a copy that
// changes the cell's byte or attribute drops it, one that writes the same bytes keeps it.
struct VideoGlyph {
  char32_t text[3];    // the character and up to two combining marks; text[0] 0: the byte
  std::uint8_t flags;  // added to what the attribute gives
  std::uint8_t part;   // 0 one cell, 1 left half of a double-width character, 2 right half
};
// Sets (or, with an empty glyph, drops) the glyph of a cell; outside the display: nothing.
void video_set_glyph(int column, int row, const VideoGlyph& glyph);
// The glyph of a cell, or null when it shows its byte as usual.
const VideoGlyph* video_glyph(int column, int row);
void video_mark_all_changed();
void video_clear_changed();

// Back to the state at program start (tests).
void video_reset();

}  // namespace vantrel
