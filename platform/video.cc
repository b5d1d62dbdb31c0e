/*
 * Keeps a text-mode display in memory and answers for the BIOS and hardware that would drive it.
 * BIOS calls arrive as register values in video_interrupt, which changes or reports the display
 * state; video_copy writes character and attribute bytes into the cells, and an optional glyph
 * plane lies over them. Changed cells are reported through row_changed flags, which stay set until
 * video_clear_changed. Setting a mode or copying cells also decides who holds the terminal. Cells
 * are blanked late, so code that reads or writes them must call blank_pending_memory first.
 */
#include "platform/video.h"

#include <cstdlib>
#include <cstring>

#include "platform/terminal.h"

namespace vantrel {

// All zero until video_detect runs; with snow_free still 0, video_copy counts a retrace wait for
// each copy.
VideoAdapter video_adapter;
std::uint16_t video_segment;

namespace {

VideoDisplay display;
constexpr std::size_t VIDEO_CELLS = std::size_t(VIDEO_MAX_ROWS) * VIDEO_MAX_COLUMNS;
// The glyph plane, allocated when the first glyph is set: programs that show only code page
// 437 never pay for it.
VideoGlyph* glyphs = nullptr;
// Allocated and released together with glyphs, so testing either pointer for null answers for
// both.
bool* glyph_set = nullptr;
int glyph_count = 0;  // cells with a glyph: none, the common case, costs nothing

// calloc leaves every flag false, so a new plane holds no glyphs. If one of the two allocations
// fails, the other is released and both pointers go back to null, which lets a later call try
// again.
bool have_glyph_plane() {
  if (glyphs != nullptr) return true;
  glyphs = static_cast<VideoGlyph*>(std::calloc(VIDEO_CELLS, sizeof(VideoGlyph)));
  glyph_set = static_cast<bool*>(std::calloc(VIDEO_CELLS, sizeof(bool)));
  if (glyphs != nullptr && glyph_set != nullptr) return true;
  std::free(glyphs);
  std::free(glyph_set);
  glyphs = nullptr;
  glyph_set = nullptr;
  return false;
}

bool same_glyph(const VideoGlyph& a, const VideoGlyph& b) {
  return a.text[0] == b.text[0] && a.text[1] == b.text[1] && a.text[2] == b.text[2] &&
         a.flags == b.flags && a.part == b.part;
}

// A nonzero count means the plane exists, so the memset never sees a null pointer. The plane
// itself is kept for later glyphs.
void drop_glyphs() {
  if (glyph_count == 0) return;
  std::memset(glyph_set, 0, VIDEO_CELLS * sizeof(bool));
  glyph_count = 0;
}
VideoHardware hardware = VideoHardware::VGA;
// Setting this mode is what returns the terminal in set_mode; video_emulate changes it to 7 for
// monochrome hardware.
std::uint8_t start_mode = MODE_TERMINAL;

std::uint8_t low(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint8_t high(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}

// Video memory (128 KiB) is blanked when it is first looked at or written, not when it is
// cleared: a program that never shows a screen never touches its pages.
bool memory_blank_pending = false;

void clear_memory() {
  memory_blank_pending = true;
  drop_glyphs();
  video_mark_all_changed();
}

// The flag must be cleared and the blanks written before new cells go in, or a later call would
// wipe them. The whole buffer is filled, not just the current text size, so a larger size set
// afterwards finds blanks too. Attribute 07h is light grey on black.
void blank_pending_memory() {
  if (!memory_blank_pending) return;
  memory_blank_pending = false;
  for (int i = 0; i < VIDEO_MAX_ROWS * VIDEO_MAX_COLUMNS; ++i) {
    display.cells[2 * i] = ' ';
    display.cells[2 * i + 1] = 0x07;
  }
}

void set_mode(std::uint8_t mode) {
  // The mode found at start is the terminal as it was: setting it gives the terminal
  // back; any other mode takes it over.
  display.mode = mode;
  display.blink = true;
  display.border = 0;
  clear_memory();
  if (mode == start_mode) {
    terminal_give_back();
  } else {
    terminal_take_over();
  }
}

bool colour_hardware() {
  return hardware != VideoHardware::MDA && hardware != VideoHardware::EGA_MONO;
}

// The state at program start, over a display whose memory is all zero.
void start_state() {
  drop_glyphs();
  hardware = VideoHardware::VGA;
  start_mode = MODE_TERMINAL;
  display.mode = start_mode;
  display.columns = 80;
  display.rows = 25;
  display.cursor_start = 6;
  display.cursor_end = 7;
  display.blink = true;
  display.font_height = 16;
  // clear_memory marks every row changed, so video_clear_changed has to come after it for the
  // display to start with no changes reported.
  clear_memory();
  video_clear_changed();
  video_adapter = VideoAdapter{};
  video_segment = 0;
}

}  // namespace

void video_reset() {
  // This also zeroes the call counters. The glyph plane lies outside display, so start_state
  // empties it separately.
  std::memset(&display, 0, sizeof display);
  start_state();
}

namespace {
struct Init {
  Init() { start_state(); }  // the display starts zero-filled, as a static object does
} init;
}  // namespace

void video_emulate(VideoHardware emulated) {
  hardware = emulated;
  // Relies on hardware being set on the line above, since colour_hardware reads it.
  start_mode = colour_hardware() ? MODE_TERMINAL : MODE_MONO_TEXT;
  display.mode = start_mode;
}

void video_set_text_size(int columns, int rows) {
  if (columns < 1) columns = 1;
  if (rows < 1) rows = 1;
  display.columns = columns > VIDEO_MAX_COLUMNS ? VIDEO_MAX_COLUMNS : columns;
  display.rows = rows > VIDEO_MAX_ROWS ? VIDEO_MAX_ROWS : rows;
  // Glyphs are indexed by row * columns + column, so a new width would move them: index 80 is row
  // 1, column 0 at 80 columns, but row 0, column 80 at 132.
  drop_glyphs();
  video_mark_all_changed();
}

namespace {

// One video BIOS call (interrupt 10h) with the registers in and out.
void video_interrupt(VideoRegisters* r) {
  ++display.bios_calls;
  switch (high(r->ax)) {
    case 0x00:
      // Bit 7 of the mode number is dropped: AL = 83h sets mode 3.
      set_mode(low(r->ax) & 0x7F);
      break;
    case 0x01:
      display.cursor_start = high(r->cx);
      display.cursor_end = low(r->cx);
      break;
    case 0x02:
      display.cursor_row = high(r->dx);
      display.cursor_column = low(r->dx);
      break;
    case 0x03:
      // The start line goes in the high byte: the initial shape, 6 to 7, is returned as 0607h.
      r->cx = static_cast<std::uint16_t>(display.cursor_start << 8 | display.cursor_end);
      r->dx = static_cast<std::uint16_t>(display.cursor_row << 8 | display.cursor_column);
      break;
    case 0x08: {
      // The cursor can be placed outside the display by function 02h, so a row or column out of
      // range is read as 0 to keep the index inside the cells.
      int row = display.cursor_row < display.rows ? display.cursor_row : 0;
      int column = display.cursor_column < display.columns ? display.cursor_column : 0;
      blank_pending_memory();
      const std::uint8_t* cell = display.cells + 2 * (row * display.columns + column);
      r->ax = static_cast<std::uint16_t>(cell[1] << 8 | cell[0]);
      break;
    }
    case 0x0B:
      if (high(r->bx) == 0) display.border = low(r->bx) & 0x1F;
      break;
    case 0x0F:
      // AH carries the columns and AL the mode: 80 columns in mode 3 give 5003h. BH is then
      // cleared, reporting page 0.
      r->ax = static_cast<std::uint16_t>(display.columns << 8 | display.mode);
      r->bx = r->bx & 0x00FF;
      break;
    case 0x10:
      if (low(r->ax) == 0x03 && hardware != VideoHardware::CGA && hardware != VideoHardware::MDA)
        display.blink = low(r->bx) != 0;
      break;
    case 0x11:
      if (hardware == VideoHardware::CGA || hardware == VideoHardware::MDA) break;
      if (low(r->ax) == 0x12 || low(r->ax) == 0x02) display.font_height = 8;
      if (low(r->ax) == 0x11 || low(r->ax) == 0x01) display.font_height = 14;
      if (low(r->ax) == 0x14 || low(r->ax) == 0x04) display.font_height = 16;
      break;
    case 0x12:
      // EGA information: an EGA or VGA answers in BH (0 colour, 1 mono) and BL (memory).
      if (low(r->bx) == 0x10 &&
          (hardware == VideoHardware::EGA_COLOUR || hardware == VideoHardware::EGA_MONO ||
           hardware == VideoHardware::VGA)) {
        r->bx = static_cast<std::uint16_t>((hardware == VideoHardware::EGA_MONO ? 1 : 0) << 8 | 3);
      }
      break;
    case 0x1A:
      // Display combination: only the VGA knows it (8: colour analog display).
      if (low(r->ax) == 0x00 && hardware == VideoHardware::VGA) {
        r->ax = 0x001A;
        r->bx = 0x0008;
      }
      break;
    default:  // FEh / FFh (no multitasker) and anything else: no effect
      break;
  }
}

}  // namespace

std::uint16_t video_bios(std::uint16_t function, std::uint16_t bx, std::uint16_t cx,
                         std::uint16_t dx) {
  VideoRegisters r{function, bx, cx, dx};
  video_interrupt(&r);
  // Taken from the argument, because the call may have overwritten r.ax.
  std::uint8_t called = high(function);
  return called == 0x08 || called == 0x0F ? r.ax : r.dx;
}

// Asks from the newest adapter to the oldest, telling support by whether a register was changed. A
// VGA returns AL = 1Ah and code 8. Otherwise an EGA replaces the 10h in BL, and its BH of 0 or 1
// plus 4 gives code 4 or 5. If neither answers, the code stays 0. The current mode then picks the
// segment, so mode 7 selects B000h whatever the adapter.
std::uint16_t video_detect() {
  video_adapter.adapter_code = 0;
  VideoRegisters r{0x1A00, 0, 0, 0};
  video_interrupt(&r);
  if (low(r.ax) == 0x1A) {
    video_adapter.snow_free = 1;
    video_adapter.adapter_code = low(r.bx);
    video_adapter.monochrome = low(r.bx) & 1;
  } else {
    r = VideoRegisters{0x1200, 0x0010, 0, 0};
    video_interrupt(&r);
    if (low(r.bx) != 0x10) {
      video_adapter.snow_free = 1;
      video_adapter.adapter_code = static_cast<std::uint8_t>(high(r.bx) + 4);
      video_adapter.monochrome = high(r.bx) != 0;
    }
  }
  r = VideoRegisters{0x0F00, 0, 0, 0};
  video_interrupt(&r);
  if (low(r.ax) == MODE_MONO_TEXT) {
    video_adapter.monochrome = 1;
    video_adapter.snow_free = 1;
    video_segment = SEGMENT_MONO;
  } else {
    video_segment = SEGMENT_COLOUR;
  }
  return video_segment;
}

void video_copy(const void* source, std::size_t byte_count, std::uint16_t, std::size_t offset) {
  terminal_take_over();
  ++display.copies;
  if (!video_adapter.snow_free) ++display.retrace_waits;
  std::size_t size = static_cast<std::size_t>(display.columns) * display.rows * 2;
  // This test must precede the subtraction, which would wrap for an offset past the end. On an 80
  // by 25 display size is 4000, so 20 bytes at offset 3990 are cut to 10.
  if (offset >= size) return;
  if (byte_count > size - offset) byte_count = size - offset;
  blank_pending_memory();
  // Compared before the memcpy, while the cells still hold their old bytes.
  if (glyph_count > 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    for (std::size_t i = 0; i + 1 < byte_count; i += 2) {
      std::size_t cell = (offset + i) / 2;
      if (glyph_set[cell] &&
          (display.cells[2 * cell] != bytes[i] || display.cells[2 * cell + 1] != bytes[i + 1])) {
        glyph_set[cell] = false;
        --glyph_count;
      }
    }
  }
  std::memcpy(display.cells + offset, source, byte_count);
  std::size_t row_bytes = static_cast<std::size_t>(display.columns) * 2;
  // Marks each row the bytes touch, even if they are unchanged: at 80 columns a row is 160 bytes,
  // so 20 bytes at offset 150 mark rows 0 and 1.
  for (std::size_t row = offset / row_bytes; row * row_bytes < offset + byte_count; ++row)
    display.row_changed[row] = true;
}

// The reference is to the live display. After a mode change, call this again before reading cells,
// since the blanking waits for such a call.
const VideoDisplay& video_display() {
  blank_pending_memory();
  return display;
}

void video_set_glyph(int column, int row, const VideoGlyph& glyph) {
  if (column < 0 || row < 0 || column >= display.columns || row >= display.rows) return;
  std::size_t cell = std::size_t(row) * std::size_t(display.columns) + std::size_t(column);
  bool empty = glyph.text[0] == 0 && glyph.flags == 0 && glyph.part == 0;
  // Dropping a glyph that is not there must not allocate the plane or mark the row.
  if (empty && (glyph_set == nullptr || !glyph_set[cell])) return;
  if (!have_glyph_plane()) return;  // shown as its byte: no worse than without glyphs
  if (!empty && glyph_set[cell] && same_glyph(glyphs[cell], glyph)) return;
  // Keeps glyph_count equal to the number of set flags: a replaced glyph is taken off here and
  // added again below, a dropped one is only taken off.
  if (glyph_set[cell]) --glyph_count;
  glyph_set[cell] = !empty;
  if (!empty) {
    glyphs[cell] = glyph;
    ++glyph_count;
  }
  display.row_changed[row] = true;
}

const VideoGlyph* video_glyph(int column, int row) {
  // A zero count also covers the plane not being allocated yet, so glyph_set is not read while
  // null.
  if (glyph_count == 0 || column < 0 || row < 0 || column >= display.columns || row >= display.rows)
    return nullptr;
  std::size_t cell = std::size_t(row) * std::size_t(display.columns) + std::size_t(column);
  return glyph_set[cell] ? &glyphs[cell] : nullptr;
}

void video_mark_all_changed() {
  for (bool& changed : display.row_changed) changed = true;
}

void video_clear_changed() {
  for (bool& changed : display.row_changed) changed = false;
}

}  // namespace vantrel
