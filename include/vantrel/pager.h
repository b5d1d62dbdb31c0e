/// @file
/// A pager: text lines shown full screen in a framed window, scrolled with the keys and
/// the mouse.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vantrel/keys.h"
#include "vantrel/session.h"

namespace vantrel {
inline namespace v1 {

/// Shows lines (UTF-8) until Esc (or a key hook's finish or cancel).
class Pager {
 public:
  /// The lines to show (UTF-8); the session must outlive the pager.
  Pager(Session& session, std::vector<std::string> items);

  /// A title in the window's top border.
  Pager& title(std::string utf8);
  /// Called with every key read.
  Pager& on_key(KeyHook hook);

  /// Shows the lines until the user leaves. Throws Error(draw_failed) when the window
  /// cannot be shown.
  void run();

 private:
  Session& session_;
  std::vector<std::string> lines_;
  std::string title_;
  KeyHook on_key_;
};

}  // namespace v1
}  // namespace vantrel
