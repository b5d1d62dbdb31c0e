/*
 * Prepares the state of a browse window, works out its scroll bars, draws it and tells what lies
 * under the mouse. browse_open builds the view, settles the options, places the bars and measures
 * the items; browse_close frees what it allocated. Drawing and hit testing share the mapping in
 * browse_row_item, where the item below the header is row + current - cursor_row, so a change to
 * those fields shows at the next redraw. browse_free_rows has to run before browse_vbar_geometry,
 * which reads free_above and free_below.
 */
#include "components/browse_window.h"

#include <algorithm>
#include <cstring>

#include "fieldvalue/case_helpers.h"
#include "platform/memory.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

constexpr std::uint16_t LIST_MODES = BROWSE_CHOICE | BROWSE_MULTI;

// The order matters, since later steps drop options whose base an earlier step removed. With
// choice, multi and columns all set, BROWSE_MULTI removes BROWSE_CHOICE, its absence removes
// BROWSE_COLUMNS, and that removes BROWSE_COLUMN_STAR. The text cursor comes first because it
// clears MORE_SINGLE_MARK, which would otherwise bring BROWSE_MULTI back.
void settle_options(BrowseWindow* b) {
  std::uint16_t& o = b->options;
  std::uint16_t& m = b->more_options;
  if (m & MORE_TEXT_CURSOR) {
    o &= static_cast<std::uint16_t>(~(BROWSE_SHOW_CURRENT | BROWSE_MULTI | BROWSE_HOTKEYS));
    m &= static_cast<std::uint16_t>(~MORE_SINGLE_MARK);
    o |= BROWSE_CHOICE;
  }
  if (m & MORE_SINGLE_MARK) o |= BROWSE_MULTI;
  if (o & BROWSE_MULTI) o &= static_cast<std::uint16_t>(~BROWSE_CHOICE);
  if (!(o & LIST_MODES))
    o &= static_cast<std::uint16_t>(~(BROWSE_SHOW_CURRENT | BROWSE_CENTRED | BROWSE_HOTKEYS));
  if (!(o & BROWSE_CHOICE))
    o &= static_cast<std::uint16_t>(~(BROWSE_MOUSE_SELECT | BROWSE_COLUMNS));
  if (!(o & BROWSE_COLUMNS)) o &= static_cast<std::uint16_t>(~BROWSE_COLUMN_STAR);
  if (!(o & BROWSE_MULTI)) {
    o &= static_cast<std::uint16_t>(~(BROWSE_ESC_RESTORES | BROWSE_ENTER_TOGGLES));
    m &= static_cast<std::uint16_t>(~MORE_MARK_ALL);
  }
}

void place_bars(BrowseWindow* b) {
  const FieldView& v = *b->view;
  bool want_v = (b->options & BROWSE_VBAR) && b->item_count > 0;
  bool want_h = (b->options & BROWSE_HBAR) && b->item_count > 0;
  // Each bar needs two cells for its arrows beside the fixed columns or below the header rows. The
  // vertical test uses want_h as just settled, so a dropped horizontal bar gives its row back.
  if (want_h && v.width - (want_v ? 1 : 0) - b->fixed_columns < 2) want_h = false;
  if (want_v && v.height - (want_h ? 1 : 0) - b->header_rows < 2) want_v = false;
  if (!want_h) b->options &= static_cast<std::uint16_t>(~BROWSE_HBAR);
  if (!want_v) b->options &= static_cast<std::uint16_t>(~BROWSE_VBAR);
  b->has_hbar = want_h ? 1 : 0;
  b->has_vbar = want_v ? 1 : 0;
  for (int e = 0; e < 2; ++e) b->vbar_x[e] = b->vbar_y[e] = b->hbar_x[e] = b->hbar_y[e] = -1;
  if (want_v) {
    b->vbar_x[0] = b->vbar_x[1] = static_cast<std::int16_t>(v.column + v.width - 1);
    // Index 0 is the up or left arrow and index 1 the down or right one. With both bars, each
    // stops one cell short of the corner.
    b->vbar_y[0] = static_cast<std::int16_t>(v.row + b->header_rows);
    b->vbar_y[1] = static_cast<std::int16_t>(v.row + v.height - 1 - b->has_hbar);
  }
  if (want_h) {
    b->hbar_y[0] = b->hbar_y[1] = static_cast<std::int16_t>(v.row + v.height - 1);
    b->hbar_x[0] = static_cast<std::int16_t>(v.column + b->fixed_columns);
    b->hbar_x[1] = static_cast<std::int16_t>(v.column + v.width - 1 - b->has_vbar);
  }
}

template <typename T>
bool allocate(T*& array, int count) {
  array = static_cast<T*>(mem_alloc(sizeof(T) * std::size_t(count)));
  return array != nullptr;
}

}  // namespace

// Without an item array the items lie end to end in the field data: with element_size 20, item 3
// starts at byte 60. The index is not checked.
char* browse_item(const BrowseWindow* b, int i) {
  if (b->items != nullptr) return b->items[i];
  return b->view->data + std::size_t(i) * b->view->element_size;
}

bool browse_is_list(const BrowseWindow* b) {
  return (b->options & LIST_MODES) != 0;
}

// Returns 0 or an error code. The error returns free nothing; what was allocated by then stays in
// b for browse_close.
int browse_open(Screen* screen, BrowseWindow* b) {
  b->view = static_cast<FieldView*>(mem_alloc(sizeof(FieldView)));
  if (b->view == nullptr) return BROWSE_NO_MEMORY;
  make_field_view(screen, *b->view, *b->window);
  FieldView& v = *b->view;
  if (v.level == 0) return BROWSE_BAD_WINDOW;
  if (b->items != nullptr) {
    if (v.element_size != 1 || v.occurrences != 1) return BROWSE_BAD_WINDOW;
  } else {
    b->item_count = static_cast<std::int16_t>(v.occurrences);
  }
  if (b->item_count < 0) b->item_count = 0;
  settle_options(b);
  bool text_cursor = (b->more_options & MORE_TEXT_CURSOR) != 0;
  if (!text_cursor) {
    std::size_t n = strnlen(b->mark_text, sizeof b->mark_text);
    if (n > 7) return BROWSE_MARK_TOO_LONG;
    b->mark_length = static_cast<std::int16_t>(n);
    // The unmark text is cut or padded with blanks to the length of the mark, so both cover the
    // same number of cells.
    std::size_t u = strnlen(b->unmark_text, n);
    std::memset(b->unmark_text + u, ' ', n - u);
    std::memset(b->unmark_text + n, 0, sizeof b->unmark_text - n);
  }
  place_bars(b);
  int count = b->item_count;
  bool hot = (b->options & BROWSE_HOTKEYS) != 0;
  if (count > 0) {
    if (!allocate(b->lengths, count) || !allocate(b->item_flags, count)) return BROWSE_NO_MEMORY;
    if ((text_cursor || hot) &&
        (!allocate(b->hot_keys, count) || !allocate(b->hot_positions, count)))
      return BROWSE_NO_MEMORY;
  }
  int longest = 0;
  int i = 0;
  for (; i < count; ++i) {
    const char* item = b->items != nullptr ? b->items[i] : browse_item(b, i);
    // A null pointer ends the list early, and found then counts only the items before it.
    if (item == nullptr) break;
    int length;
    if (b->items != nullptr) {
      length = static_cast<int>(std::strlen(item));
    } else {
      // The vertical bar takes the last column, so place_bars has to run before this: element_size
      // 21 with a terminator and a bar gives 19.
      length = v.element_size - ((v.flags & NO_TERMINATOR) ? 0 : 1) - b->has_vbar;
    }
    length = std::clamp(length, 0, 255);
    b->lengths[i] = static_cast<std::uint8_t>(length);
    longest = std::max(longest, length);
    if (text_cursor) {
      b->hot_positions[i] = static_cast<std::uint8_t>(std::min(length + 1, 255));
    } else if (std::strncmp(item, b->mark_text, std::size_t(b->mark_length)) == 0) {
      b->item_flags[i] |= ITEM_MARKED_AT_OPEN | ITEM_MARKED;
    }
    if (hot) {
      b->hot_positions[i] = HOT_NONE;
      for (int p = 0; i >= b->header_rows && p < length; ++p) {
        auto c = static_cast<std::uint8_t>(item[p]);
        // The first upper case character is the hot key, stored in the high byte like the
        // character keys: X in eXit gives position 1 and key 0x5800.
        if (is_upper_char(screen, c)) {
          b->hot_positions[i] = static_cast<std::uint8_t>(p);
          b->hot_keys[i] = static_cast<std::uint16_t>(c << 8);
          break;
        }
      }
    }
  }
  b->found = static_cast<std::int16_t>(i);
  b->longest = static_cast<std::int16_t>(longest);
  b->h_offset = 0;
  b->current = 0;
  b->column = -1;
  return 0;
}

void browse_close(BrowseWindow* b) {
  mem_free(b->view);
  mem_free(b->lengths);
  mem_free(b->item_flags);
  mem_free(b->hot_keys);
  mem_free(b->hot_positions);
  b->view = nullptr;
  b->lengths = b->item_flags = b->hot_positions = nullptr;
  b->hot_keys = nullptr;
}

void browse_free_rows(BrowseWindow* b) {
  int rows = b->view->height - b->has_hbar;
  if (b->found <= rows) {  // every item fits
    b->free_above = b->free_below = 0;
    return;
  }
  // These are the rows before the first item and after the last. With 9 rows, 20 items and
  // cursor_row 4, current 1 leaves 3 free above, and current 18 leaves 9 - (20 - 18 + 4) = 3 free
  // below.
  b->free_above = static_cast<std::int16_t>(std::max(0, b->cursor_row - b->current));
  b->free_below =
      static_cast<std::int16_t>(std::max(0, rows - (b->found - b->current + b->cursor_row)));
}

void browse_split_track(int track, int thumb, int before, bool at_end, std::int16_t& out_before,
                        std::int16_t& out_thumb, std::int16_t& out_after) {
  thumb = std::clamp(thumb, 1, std::max(1, track));
  before = std::max(0, before);
  int after = track - before - thumb;
  // A thumb that would run past the end is pushed back, so the three parts still add up to track:
  // track 10, thumb 4 and before 8 give before 6 and after 0.
  if (after < 0) {
    after = 0;
    before = track - thumb;
  }
  // Division rounds down and can leave one cell behind the thumb at the end of the list. It goes
  // to before, or to the thumb if that starts at the top: track 10, thumb 3 and before 6 become
  // before 7 and after 0.
  if (at_end && after == 1) {
    after = 0;
    if (before > 0)
      ++before;
    else
      ++thumb;
  }
  out_before = static_cast<std::int16_t>(before);
  out_thumb = static_cast<std::int16_t>(thumb);
  out_after = static_cast<std::int16_t>(after);
}

void browse_vbar_geometry(BrowseWindow* b) {
  int h = b->view->height - b->has_hbar - b->header_rows;
  int track = h - 2;
  int n = b->found - b->header_rows;
  if (track < 1) track = 1;
  if (n < 1) {
    b->vbar_before = b->vbar_after = 0;
    b->vbar_thumb = static_cast<std::int16_t>(track);
    return;
  }
  // h still counts the two arrow cells, track does not. With h 12, 40 items, current 20,
  // cursor_row 5 and no free rows, thumb is 12 * 10 / 40 = 3 and before is 15 * 10 / 40 = 3, which
  // leaves 4 after.
  std::int32_t thumb = std::int32_t(h - b->free_above - b->free_below) * track / n;
  std::int32_t before = std::int32_t(b->current - b->cursor_row + b->header_rows) * track / n;
  browse_split_track(track, thumb, before, b->current == b->last, b->vbar_before, b->vbar_thumb,
                     b->vbar_after);
}

void browse_hbar_geometry(BrowseWindow* b) {
  int visible = b->view->width - b->has_vbar - b->fixed_columns;
  int track = visible - 2;
  int range = b->longest - b->fixed_columns;
  if (track < 1) track = 1;
  if (range < 1) {
    b->hbar_before = b->hbar_after = 0;
    b->hbar_thumb = static_cast<std::int16_t>(track);
    return;
  }
  // Kept in 16 bits, as the original arithmetic was.
  auto thumb = static_cast<std::int16_t>(static_cast<std::int16_t>(visible * track) / range);
  auto before = static_cast<std::int16_t>(static_cast<std::int16_t>(b->h_offset * track) / range);
  // This is the limit scroll_right uses, so the bar counts as at its end exactly when no further
  // scrolling is possible.
  bool at_end = b->h_offset >= b->longest - b->view->width + b->has_vbar;
  browse_split_track(track, thumb, before, at_end, b->hbar_before, b->hbar_thumb, b->hbar_after);
}

// Header rows show the first items whatever the scrolling. Below them, current 10 on row 4 puts
// item 8 on row 2. The result is -1 for a blank row, and also where a header item would appear a
// second time.
int browse_row_item(const BrowseWindow* b, int r) {
  if (r < b->header_rows) return r < b->found ? r : -1;
  int i = r + b->current - b->cursor_row;
  return i >= b->header_rows && i < b->found ? i : -1;
}

// The first match wins, so a disabled item looks disabled even when it is current or highlighted.
// The index has to be that of a real item, not -1.
int browse_row_attribute(const BrowseWindow* b, int i) {
  if (i < b->header_rows) return b->attr_header;
  std::uint8_t f = b->item_flags[i];
  if (f & ITEM_DISABLED) return b->attr_disabled;
  if (i == b->current && (b->options & BROWSE_SHOW_CURRENT)) return b->attr_current;
  if ((f & ITEM_HIGHLIGHTED) && i <= b->last) return b->attr_marked;
  return b->view->highlight;
}

void browse_draw_row(Screen* screen, BrowseWindow* b, int r, bool marks_only, bool no_cursor_call) {
  const FieldView& v = *b->view;
  int i = browse_row_item(b, r);
  bool header = r < b->header_rows;
  int fixed = b->fixed_columns;
  int row_width = v.width - (!header && b->has_vbar ? 1 : 0);
  int room = std::max(0, row_width - fixed);
  int y = v.row + r;
  const char* text = i >= 0 ? browse_item(b, i) : nullptr;
  int length = i >= 0 ? b->lengths[i] : 0;
  select_attribute(screen, i >= 0 ? browse_row_attribute(b, i) : v.highlight);
  set_cursor(screen, v.column + fixed, y, false);
  int count = 0;
  if (i >= 0) {
    int end = marks_only ? std::min<int>(b->mark_length, length) : length;
    // An item scrolled out to the left gives a negative count, which the clamp turns into 0:
    // length 8, offset 5 and 4 fixed columns give -1.
    count = std::clamp(end - b->h_offset - fixed, 0, room);
    if (count > 0) put_text(screen, text + b->h_offset + fixed, count);
  }
  if (!marks_only && room - count > 0)
    put_repeat(screen, static_cast<std::uint8_t>(v.fill), room - count);
  if (fixed > 0) {
    bool current_row = i >= 0 && i == b->current && browse_is_list(b);
    select_attribute(screen, header || current_row ? b->attr_current : b->attr_header);
    set_cursor(screen, v.column, y, false);
    int shown = std::min(length, fixed);
    if (shown > 0) put_text(screen, text, shown);
    if (fixed - shown > 0) put_repeat(screen, ' ', fixed - shown);
  }
  if ((b->options & BROWSE_HOTKEYS) && !header && i >= 0 && !(b->item_flags[i] & ITEM_DISABLED)) {
    // The letter is painted last, over the text, and only if it is on the screen: in the fixed
    // columns, which do not scroll, or inside the part just drawn.
    int p = b->hot_positions[i];
    int column = -1;
    if (p != HOT_NONE && p < fixed)
      column = v.column + p;
    else if (p != HOT_NONE && p >= b->h_offset + fixed && p < b->h_offset + fixed + count)
      column = v.column + p - b->h_offset;
    if (column >= 0) {
      select_attribute(screen, b->attr_marked);
      set_cursor(screen, column, y, false);
      put_char(screen, static_cast<std::uint8_t>(text[p]));
    }
  }
  if (!no_cursor_call) hide_cursor(screen);
}

void browse_redraw(Screen* screen, BrowseWindow* b) {
  const FieldView& v = *b->view;
  std::uint16_t mask = screen->display_update_mask;
  // Clearing REFRESH_STRING holds back that update while the parts are drawn; one refresh after
  // the last row covers the whole window.
  screen->display_update_mask = static_cast<std::uint16_t>(mask & ~REFRESH_STRING);
  if (b->has_hbar) {
    browse_hbar_geometry(b);
    if (b->fixed_columns > 0) {
      select_attribute(screen, b->attr_header);
      set_cursor(screen, v.column, b->hbar_y[0], false);
      put_repeat(screen, static_cast<std::uint8_t>(v.fill), b->fixed_columns);
    }
    select_attribute(screen, b->attr_bars);
    draw_scroll_bar(screen, 1, b->hbar_x[0], b->hbar_y[0], b->hbar_before, b->hbar_thumb,
                    b->hbar_after);
  }
  if (b->has_vbar) {
    browse_vbar_geometry(b);
    select_attribute(screen, b->attr_bars);
    draw_scroll_bar(screen, 0, b->vbar_x[0], b->vbar_y[0], b->vbar_before, b->vbar_thumb,
                    b->vbar_after);
  }
  for (int r = 0; r < v.height - b->has_hbar; ++r) browse_draw_row(screen, b, r, false, true);
  screen->display_update_mask = mask;
  hide_cursor(screen);
  keep_cursor_visible(screen);
  screen_refresh(screen, REFRESH_FIELD);
}

int browse_hit_test(BrowseWindow* b, int column, int row) {
  const FieldView& v = *b->view;
  if (b->has_vbar && column == b->vbar_x[0]) {
    if (row == b->vbar_y[0]) return HIT_UP_ARROW;
    if (row == b->vbar_y[1]) return HIT_DOWN_ARROW;
  }
  if (b->has_hbar && row == b->hbar_y[0]) {
    if (column == b->hbar_x[0]) return HIT_LEFT_ARROW;
    if (column == b->hbar_x[1]) return HIT_RIGHT_ARROW;
  }
  if (column < v.column || column >= v.column + v.width || row < v.row || row >= v.row + v.height)
    return HIT_OUTSIDE;
  if (row < v.row + b->header_rows) return HIT_HEADER;
  if (b->has_vbar && column == b->vbar_x[0] && row > b->vbar_y[0] && row < b->vbar_y[1]) {
    // Counted from 1 at the first cell after the arrow, as track_click expects: an arrow on row 5
    // and a click on row 9 give 4.
    b->vbar_click = static_cast<std::int16_t>(row - b->vbar_y[0]);
    return HIT_VBAR_TRACK;
  }
  if (b->has_hbar && row == b->hbar_y[0] && column > b->hbar_x[0] && column < b->hbar_x[1]) {
    b->hbar_click = static_cast<std::int16_t>(column - b->hbar_x[0]);
    return HIT_HBAR_TRACK;
  }
  if (browse_is_list(b) && row < v.row + v.height - b->has_hbar) {
    int i = browse_row_item(b, row - v.row);
    // A blank row gives -1 and fails the first test, and a disabled item is refused as well, so
    // both end as HIT_NOTHING.
    if (i >= b->header_rows && i <= b->last && !(b->item_flags[i] & ITEM_DISABLED)) return i;
  }
  return HIT_NOTHING;
}

}  // namespace vantrel
