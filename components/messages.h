// The message row of a screen: showing a message (after the screen's prefix) and removing
// the help line or help box shown over it.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

// Shows text in the message row, after the prefix held in the work line and ": " when
// that is not empty. A text too wide for the screen is shown from its first '['. Without
// text the current message is shown again. 0.
int show_message(Screen* screen, const char* text);

// Removes what the mask names of what is shown: 01h a help line (the message comes back),
// 02h a help box (what lay under it comes back). 1 when something was removed, else 0.
int clear_messages(Screen* screen, std::uint16_t mask);

}  // namespace vantrel
