/// @file
/// The terminal session: the screen run time on the program's terminal.
#pragma once

#include <memory>
#include <string_view>

namespace vantrel {
inline namespace v1 {

/// Takes the terminal for showing forms, pick lists and pagers, and gives it back exactly
/// as it was when it goes: at the end of its scope, when an exception passes, and on the
/// signals that end a program (interrupt, terminate, hang-up, quit and the fatal ones).
/// Never ends the program. One session is open at a time.
class Session {
 public:
  /// Starts the run time on the terminal (/dev/tty, whatever the standard streams are).
  /// Throws Error: session_active, no_terminal (none, or one that cannot address the
  /// cursor), start_failed.
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// The screen's width in character cells.
  int width() const noexcept;
  /// The screen's height in character cells.
  int height() const noexcept;

  /// Shows a line of text (UTF-8) on the message line; empty clears it.
  void show_message(std::string_view utf8);

  struct Impl;                              ///< @private
  Impl& impl() noexcept { return *impl_; }  ///< @private

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace v1
}  // namespace vantrel
