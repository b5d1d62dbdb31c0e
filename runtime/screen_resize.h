// A root screen laid out again at a new size, as when the terminal is resized: buffers of
// the new size, cleared, and the display's text size to match.
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

// The terminal's size when it differs from the root screen's and the screen follows the
// terminal (no configured geometry); false when nothing is to change.
bool screen_size_changed(const Screen* root, int* columns, int* rows);

// Lays the root screen out at columns x rows: new cleared buffers, the video text size, no
// save areas (what they hold has no place in the new layout; pop-ups are drawn anew). 0, or
// SCREEN_BUFFER_NO_MEMORY (then the screen has no buffer, as before start-up).
int screen_resize(Screen* root, int columns, int rows);

}  // namespace vantrel
