// The terminal backend for real terminals: ncursesw on /dev/tty for output, the terminal's
// own input decoded into BIOS key words by the key strings of its terminfo description.
#pragma once

#include "platform/terminal.h"

namespace vantrel {

// Makes the curses backend the current one. Nothing is written to the terminal until
// something is to be shown; programs that never show anything need no terminal.
void terminal_use_curses();

}  // namespace vantrel
