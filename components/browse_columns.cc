// Hot-key selection and column editing of a browse window.
#include "components/browse_columns.h"

#include <cstring>

#include "components/browse_marks.h"
#include "fieldvalue/case_helpers.h"
#include "platform/memory.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

// Cell options of a column edit: long lines that scroll sideways, with undo and a help line.
constexpr std::uint16_t CELL_MODE = 0x5100;
constexpr std::uint16_t CELL_FLAGS = NO_TERMINATOR | SHOW_VALUE;
constexpr std::uint16_t CELL_CUT = NO_AUTO_EXIT;
constexpr std::uint16_t VIEW_HOT_KEY_CALLBACK = 0x0020;

// Steps to item i; the whole window is redrawn when the list scrolled on the way.
void move_to_item(Screen* screen, BrowseWindow* b, int i) {
  bool scrolled = false;
  while (b->current != i) {
    int moved = i < b->current ? browse_up(screen, b, false) : browse_down(screen, b, false);
    // Without this the loop would never end when the list refuses to move; current may then differ
    // from i.
    if (moved == MOVE_NONE) break;
    if (moved == MOVE_REDRAW) scrolled = true;
  }
  if (scrolled) browse_redraw(screen, b);
}

int item_length(const BrowseWindow* b, int i) {
  return i >= 0 && i < b->found && b->lengths != nullptr ? b->lengths[i] : 0;
}

// The characters of the column that can be edited, less one for the separator; a column
// to the item's end takes the current item's length, or the first header line's.
int column_width(const BrowseWindow* b, int column, bool header_fallback) {
  const int start = b->column_starts[column];
  if (b->column_widths[column] != COLUMN_TO_END) return b->column_widths[column] - 1;
  // Item length 30 and start 10 leave 19. The header line gives its full rest, so length 40 leaves
  // 30. The result can be zero or negative, which the callers must allow for.
  int w = item_length(b, b->current) - start - 1;
  if (w <= 0 && header_fallback && b->header_rows > 0) w = item_length(b, 0) - start;
  return w;
}

// Writes the column marks into the first header line: a blank at the last-but-one position
// of every column, "*" at that of the current one.
void mark_header_columns(BrowseWindow* b) {
  char* header = browse_item(b, 0);
  const int length = item_length(b, 0);
  if (header == nullptr) return;
  // Start 10 and width 12 give 20, the last editable position, with the separator at 21.
  auto position = [&](int j) {
    return b->column_widths[j] == COLUMN_TO_END ? length - 1
                                                : b->column_starts[j] + b->column_widths[j] - 2;
  };
  for (int j = 0; j < b->column_count; ++j) {
    const int p = position(j);
    if (p >= 0 && p < length) header[p] = ' ';
  }
  const int p = position(b->column);
  if (p >= 0 && p < length) header[p] = '*';
}

// The column under the mouse, or -1.
int column_at_mouse(Screen* screen, const BrowseWindow* b) {
  // Turns the screen column into a position in the item: mouse at 8, window at 5 and offset 20
  // give 23.
  const int p = screen->input->mouse_column + b->h_offset - b->view->column;
  const int length = item_length(b, b->current);
  if (p > length) return -1;
  for (int j = 0; j < b->column_count; ++j) {
    const int start = b->column_starts[j];
    const bool to_end = b->column_widths[j] == COLUMN_TO_END;
    const bool last = j == b->column_count - 1;
    const int stop = to_end && last ? length - 1 : start + b->column_widths[j] - 1;
    if (start <= p && p < stop) return j;
  }
  return -1;
}

// Measures the current item again after an edit. Lengths are bytes, hence the cap at 255, and the
// whole list is searched because the edit may have shortened the longest item.
void recompute_lengths(BrowseWindow* b) {
  const char* text = browse_item(b, b->current);
  std::size_t length = text != nullptr ? std::strlen(text) : 0;
  b->lengths[b->current] = static_cast<std::uint8_t>(length > 255 ? 255 : length);
  int longest = 0;
  for (int i = 0; i < b->found; ++i)
    if (b->lengths[i] > longest) longest = b->lengths[i];
  b->longest = static_cast<std::int16_t>(longest);
}

}  // namespace

int browse_hot_key(Screen* screen, BrowseWindow* b) {
  if (!(b->options & BROWSE_HOTKEYS) || b->hot_keys == nullptr) return HOT_KEY_NONE;
  // The comparison below is exact, so hot_keys must hold its keys in the form that to_upper_char
  // gives.
  const std::uint16_t key = to_upper_char(screen, b->last_event & 0xFF00);
  if (key == 0) return HOT_KEY_NONE;
  int found = -1;
  int matches = 0;
  for (int i = b->header_rows; i < b->found; ++i)
    if (b->hot_keys[i] == key && matches++ == 0) found = i;
  if (found < 0) return HOT_KEY_NONE;
  if ((b->more_options & MORE_HOTKEY_CYCLE) && matches > 1) {
    // A key that several items share moves to the next of them, round to the first.
    int next = found;
    // With the key on items 3, 7 and 9, current 3 goes to 7, while current 9 finds none after it
    // and keeps next at 3.
    for (int i = b->current + 1; i < b->found; ++i)
      if (b->hot_keys[i] == key) {
        next = i;
        break;
      }
    move_to_item(screen, b, next);
    return HOT_KEY_DONE;
  }
  // Read before the move, which changes current: a key for the item already current chooses it
  // even when the callback flag is set.
  const bool was_current = b->current == found;
  move_to_item(screen, b, found);
  if (b->options & BROWSE_MULTI) {
    browse_toggle(screen, b, b->current);
    return HOT_KEY_DONE;
  }
  if (was_current) return HOT_KEY_CHOOSE;
  if (b->view->flags & VIEW_HOT_KEY_CALLBACK) return HOT_KEY_CALLBACK;
  return HOT_KEY_CHOOSE;
}

int browse_show_column(Screen* screen, BrowseWindow* b) {
  if (b->column < 0 || b->column >= b->column_count || b->column_starts == nullptr ||
      b->column_widths == nullptr)
    return 0;
  const bool star = (b->options & BROWSE_COLUMN_STAR) && b->header_rows > 0;
  if (star) mark_header_columns(b);
  const int start = b->column_starts[b->column];
  const int w = column_width(b, b->column, true);
  int cut = 0;
  int offset = b->h_offset;
  // Start 30 under offset 40 with 5 fixed columns gives offset 24, which shows the column at 6,
  // one position clear of the fixed part.
  if (start < b->h_offset + b->fixed_columns) {
    offset = start - 1 - b->fixed_columns;
    if (offset < 0) offset = 0;
  } else {
    // Counts the positions by which the column's end passes the window's right edge: start 50,
    // offset 0, w 20, width 60 and a bar give 11, and the offset becomes 12.
    int over = start - b->h_offset + w - b->view->width + b->has_vbar;
    // Scrolling stops while the column's first character is still in sight. A column that is too
    // wide loses its end and is reported as cut: in a width of 60 without a bar, w 59 is cut and
    // 58 is not.
    while (b->h_offset + over + 1 >= start) {
      --over;
      cut = 1;
    }
    if (over > 0) offset = b->h_offset + over + 1;
  }
  if (offset != b->h_offset) {
    b->h_offset = static_cast<std::int16_t>(offset);
    browse_hbar_geometry(b);
    browse_redraw(screen, b);
  } else if (star) {
    browse_draw_row(screen, b, 0, false, false);
    screen_refresh(screen, REFRESH_FIELD);
  }
  return cut;
}

int browse_edit_column(Screen* screen, BrowseWindow* b, bool from_mouse) {
  if (b->column_starts == nullptr || b->column_widths == nullptr || b->found == 0) return 0;
  // One pass edits one item. Up and down go on with the same column in the neighbouring item, 255
  // redraws and edits again, and other answers return.
  for (;;) {
    if (from_mouse) {
      const int column = column_at_mouse(screen, b);
      if (column < 0) return 0;
      b->column = static_cast<std::int16_t>(column);
      from_mouse = false;
    }
    if (b->column < 0 || b->column >= b->column_count) return 0;
    // Must come before the cell is placed, since it may change h_offset.
    const int cut = browse_show_column(screen, b);
    const int start = b->column_starts[b->column];
    const int w = column_width(b, b->column, false);
    if (w <= 0) return 0;

    const FieldView& window = *b->view;
    FieldView cell{};
    cell.column = static_cast<std::int16_t>(window.column + start - b->h_offset);
    cell.row = static_cast<std::int16_t>(window.row + b->cursor_row);
    const int room = window.column + window.width - b->has_vbar - cell.column;
    // The cell shows what fits but holds all w characters, so a cut column scrolls inside it: room
    // 54 and w 70 give width 54 and element_size 70.
    cell.width = static_cast<std::int16_t>(w < room ? w : room);
    cell.height = 1;
    cell.element_size = static_cast<std::uint16_t>(w);
    cell.occurrences = 1;
    cell.fill = ' ';
    cell.level = 0x7F;
    cell.highlight = static_cast<std::uint16_t>(b->attr_current);
    cell.flags = static_cast<std::uint16_t>(CELL_FLAGS | (cut ? CELL_CUT : 0));
    cell.mode = CELL_MODE;
    char* copy = static_cast<char*>(mem_alloc(std::size_t(w) + 1));
    if (copy == nullptr) return -1;
    // The column's characters; past the item's end, blanks.
    const char* item = browse_item(b, b->current);
    const int length = item_length(b, b->current);
    for (int k = 0; k < w; ++k) copy[k] = start + k < length ? item[start + k] : ' ';
    cell.data = copy;

    InputState* input = screen->input;
    if (input != nullptr) input->mouse_column = input->mouse_row = 0;
    screen->cursor_state &= static_cast<std::uint16_t>(~CURSOR_TO_HIDE);
    ColumnEditor editor = b->column_editors != nullptr ? b->column_editors[b->column] : nullptr;
    const int answer = editor != nullptr ? editor(b->current + 1, &cell, b->context) : 0;
    // The copy is dropped without being stored back; a change lasts only if the editor or
    // after_edit writes it to the item itself.
    mem_free(copy);
    // Runs whatever the editor answered, and before the lengths are measured, as it may change the
    // text. A negative answer leaves only once lengths and cursor state are settled.
    const int after = b->after_edit != nullptr ? b->after_edit(b->current + 1, b->context) : 0;
    recompute_lengths(b);
    screen->cursor_state |= CURSOR_TO_HIDE;
    hide_cursor(screen);
    if (after < 0) return after;

    browse_draw_row(screen, b, b->cursor_row, false, false);
    screen_refresh(screen, REFRESH_FIELD);
    if (answer == FN_UP || answer == FN_DOWN) {
      const int moved =
          answer == FN_UP ? browse_up(screen, b, false) : browse_down(screen, b, false);
      if (moved == MOVE_REDRAW) browse_redraw(screen, b);
    } else if (answer == 255) {
      browse_redraw(screen, b);
    } else {
      return answer;
    }
  }
}

}  // namespace vantrel
