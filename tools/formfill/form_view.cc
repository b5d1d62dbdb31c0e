/*
 * Measures the form, sizes the screen buffer to it and draws its levels. fit_form has to come
 * before draw_form, both at the start and in lay_out_again, because the buffer may be empty after
 * a change of size. The entry level is kept in the screen's highest_level between calls.
 */
#include "tools/formfill/form_view.h"

#include <algorithm>

#include "components/messages.h"
#include "runtime/field_view.h"
#include "runtime/panel_display.h"
#include "runtime/screen_geometry.h"

using namespace vantrel;

namespace formfill {

namespace {

// The field's box on the screen, its border included.
struct Area {
  // Counted from 0, with the last column and row inside the box.
  int first_column, first_row, last_column, last_row;
};

Area field_area(Screen* screen, const PanelField& field) {
  FieldView view;
  make_field_view(screen, view, field);
  const int border = (field.flags & BORDER) ? 1 : 0;
  // A bordered field at column 5, 10 wide, covers columns 4 to 15.
  return {view.column - border, view.row - border, view.column + view.width - 1 + border,
          view.row + view.height - 1 + border};
}

}  // namespace

FormSize form_size(Screen* screen, const Panel& panel, int level) {
  FormSize size{1, 1};
  for (int i = 1; i <= panel.field_count && panel.fields[i] != nullptr; ++i) {
    const PanelField& field = *panel.fields[i];
    if (field.level > level) continue;
    const Area area = field_area(screen, field);
    // A last column of 15 needs 16 columns.
    size.columns = std::max(size.columns, area.last_column + 1);
    size.rows = std::max(size.rows, area.last_row + 1);
  }
  ++size.rows;  // the message row
  return size;
}

bool fit_form(Screen* screen, const Panel& panel, int level) {
  const FormSize size = form_size(screen, panel, level);
  if (screen_fit_terminal(screen, size.columns, size.rows) == GEOMETRY_NO_MEMORY) return false;
  screen->message_row = screen->virtual_last_row;  // messages and help lines at the bottom
  // A form larger than the terminal scrolls in the rows above the terminal's last, which
  // always shows the message row.
  const bool larger = screen->virtual_last_row > screen->screen_last_row ||
                      screen->virtual_last_column > screen->screen_last_column;
  screen->message_row_pinned = larger ? 1 : 0;
  // The view gives up one row to the pinned message row: with a last screen row of 23 it ends at
  // 22.
  if (larger) screen->view_last_row = static_cast<std::int16_t>(screen->screen_last_row - 1);
  keep_area_visible(screen, 0, 0, 0, 0);
  return true;
}

void draw_form(Screen* screen, Panel& panel, int level) {
  // Going upwards lets a higher level cover a lower one; each pass narrows the range to a single
  // level.
  for (int shown = 0; shown <= level; ++shown) {
    screen->lowest_level = screen->highest_level = static_cast<std::int16_t>(shown);
    screen->item_map_enable = 1;
    draw_panel_fields(screen, panel, 0, 0);
  }
  screen->lowest_level = screen->highest_level = static_cast<std::int16_t>(level);
}

void show_field_area(Screen* screen, const PanelField& field) {
  const Area area = field_area(screen, field);
  keep_area_visible(screen, area.first_column, area.first_row, area.last_column, area.last_row);
}

void lay_out_again(Screen* screen, Panel& panel) {
  // draw_form left the entry level here, so it need not be passed in.
  const int level = screen->highest_level;
  if (!fit_form(screen, panel, level)) return;
  draw_form(screen, panel, level);
  show_message(screen, nullptr);
}

}  // namespace formfill
