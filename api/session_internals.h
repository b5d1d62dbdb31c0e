// What the form, pick list and pager facades share: the session's screen, the key hook
// placed in the screen's event filter, and the windows' border titles.
#pragma once

#include <exception>
#include <string>

#include "api/core.h"
#include "vantrel/keys.h"
#include "vantrel/session.h"

namespace vantrel {
inline namespace v1 {

struct Session::Impl {
  Screen* screen = nullptr;
};

// Puts a key hook in front of the screen's event filter for its lifetime. A finish or
// cancel answer turns the event into finish_code or cancel_code. An exception from the
// hook is kept (the event becomes cancel_code, so that the run ends) and rethrown by
// rethrow() once the run time has returned.
class KeyHookFilter {
 public:
  KeyHookFilter(Screen* screen, const KeyHook& hook, std::uint16_t finish_code,
                std::uint16_t cancel_code);
  ~KeyHookFilter();
  KeyHookFilter(const KeyHookFilter&) = delete;
  KeyHookFilter& operator=(const KeyHookFilter&) = delete;

  // Called with each event before the hook; an exception from it is kept as the hook's.
  std::function<void()> before_hook;
  void rethrow();

 private:
  static int filter(Screen* screen, std::uint16_t* code, void* context);
  Screen* screen_;
  const KeyHook& hook_;
  std::uint16_t finish_code_, cancel_code_;
  EventFilter chained_ = nullptr;
  void* chained_context_ = nullptr;
  std::exception_ptr error_;
};

// Code page 437 for a line to show: a character the code page lacks becomes '?'.
std::string shown_cp437(std::string_view utf8);

}  // namespace v1
}  // namespace vantrel
