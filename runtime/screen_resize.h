// A root screen laid out again at a new size, as when the terminal is resized: buffers of
// the new size, cleared, and the display's text size to match.
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

// Lays the root screen out at columns x rows: new cleared buffers, the video text size, no
// save areas (what they hold has no place in the new layout; pop-ups are drawn anew). 0, or
// SCREEN_BUFFER_NO_MEMORY (then the screen has no buffer, as before start-up).
int screen_resize(Screen* root, int columns, int rows);

}  // namespace vantrel
