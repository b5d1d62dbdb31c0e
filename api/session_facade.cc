// Session: the root screen of the run time on the terminal, opened and closed by scope.
#include <atomic>
#include <utility>

#include "api/core.h"
#include "api/session_internals.h"
#include "platform/code_page.h"
#include "platform/terminal.h"
#include "platform/terminal_curses.h"
#include "vantrel/error.h"
#include "vantrel/text.h"

namespace vantrel {
inline namespace v1 {

namespace {
std::atomic<bool> session_open{false};
}  // namespace

Session::Session() : impl_(std::make_unique<Impl>()) {
  if (session_open.exchange(true)) throw Error(errc::session_active, "");
  // A program (or a test) that chose a terminal backend keeps it; setting it again
  // forgets an earlier session's failure to take the terminal, so that this one tries anew.
  if (terminal_backend() == nullptr)
    terminal_use_curses();
  else
    terminal_set_backend(terminal_backend());
  // The run time allows one root per program; a session may follow an earlier one.
  first_screen = 1;
  Screen* screen = nullptr;
  const int code = screen_open(&screen, nullptr, START_ITEM_MAP | START_RETURN_FAILURE);
  if (code != 0) {
    screen_close(&screen);
    session_open = false;
    throw Error(code == OPEN_NO_TERMINAL ? errc::no_terminal : errc::start_failed, "/dev/tty");
  }
  screen->option_flags |= OPTION_ALTERNATE_KEYS;   // F1 asks for help
  screen->message_row = screen->virtual_last_row;  // messages and help lines at the bottom
  // With a mouse, the right button reports too: it cancels a form.
  if (screen->input != nullptr && screen->input->mouse_event_mask != 0)
    screen->input->mouse_event_mask |= MOUSE_REPORT_RIGHT;
  impl_->screen = screen;
}

Session::~Session() {
  screen_close(&impl_->screen);
  session_open = false;
}

int Session::width() const noexcept {
  return impl_->screen->virtual_last_column + 1;
}
int Session::height() const noexcept {
  return impl_->screen->virtual_last_row + 1;
}

void Session::show_message(std::string_view utf8) {
  const std::string text = shown_cp437(utf8);
  vantrel::show_message(impl_->screen, text.c_str());
  screen_refresh(impl_->screen, REFRESH_STRING);
}

KeyHookFilter::KeyHookFilter(Screen* screen, const KeyHook& hook, std::uint16_t finish_code,
                             std::uint16_t cancel_code)
    : screen_(screen), hook_(hook), finish_code_(finish_code), cancel_code_(cancel_code) {
  if (screen_->input == nullptr) return;
  chained_ = screen_->input->event_filter;
  chained_context_ = screen_->input->event_filter_context;
  screen_->input->event_filter = filter;
  screen_->input->event_filter_context = this;
}

KeyHookFilter::~KeyHookFilter() {
  if (screen_->input == nullptr) return;
  screen_->input->event_filter = chained_;
  screen_->input->event_filter_context = chained_context_;
}

void KeyHookFilter::rethrow() {
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

int KeyHookFilter::filter(Screen* screen, std::uint16_t* code, void* context) {
  auto& self = *static_cast<KeyHookFilter*>(context);
  if (self.chained_ != nullptr && self.chained_(screen, code, self.chained_context_) != 0) return 1;
  if (self.error_) {
    *code = self.cancel_code_;  // the run is ending: every event asks it to
    return 0;
  }
  try {
    if (self.before_hook) self.before_hook();
    if (!self.hook_) return 0;
    switch (self.hook_(Key(*code))) {
      case KeyAnswer::pass:
        return 0;
      case KeyAnswer::consume:
        return 1;
      case KeyAnswer::finish:
        *code = self.finish_code_;
        return 0;
      case KeyAnswer::cancel:
        *code = self.cancel_code_;
        return 0;
    }
  } catch (...) {
    self.error_ = std::current_exception();
    *code = self.cancel_code_;
  }
  return 0;
}

std::string shown_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    at += static_cast<std::size_t>(
        utf8_decode(utf8.data() + at, static_cast<int>(utf8.size() - at), &c));
    const int code = unicode_to_cp437(c);
    out += code > 0 ? static_cast<char>(code) : '?';
  }
  return out;
}

}  // namespace v1
}  // namespace vantrel
