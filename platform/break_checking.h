// The DOS Ctrl-Break checking state (function 33h). Checking on means that Ctrl+C on the
// terminal raises SIGINT (the terminal's ISIG flag). The state is kept here and reaches the
// terminal only while the program has taken it over: a program that never shows anything
// never touches the terminal.
#pragma once

#include <cstdint>

namespace vantrel {

// 1 when checking is on, else 0.
std::uint8_t break_checking();

// Switches checking on (nonzero) or off.
void set_break_checking(std::uint8_t on);

}  // namespace vantrel
