// formfill's view of its form: a screen buffer as large as the form (and the terminal), a
// view over it that follows the field being entered, and the form laid out again when the
// terminal changes its size.
#pragma once

#include "panelfile/panel.h"
#include "runtime/screen_record.h"

namespace formfill {

struct FormSize {
  int columns;
  int rows;  // the message row below the fields included
};

// What the fields of levels 0 to `level` cover, borders included, and the message row.
FormSize form_size(vantrel::Screen* screen, const vantrel::Panel& panel, int level);

// Sizes the screen for the form in the terminal as it is now: the buffer holds the whole
// form, the view is the terminal, messages go to the buffer's last row (shown on the
// terminal's last row when the form is larger than the terminal). False when out of memory. After a
// change the buffer is empty: the form is to be drawn.
bool fit_form(vantrel::Screen* screen, const vantrel::Panel& panel, int level);

// Draws the prepared values of levels 0 to `level`, one level over the other, with field
// numbers in the item map for the mouse; the visible level range is then the entry level.
void draw_form(vantrel::Screen* screen, vantrel::Panel& panel, int level);

// Moves the view to show the field with its border.
void show_field_area(vantrel::Screen* screen, const vantrel::PanelField& field);

// After a size change: the screen fitted again, the form and the message line drawn again.
void lay_out_again(vantrel::Screen* screen, vantrel::Panel& panel);

}  // namespace formfill
