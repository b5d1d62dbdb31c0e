// The DOS Ctrl-Break checking state (function 33h). Checking on means that Ctrl+C on the
// controlling terminal raises SIGINT (the terminal's ISIG flag); without a controlling
// terminal the state is only remembered.
#pragma once

#include <cstdint>

namespace vantrel {

// 1 when checking is on, else 0.
std::uint8_t break_checking();

// Switches checking on (nonzero) or off.
void set_break_checking(std::uint8_t on);

}  // namespace vantrel
