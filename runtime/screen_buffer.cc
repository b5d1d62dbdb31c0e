/*
 * Keeps each screen as a buffer of character and attribute pairs and copies the changed parts to
 * video memory. Writers change the buffer and widen one dirty span per row; screen_refresh, when
 * its reason is in the screen's update mask, copies those spans through copy_span and resets them.
 * Positions are buffer coordinates until the offsets from recompute_offsets turn them into
 * physical ones. Windows linked through `above` are laid over a span on its way out, not into the
 * buffer. screen_buffers_allocate has to come first, since without cells the writers and the
 * refresh do nothing.
 */
#include "runtime/screen_buffer.h"

#include <cstring>

#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "runtime/terminal_description.h"

namespace vantrel {

namespace {

// The longest span that can be combined with windows; copy_span cuts longer ones so that its stack
// buffer is not overrun.
constexpr int WORK_ROW_CELLS = 256;

int columns(const Screen* screen) {
  return screen->virtual_last_column + 1;
}
int rows(const Screen* screen) {
  return screen->virtual_last_row + 1;
}

// An offset is what to subtract from a buffer position to get the physical one. Origin column 10
// shown at position 4 gives 6, so buffer column 12 appears at column 6. Stale offsets put cells in
// the wrong place, so this must run after the origin or position changes.
void recompute_offsets(Screen* screen) {
  screen->column_offset =
      static_cast<std::int16_t>(screen->view_origin_column - screen->view_position_column);
  screen->row_offset =
      static_cast<std::int16_t>(screen->view_origin_row - screen->view_position_row);
}

// A row has a single span, so writes to columns 2-4 and 70-71 leave 2-71 dirty and the cells
// between are copied too. The clean values must let the first write replace both ends.
void mark_dirty(Screen* screen, int row, int first, int last) {
  if (screen->dirty_first_column == nullptr || row < 0 || row >= rows(screen)) return;
  if (row < screen->first_dirty_row) screen->first_dirty_row = static_cast<std::int16_t>(row);
  if (row > screen->last_dirty_row) screen->last_dirty_row = static_cast<std::int16_t>(row);
  if (first < screen->dirty_first_column[row])
    screen->dirty_first_column[row] = static_cast<std::int16_t>(first);
  if (last > screen->dirty_last_column[row])
    screen->dirty_last_column[row] = static_cast<std::int16_t>(last);
}

void mark_all_dirty(Screen* screen) {
  for (int row = 0; row < rows(screen); ++row)
    mark_dirty(screen, row, 0, screen->virtual_last_column);
}

void reset_dirty(Screen* screen) {
  if (screen->dirty_first_column != nullptr) {
    for (int row = 0; row < rows(screen); ++row) {
      screen->dirty_first_column[row] = CLEAN_FIRST;
      screen->dirty_last_column[row] = CLEAN_LAST;
    }
  }
  screen->first_dirty_row = CLEAN_FIRST;
  screen->last_dirty_row = CLEAN_LAST;
}

void select_shape(Screen* screen, int shape) {
  const TerminalInfo* info = screen->terminal;
  if (info == nullptr) return;
  // The two bytes of a shape become the start and end scan lines that BIOS function 01h takes in
  // CH and CL: bytes 6 and 7 give 0x0607.
  std::uint16_t cx = static_cast<std::uint16_t>(info->cursor_shapes[2 * shape] << 8 |
                                                info->cursor_shapes[2 * shape + 1]);
  video_bios(0x0100, 0, cx, 0);
  // There is one hardware cursor for the whole stack of screens, so the shape in use is recorded
  // on the bottom one.
  Screen* root = root_screen(screen);
  root->cursor_state &= static_cast<std::uint16_t>(~(CURSOR_HIDDEN_IN_USE | CURSOR_INSERT_IN_USE));
  if (shape == CURSOR_HIDDEN) root->cursor_state |= CURSOR_HIDDEN_IN_USE;
  if (shape == CURSOR_INSERT) root->cursor_state |= CURSOR_INSERT_IN_USE;
}

// Lays the cells of the windows shown above the screen over a span of a physical row.
void overlay_windows(const Screen* screen, int physical_row, int physical_column, int length,
                     std::uint8_t* work) {
  // Going upwards lets a higher window overwrite a lower one where they overlap.
  for (const Screen* window = screen->above; window != nullptr; window = window->above) {
    if (!(window->display_update_mask & MASK_SHOWN_OVER) || window->cells == nullptr) continue;
    if (physical_row < window->view_position_row ||
        physical_row > window->view_position_row + window->view_last_row)
      continue;
    // This turns a physical row back into a row of the window's buffer: a window at position row 5
    // with origin row 2 shows its row 4 on physical row 7.
    int buffer_row = physical_row - window->view_position_row + window->view_origin_row;
    if (buffer_row < 0 || buffer_row > window->virtual_last_row) continue;
    for (int i = 0; i < length; ++i) {
      int column = physical_column + i;
      if (column < window->view_position_column ||
          column > window->view_position_column + window->view_last_column)
        continue;
      int buffer_column = column - window->view_position_column + window->view_origin_column;
      if (buffer_column < 0 || buffer_column > window->virtual_last_column) continue;
      const std::uint8_t* cell =
          window->cells + 2 * (buffer_row * (window->virtual_last_column + 1) + buffer_column);
      work[2 * i] = cell[0];
      work[2 * i + 1] = cell[1];
    }
  }
}

// Columns are not tested, so a true result may still lay nothing over the span; a false one spares
// copy_span the work buffer.
bool window_covers_row(const Screen* screen, int physical_row) {
  for (const Screen* window = screen->above; window != nullptr; window = window->above) {
    if ((window->display_update_mask & MASK_SHOWN_OVER) &&
        physical_row >= window->view_position_row &&
        physical_row <= window->view_position_row + window->view_last_row)
      return true;
  }
  return false;
}

// A pinned message row is shown on the bottom physical row wherever the view stands, so callers
// must not apply the view offsets to it.
bool pinned(const Screen* screen, int row) {
  return screen->message_row_pinned != 0 && row == screen->message_row;
}

void copy_span(Screen* screen, int row, int first, int last) {
  int physical_row = pinned(screen, row) ? screen->screen_last_row : row - screen->row_offset;
  int physical_column = pinned(screen, row) ? first : first - screen->column_offset;
  int length = last - first + 1;
  // A span starting off the display is dropped whole, while one running past the right edge is
  // cut: with last column 79, 10 cells from column 75 become 5.
  if (physical_row < 0 || physical_row > screen->screen_last_row || physical_column < 0 ||
      physical_column > screen->screen_last_column)
    return;
  if (physical_column + length - 1 > screen->screen_last_column)
    length = screen->screen_last_column - physical_column + 1;
  const std::uint8_t* source = screen->cells + 2 * (row * columns(screen) + first);
  std::uint8_t work[WORK_ROW_CELLS * 2];
  // Combining in a separate buffer keeps window cells out of the screen's own cells, so a later
  // refresh can show what the window covered.
  if (screen->above != nullptr && window_covers_row(screen, physical_row)) {
    if (length > WORK_ROW_CELLS) length = WORK_ROW_CELLS;
    std::memcpy(work, source, 2 * length);
    overlay_windows(screen, physical_row, physical_column, length, work);
    source = work;
  }
  // Each copy hides the cursor, and it stays hidden until update_cursor sees CURSOR_HIDDEN_IN_USE
  // and selects a visible shape again.
  select_shape(screen, CURSOR_HIDDEN);
  std::uint16_t segment =
      screen->terminal != nullptr ? screen->terminal->video_segment : video_segment;
  // The destination is a byte offset with two bytes a cell: on an 80-column display, row 2, column
  // 5 is at 2 * (2 * 80 + 5) = 330.
  video_copy(source, 2 * static_cast<std::size_t>(length), segment,
             2 * (static_cast<std::size_t>(physical_row) * (screen->screen_last_column + 1) +
                  physical_column));
}

}  // namespace

Screen* root_screen(Screen* screen) {
  while (screen->below != nullptr) screen = screen->below;
  return screen;
}

std::uint8_t attribute_byte(const Screen* screen, int number) {
  const TerminalInfo* info = screen->terminal;
  if (info == nullptr || info->attributes == nullptr) return 0x07;
  // A number raised by 128 (high-attribute box sets) that has no entry of its own shows
  // as the number it was raised from.
  if (number >= screen->attribute_count) number -= 128;
  // With 20 attributes, 130 has become 2 and is used, while 25 has become -103 and falls back to
  // 0.
  if (number < 0 || number >= screen->attribute_count) number = 0;
  return info->attributes[number];
}

// On failure the buffers obtained so far stay attached to the screen, for screen_buffers_release
// to free.
int screen_buffers_allocate(Screen* screen) {
  if (screen->cells != nullptr) return 0;
  std::size_t cell_count = static_cast<std::size_t>(columns(screen)) * rows(screen);
  screen->cells = static_cast<std::uint8_t*>(mem_alloc(2 * cell_count));
  if (screen->cells == nullptr) return SCREEN_BUFFER_NO_MEMORY;
  screen->cell_count = static_cast<std::uint16_t>(cell_count);
  // The map exists only if recording was on at this moment. clear_screen turns recording on
  // regardless, which is why users of the map test the pointer too.
  if (screen->item_map_enable != 0) {
    screen->item_map = mem_alloc_array<std::uint16_t>(cell_count);
    if (screen->item_map == nullptr) return SCREEN_BUFFER_NO_MEMORY;
  }
  screen->dirty_first_column = mem_alloc_array<std::int16_t>(rows(screen));
  if (screen->dirty_first_column == nullptr) return SCREEN_BUFFER_NO_MEMORY;
  screen->dirty_last_column = mem_alloc_array<std::int16_t>(rows(screen));
  if (screen->dirty_last_column == nullptr) return SCREEN_BUFFER_NO_MEMORY;
  reset_dirty(screen);
  return 0;
}

void screen_buffers_release(Screen* screen) {
  mem_release(screen->cells);
  mem_release(screen->item_map);
  mem_release(screen->dirty_first_column);
  mem_release(screen->dirty_last_column);
  screen->cell_count = 0;
}

// The sign of n selects the source. Positive: n characters, drawn in the current attribute.
// Negative: -n bytes of character and attribute pairs. Zero: nothing is written, but the cells are
// marked dirty and the cursor stays. When count exceeds the source, its last element repeats, so
// "ab" with n 2 and count 5 gives "abbbb".
void put_cells(Screen* screen, const void* text, int n, int count) {
  if (count <= 0 || screen->cells == nullptr) return;
  int column = screen->cursor_column;
  int row = screen->cursor_row;
  if (column < 0 || row < 0 || column > screen->virtual_last_column ||
      row > screen->virtual_last_row)
    return;
  // Text is cut at the end of the row and does not wrap.
  if (column + count - 1 > screen->virtual_last_column)
    count = screen->virtual_last_column - column + 1;
  std::size_t first = static_cast<std::size_t>(row) * columns(screen) + column;
  if (n != 0 && screen->item_map != nullptr && screen->item_map_enable != 0) {
    for (int i = 0; i < count; ++i) screen->item_map[first + i] = screen->current_item;
  }
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(text);
  std::uint8_t* cell = screen->cells + 2 * first;
  if (n > 0) {
    std::uint8_t attribute = attribute_byte(screen, screen->current_attribute);
    for (int i = 0; i < count; ++i) {
      cell[2 * i] = bytes[i < n ? i : n - 1];
      cell[2 * i + 1] = attribute;
    }
  } else if (n < 0) {
    int pairs = -n / 2;
    if (pairs > 0) {
      for (int i = 0; i < count; ++i) {
        int pair = i < pairs ? i : pairs - 1;
        cell[2 * i] = bytes[2 * pair];
        cell[2 * i + 1] = bytes[2 * pair + 1];
      }
    }
  }
  mark_dirty(screen, row, column, column + count - 1);
  if (n != 0) {
    // The cursor stops on the last column instead of passing it, so another write after a full row
    // replaces that last cell.
    int next = column + count;
    screen->cursor_column = static_cast<std::int16_t>(
        next > screen->virtual_last_column ? screen->virtual_last_column : next);
  }
}

void put_char(Screen* screen, std::uint8_t c) {
  put_cells(screen, &c, 1, 1);
}

// One source byte with a larger count relies on put_cells repeating the last byte.
void put_repeat(Screen* screen, std::uint8_t c, int count) {
  put_cells(screen, &c, 1, count);
}

void put_text(Screen* screen, const void* text, int length) {
  if (length > 0) put_cells(screen, text, length, length);
}

// Unlike put_text, this also asks for a refresh, so the string can appear at once.
void put_string(Screen* screen, const char* text) {
  put_text(screen, text, static_cast<int>(std::strlen(text)));
  screen_refresh(screen, REFRESH_STRING);
}

void select_attribute(Screen* screen, int number) {
  if (number < 0 || number >= screen->attribute_count) number = 0;
  screen->current_attribute = static_cast<std::int16_t>(number);
}

// Just the upper ends are limited. A negative position is kept, and put_cells then writes nothing
// there. Without `place` the hardware cursor does not move, which suits drawing code that sets
// many positions.
void set_cursor(Screen* screen, int column, int row, bool place) {
  if (column > screen->virtual_last_column) column = screen->virtual_last_column;
  if (row > screen->virtual_last_row) row = screen->virtual_last_row;
  screen->cursor_column = static_cast<std::int16_t>(column);
  screen->cursor_row = static_cast<std::int16_t>(row);
  if (place) update_cursor(screen);
}

void hide_cursor(Screen* screen) {
  select_shape(screen, CURSOR_HIDDEN);
}

// The order matters: copying cells hides the cursor, so pending output goes first; scrolling may
// change the origin, so the offsets are computed after it; shape and position come last.
void update_cursor(Screen* screen) {
  screen_refresh(screen, REFRESH_CURSOR);
  keep_cursor_visible(screen);
  recompute_offsets(screen);
  // CURSOR_TO_HIDE is this screen's own request, whereas the in-use bits on the root tell what the
  // hardware shows now.
  if (screen->cursor_state & CURSOR_TO_HIDE) {
    select_shape(screen, CURSOR_HIDDEN);
  } else {
    const Screen* root = root_screen(screen);
    bool insert_wanted = root->insert_mode != 0;
    bool insert_in_use = (root->cursor_state & CURSOR_INSERT_IN_USE) != 0;
    if (insert_wanted != insert_in_use || (root->cursor_state & CURSOR_HIDDEN_IN_USE))
      select_shape(screen, screen->insert_mode != 0 ? CURSOR_INSERT : CURSOR_NORMAL);
  }
  int row = screen->cursor_row - screen->row_offset;
  int column = screen->cursor_column - screen->column_offset;
  if (pinned(screen, screen->cursor_row)) {
    row = screen->screen_last_row;
    column = screen->cursor_column;
  }
  // BIOS function 02h takes the row in DH and the column in DL: row 3, column 10 gives 0x030A.
  video_bios(0x0200, 0, 0, static_cast<std::uint16_t>((row & 0xFF) << 8 | (column & 0xFF)));
}

void clear_screen(Screen* screen) {
  if (screen->cells != nullptr) {
    std::uint8_t attribute = attribute_byte(screen, 0);
    std::size_t count = static_cast<std::size_t>(columns(screen)) * rows(screen);
    for (std::size_t i = 0; i < count; ++i) {
      screen->cells[2 * i] = ' ';
      screen->cells[2 * i + 1] = attribute;
    }
    if (screen->item_map != nullptr) std::memset(screen->item_map, 0, 2 * count);
    mark_all_dirty(screen);
  }
  screen->item_map_enable = 1;
  screen_refresh(screen, REFRESH_CLEAR);
  // The hardware cursor moves only for a screen whose mask lets clears through; otherwise just the
  // buffer position changes.
  set_cursor(screen, 0, 0, (screen->display_update_mask & REFRESH_CLEAR) != 0);
}

// Blanks the dirty spans alone and forgets them without copying to the display. Cells outside the
// spans are left as they are, so the buffer ends up blank only if no refresh has reset the spans
// since it was last blank.
void clear_drawn_cells(Screen* screen) {
  if (screen->cells == nullptr || screen->dirty_first_column == nullptr) {
    clear_screen(screen);
    return;
  }
  const std::uint8_t attribute = attribute_byte(screen, 0);
  const int last_row =
      screen->last_dirty_row < rows(screen) ? screen->last_dirty_row : rows(screen) - 1;
  for (int row = screen->first_dirty_row < 0 ? 0 : screen->first_dirty_row; row <= last_row;
       ++row) {
    const int first = screen->dirty_first_column[row] < 0 ? 0 : screen->dirty_first_column[row];
    const int last = screen->dirty_last_column[row] > screen->virtual_last_column
                         ? screen->virtual_last_column
                         : screen->dirty_last_column[row];
    const std::size_t start = static_cast<std::size_t>(row) * columns(screen) + first;
    for (int c = first; c <= last; ++c) {
      screen->cells[2 * (start + c - first)] = ' ';
      screen->cells[2 * (start + c - first) + 1] = attribute;
    }
    // Rows between two written ones can be clean, with first beyond last; without the test the
    // negative length would become a huge size.
    if (screen->item_map != nullptr && first <= last)
      std::memset(screen->item_map + start, 0, 2 * static_cast<std::size_t>(last - first + 1));
  }
  reset_dirty(screen);
  screen->item_map_enable = 1;
  set_cursor(screen, 0, 0, (screen->display_update_mask & REFRESH_CLEAR) != 0);
}

void screen_refresh(Screen* screen, std::uint16_t reason) {
  if (screen->dirty_first_column == nullptr || screen->cells == nullptr) return;
  // Marking comes before the mask test, so a full redraw that is not allowed now is still
  // remembered for the next refresh that is.
  if (reason & (REFRESH_ALL_ROWS | REFRESH_FORCE)) mark_all_dirty(screen);
  if (!(reason & screen->display_update_mask) && !(reason & REFRESH_FORCE)) return;
  recompute_offsets(screen);
  int view_first_row = screen->view_origin_row;
  int view_last_row = screen->view_origin_row + screen->view_last_row;
  int view_first_column = screen->view_origin_column;
  int view_last_column = screen->view_origin_column + screen->view_last_column;
  for (int row = screen->first_dirty_row; row <= screen->last_dirty_row; ++row) {
    if (pinned(screen, row)) {
      // The pinned row ignores the view, so its span is limited by the display width instead of
      // the view's columns.
      int last = screen->dirty_last_column[row];
      if (last > screen->screen_last_column) last = screen->screen_last_column;
      if (screen->dirty_first_column[row] <= last)
        copy_span(screen, row, screen->dirty_first_column[row], last);
      continue;
    }
    if (row < view_first_row) continue;
    // Rows below the view end the loop, unless a pinned message row may still follow among them.
    if (row > view_last_row) {
      if (screen->message_row_pinned == 0) break;
      continue;
    }
    int first = screen->dirty_first_column[row];
    int last = screen->dirty_last_column[row];
    if (first < view_first_column) first = view_first_column;
    if (last > view_last_column) last = view_last_column;
    if (first <= last) copy_span(screen, row, first, last);
  }
  // Spans outside the view are forgotten too, so code that moves the view has to pass
  // REFRESH_ALL_ROWS, as keep_cursor_visible and pan_view do.
  reset_dirty(screen);
}

void keep_cursor_visible(Screen* screen) {
  if (pinned(screen, screen->cursor_row)) return;  // always in sight
  int column = screen->view_origin_column;
  int row = screen->view_origin_row;
  if (screen->cursor_column < column) column = screen->cursor_column;
  if (screen->cursor_row < row) row = screen->cursor_row;
  // The view moves just far enough: with origin 0 and view_last_column 39, a cursor at column 50
  // gives origin 11 and sits on the right edge.
  if (screen->cursor_column > column + screen->view_last_column)
    column = screen->cursor_column - screen->view_last_column;
  if (screen->cursor_row > row + screen->view_last_row)
    row = screen->cursor_row - screen->view_last_row;
  if (column == screen->view_origin_column && row == screen->view_origin_row) return;
  screen->view_origin_column = static_cast<std::int16_t>(column);
  screen->view_origin_row = static_cast<std::int16_t>(row);
  screen_refresh(screen, REFRESH_ALL_ROWS | REFRESH_VIEW);
}

// The view's last column and row are sizes less one, so each sum is the last cell shown, and
// reaching the limit exactly is still in bounds.
bool view_out_of_bounds(const Screen* screen) {
  return screen->view_origin_column < 0 || screen->view_origin_row < 0 ||
         screen->view_position_column < 0 || screen->view_position_row < 0 ||
         screen->view_origin_column + screen->view_last_column > screen->virtual_last_column ||
         screen->view_origin_row + screen->view_last_row > screen->virtual_last_row ||
         screen->view_position_column + screen->view_last_column > screen->screen_last_column ||
         screen->view_position_row + screen->view_last_row > screen->screen_last_row;
}

// Directions 4 to 7 move the view left, right, up and down by one cell. The result is 1 to 4 after
// a move (6 gives 3) and 0 when nothing moved.
int pan_view(Screen* screen, int direction) {
  int dc = 0;
  int dr = 0;
  switch (direction) {
    case 4:
      dc = -1;
      break;
    case 5:
      dc = 1;
      break;
    case 6:
      dr = -1;
      break;
    case 7:
      dr = 1;
      break;
    default:
      return 0;
  }
  screen->view_origin_column = static_cast<std::int16_t>(screen->view_origin_column + dc);
  screen->view_origin_row = static_cast<std::int16_t>(screen->view_origin_row + dr);
  // The move is made first and taken back if it fails the test, so a refused pan leaves the origin
  // unchanged and draws nothing.
  if (view_out_of_bounds(screen)) {
    screen->view_origin_column = static_cast<std::int16_t>(screen->view_origin_column - dc);
    screen->view_origin_row = static_cast<std::int16_t>(screen->view_origin_row - dr);
    return 0;
  }
  screen_refresh(screen, REFRESH_ALL_ROWS | REFRESH_VIEW);
  return direction - 3;
}

// 0 means no item: it is also the result outside the buffer, without a map, and for cells cleared
// since an item was drawn.
std::uint16_t item_at(const Screen* screen, int column, int row) {
  if (screen->item_map == nullptr || column < 0 || row < 0 ||
      column > screen->virtual_last_column || row > screen->virtual_last_row)
    return 0;
  return screen->item_map[static_cast<std::size_t>(row) * columns(screen) + column];
}

void draw_scroll_bar(Screen* screen, int orientation, int column, int row, int before, int thumb,
                     int after) {
  const BoxSet* set = screen->box_sets[3] != nullptr ? screen->box_sets[3] : &box_sets[3];
  std::int16_t saved_attribute = screen->current_attribute;
  // The field is set directly because select_attribute would turn an out-of-range number into 0;
  // attribute_byte takes the 128 off again when the raised number has no entry.
  if (set->bytes[BOX_HIGH_ATTRIBUTE] != 0)
    screen->current_attribute = static_cast<std::int16_t>(screen->current_attribute + 128);
  set_cursor(screen, column, row, false);
  if (orientation == 0) {
    put_char(screen, set->bytes[SCROLL_UP]);
    int r = row;
    auto cells = [&](std::uint8_t c, int count) {
      // put_char moves the cursor right, so a vertical bar has to set the position for each cell;
      // the horizontal one below simply lets it advance. The bar covers before + thumb + after
      // cells plus two arrows.
      for (int i = 0; i < count; ++i) {
        set_cursor(screen, column, ++r, false);
        put_char(screen, c);
      }
    };
    cells(set->bytes[SCROLL_TRACK], before);
    cells(set->bytes[SCROLL_THUMB], thumb);
    cells(set->bytes[SCROLL_TRACK], after);
    cells(set->bytes[SCROLL_DOWN], 1);
  } else {
    put_char(screen, set->bytes[SCROLL_LEFT]);
    put_repeat(screen, set->bytes[SCROLL_TRACK], before);
    put_repeat(screen, set->bytes[SCROLL_THUMB], thumb);
    put_repeat(screen, set->bytes[SCROLL_TRACK], after);
    put_char(screen, set->bytes[SCROLL_RIGHT]);
    if (orientation > 1) put_char(screen, ' ');
  }
  screen->current_attribute = saved_attribute;
  screen_refresh(screen, REFRESH_STRING);
}

void screen_control(Screen* screen, int operation) {
  TerminalInfo* info = screen->terminal;
  // A screen whose mask leaves out clears must not change the video mode or font either, as those
  // affect the whole display.
  bool may_control = (screen->display_update_mask & REFRESH_CLEAR) != 0;
  switch (operation) {
    case CONTROL_START_DISPLAY:
      if (info == nullptr) return;
      info->saved_mode = video_bios(0x0F00, 0, 0, 0) & 0x0F;
      if (!may_control) return;
      if (info->video_segment != SEGMENT_MONO && !info->monochrome) video_bios(0x0003, 0, 0, 0);
      // BIOS call 0x1112 loads the 8x8 font that gives more than 25 rows. It has to follow the
      // mode set, which brings back the default font.
      if (screen->screen_last_row > 24) video_bios(0x1112, 0, 0, 0);
      if (video_adapter.adapter_code >= 4 && video_adapter.adapter_code <= 8 &&
          info->bright_background)
        video_bios(0x1003, 0, 0, 0);
      video_bios(0x0B00, info->background & 0x1F, 0, 0);
      clear_screen(screen);
      return;
    case CONTROL_END_DISPLAY:
      if (info == nullptr || !may_control) return;
      if (screen->screen_last_row > 24) video_bios(0x1111, 0, 0, 0);
      // The saved mode was cut to its low four bits, so the high byte is 0, the BIOS function that
      // sets a mode.
      video_bios(info->saved_mode, 0, 0, 0);
      return;
    case CONTROL_CLEAR:
      clear_screen(screen);
      return;
    case CONTROL_CLEAR_ROW: {
      select_attribute(screen, 0);
      // Clears from the cursor to the end of the row, both included: from column 70 with last
      // column 79 that is 10 cells.
      int remaining = screen->virtual_last_column - screen->cursor_column + 1;
      if (remaining > 0) put_repeat(screen, ' ', remaining);
      screen_refresh(screen, REFRESH_CLEAR);
      set_cursor(screen, 0, screen->cursor_row, may_control);
      return;
    }
    // Moves without erasing the cell, and stays put at column 0 instead of going to the row above.
    case CONTROL_CURSOR_BACK:
      if (screen->cursor_column > 0) {
        --screen->cursor_column;
        update_cursor(screen);
      }
      return;
    case CONTROL_ALERT:
      if (screen->option_flags & OPTION_SILENT) return;
      // Only the refused key is refused: what was typed after it (a paste, type-ahead) is
      // kept, so the keys that fit still arrive.
      if (info != nullptr && info->beep_pitch != 0) beep(info->beep_pitch, info->beep_length);
      return;
    default:
      return;
  }
}

}  // namespace vantrel
