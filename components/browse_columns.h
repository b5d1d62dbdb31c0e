// Hot-key selection and column editing of a browse window.
#pragma once

#include "components/browse_window.h"

namespace vantrel {

// What browse_run does after hot-key selection.
constexpr int HOT_KEY_NONE = 0;      // no item has the event's key
constexpr int HOT_KEY_DONE = 1;      // handled (moved, toggled); go on
constexpr int HOT_KEY_CHOOSE = 2;    // choose the current item
constexpr int HOT_KEY_CALLBACK = 3;  // hand the event to the callback

int browse_hot_key(Screen* screen, BrowseWindow* browse);

// Scrolls so that the current column is visible. 1 when it had to be cut to fit, else 0.
int browse_show_column(Screen* screen, BrowseWindow* browse);

// Edits the current column, or from a mouse press the column under the mouse. The editor's
// answer, 0 when nothing was edited, a negative after_edit answer, or -1 out of memory.
int browse_edit_column(Screen* screen, BrowseWindow* browse, bool from_mouse);

}  // namespace vantrel
