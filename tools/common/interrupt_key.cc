#include "tools/common/interrupt_key.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal.h"
#include "runtime/input.h"

namespace vantrel {

namespace {

// Ctrl-C as read_function_key delivers it: a character with no binding.
constexpr std::uint16_t CTRL_C_CODE = 0x03 << 8;
constexpr int STATUS_INTERRUPTED = 128 + SIGINT;

EventFilter chained = nullptr;
void* chained_context = nullptr;

[[noreturn]] void end_interrupted() {
  terminal_give_back();
  // Killed by the signal, so that a shell loop around the tool stops as it would for any
  // interrupted program.
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  std::_Exit(STATUS_INTERRUPTED);
}

int interrupt_filter(Screen* screen, std::uint16_t* code, void*) {
  if (*code == CTRL_C_CODE) end_interrupted();
  return chained != nullptr ? chained(screen, code, chained_context) : 0;
}

}  // namespace

void end_on_interrupt_key(Screen* screen) {
  if (screen->input == nullptr || screen->input->event_filter == interrupt_filter) return;
  chained = screen->input->event_filter;
  chained_context = screen->input->event_filter_context;
  screen->input->event_filter = interrupt_filter;
  screen->input->event_filter_context = nullptr;
}

}  // namespace vantrel
