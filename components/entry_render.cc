// Drawing the field during entry.
#include "components/entry_render.h"

#include "components/field_entry.h"
#include "fieldvalue/key_filters.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

// Clamps local copies only, since the view's cursor may rightly stand one past the last column:
// with width 10, cursor_column 10 shows at column 9.
void EntryRenderer::place_cursor() const {
  select_attribute(screen, attribute());
  int column = view.cursor_column;
  if (column >= view.width) column = view.width - 1;
  if (column < 0) column = 0;
  int row = view.cursor_row;
  if (row >= view.height) row = view.height - 1;
  if (row < 0) row = 0;
  set_cursor(screen, view.column + column, view.row + row, true);
}

// Neither selects an attribute nor refreshes, so callers do the first before and the second after.
void EntryRenderer::show_span(int k, int from, int count) const {
  if (count <= 0) return;
  set_cursor(screen, view.column + from, view.row + k, false);
  // A hidden value is tested first, so it shows as fill even for a secret field.
  if ((view.flags & ENTRY) && !(view.flags & SHOW_VALUE)) {
    put_repeat(screen, static_cast<std::uint8_t>(view.fill), count);
  } else if (type == ENTRY_TYPE_SECRET) {
    put_repeat(screen, '*', count);
  } else {
    put_text(screen, view_line_text(view, k) + from, count);
  }
}

void EntryRenderer::draw_rows() {
  int from = (view.mode & ENTRY_REDRAW_ALL) ? 0 : view.cursor_row;
  if (from < 0) from = 0;
  // The request holds for one drawing; the next call starts at the cursor row again.
  view.mode &= static_cast<std::uint16_t>(~ENTRY_REDRAW_ALL);
  for (int k = from; k < view.height; ++k) {
    const bool row_highlight = view.row_highlight != 0 && view.row_highlight_row == k;
    select_attribute(screen, row_highlight ? view.row_highlight : attribute());
    show_span(k, 0, view.width);
    // The row highlight is used up once drawn, so the next drawing gives the row the field's
    // attribute.
    if (row_highlight) view.row_highlight = 0;
  }
  screen_refresh(screen, REFRESH_FIELD);
  place_cursor();
}

void EntryRenderer::draw_all_rows() {
  view.mode |= ENTRY_REDRAW_ALL;
  draw_rows();
}

// The cursor row can be -1 or height while entry is moving to another row.
void EntryRenderer::draw_line() {
  if (view.cursor_row < 0 || view.cursor_row >= view.height) return;
  select_attribute(screen, attribute());
  show_span(view.cursor_row, 0, view.width);
  screen_refresh(screen, REFRESH_FIELD);
  place_cursor();
}

// Leaves the screen cursor where writing ended; type_character then places it through move_to. It
// must also test shows_value first, as the overwrite branch does not.
void EntryRenderer::draw_typed(const Damage& damage, bool insert) {
  if (damage.empty()) return;
  select_attribute(screen, attribute());
  // Damage counts from the line start, so position 12 at scroll_column 5 is box column 7.
  const int column = damage.from - view.scroll_column;
  if (insert) {
    show_span(view.cursor_row, column, view.width - column);
  } else {
    set_cursor(screen, view.column + column, view.row + view.cursor_row, false);
    // Draws shown_char rather than the stored byte, as the key filter can change the two
    // separately.
    put_char(screen, static_cast<std::uint8_t>(type == ENTRY_TYPE_SECRET ? '*' : view.shown_char));
  }
  screen_refresh(screen, REFRESH_FIELD);
}

}  // namespace vantrel
