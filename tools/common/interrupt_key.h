// Ctrl-C in a screen tool that fills in or picks: the run time takes the interrupt signal
// away while its screen is open, so the key is read like any other; this makes it end the
// program as an interrupt would.
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

// From now on Ctrl-C gives the terminal back and ends the program as interrupted by SIGINT
// (status 130 in the shell), printing nothing. The screen's event filter is kept and runs
// for every other event.
void end_on_interrupt_key(Screen* screen);

}  // namespace vantrel
