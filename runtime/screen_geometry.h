// The root screen's size following the terminal's, and the view kept over an area of the
// screen buffer (a form larger than the terminal scrolls under it).
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

constexpr int GEOMETRY_UNCHANGED = 0;
constexpr int GEOMETRY_CHANGED = 1;
constexpr int GEOMETRY_NO_MEMORY = -1;

// Gives the root screen the terminal's size as its screen size and view, and a buffer at
// least least_columns x least_rows (and never smaller than the screen). When anything
// changed, the buffer is made anew and cleared as screen_resize makes it (the caller draws
// again) and the view keeps its origin as far as it still fits. A terminal of unknown size
// keeps the screen's size.
int screen_fit_terminal(Screen* screen, int least_columns, int least_rows);

// Moves the view as little as it can so that the buffer area from (first_column, first_row)
// to (last_column, last_row) is visible; an area larger than the view shows its top-left
// part. A move refreshes the whole view.
void keep_area_visible(Screen* screen, int first_column, int first_row, int last_column,
                       int last_row);

}  // namespace vantrel
