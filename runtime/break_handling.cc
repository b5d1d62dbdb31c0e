#include "runtime/break_handling.h"

#include <signal.h>

#include <cstdint>

#include "platform/break_checking.h"

namespace vantrel {

namespace {

std::uint8_t saved_checking = 1;
bool action_saved = false;
struct sigaction saved_action;

}  // namespace

// There is no BIOS Ctrl-Break vector to point at an IRET here: ignoring SIGINT is what
// makes Ctrl-Break and Ctrl+C do nothing.
void break_disable() {
  saved_checking = break_checking();
  set_break_checking(0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  action_saved = sigaction(SIGINT, &ignore, &saved_action) == 0;
}

void break_restore() {
  set_break_checking(saved_checking);
  if (action_saved) {
    sigaction(SIGINT, &saved_action, nullptr);
  } else {
    signal(SIGINT, SIG_DFL);
  }
}

}  // namespace vantrel
