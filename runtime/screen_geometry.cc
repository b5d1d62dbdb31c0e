#include "runtime/screen_geometry.h"

#include <algorithm>

#include "platform/terminal.h"
#include "platform/video.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_resize.h"

namespace vantrel {

namespace {

// The largest position a screen record holds.
constexpr int LARGEST = 255;

std::int16_t last_of(int count) {
  return static_cast<std::int16_t>(std::clamp(count, 1, LARGEST + 1) - 1);
}

// The view origin brought back inside the buffer, and the offsets that follow from it.
void settle_view(Screen* s) {
  s->view_origin_column = static_cast<std::int16_t>(std::clamp<int>(
      s->view_origin_column, 0, std::max(0, s->virtual_last_column - s->view_last_column)));
  // A pinned message row is never in the view as well.
  const int below = s->message_row_pinned != 0 && s->message_row == s->virtual_last_row ? 1 : 0;
  s->view_origin_row = static_cast<std::int16_t>(std::clamp<int>(
      s->view_origin_row, 0, std::max(0, s->virtual_last_row - below - s->view_last_row)));
  s->column_offset = static_cast<std::int16_t>(s->view_origin_column - s->view_position_column);
  s->row_offset = static_cast<std::int16_t>(s->view_origin_row - s->view_position_row);
}

}  // namespace

int screen_fit_terminal(Screen* screen, int least_columns, int least_rows) {
  int columns = screen->screen_last_column + 1;
  int rows = screen->screen_last_row + 1;
  if (terminal_size(&columns, &rows)) {
    columns = std::min(columns, VIDEO_MAX_COLUMNS);
    rows = std::min(rows, VIDEO_MAX_ROWS);
  }
  const std::int16_t screen_column = last_of(columns);
  const std::int16_t screen_row = last_of(rows);
  const std::int16_t virtual_column = last_of(std::max(columns, least_columns));
  const std::int16_t virtual_row = last_of(std::max(rows, least_rows));
  const bool same = screen_column == screen->screen_last_column &&
                    screen_row == screen->screen_last_row &&
                    virtual_column == screen->virtual_last_column &&
                    virtual_row == screen->virtual_last_row && screen->cells != nullptr;
  if (same) return GEOMETRY_UNCHANGED;

  // A new cleared buffer of the virtual size (and no save areas), then the screen and the
  // view of the terminal's size over it, the origin kept as far as it fits.
  const std::int16_t origin_column = screen->view_origin_column;
  const std::int16_t origin_row = screen->view_origin_row;
  if (screen_resize(screen, virtual_column + 1, virtual_row + 1) != 0) return GEOMETRY_NO_MEMORY;
  screen->screen_last_column = screen_column;
  screen->screen_last_row = screen_row;
  screen->view_last_column = std::min(screen_column, virtual_column);
  screen->view_last_row = std::min(screen_row, virtual_row);
  video_set_text_size(screen_column + 1, screen_row + 1);
  screen->view_origin_column = origin_column;
  screen->view_origin_row = origin_row;
  settle_view(screen);
  return GEOMETRY_CHANGED;
}

void keep_area_visible(Screen* screen, int first_column, int first_row, int last_column,
                       int last_row) {
  auto fit = [](int origin, int size, int first, int last) {
    if (last > origin + size) origin = last - size;
    if (first < origin) origin = first;
    return origin;
  };
  const int column =
      fit(screen->view_origin_column, screen->view_last_column, first_column, last_column);
  const int row = fit(screen->view_origin_row, screen->view_last_row, first_row, last_row);
  const std::int16_t old_column = screen->view_origin_column;
  const std::int16_t old_row = screen->view_origin_row;
  screen->view_origin_column = static_cast<std::int16_t>(column);
  screen->view_origin_row = static_cast<std::int16_t>(row);
  settle_view(screen);
  if (screen->view_origin_column != old_column || screen->view_origin_row != old_row)
    screen_refresh(screen, REFRESH_ALL_ROWS | REFRESH_VIEW);
}

}  // namespace vantrel
