/// @file
/// A pick list: lines in a framed window, one of which the user chooses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/keys.h"
#include "vantrel/session.h"

namespace vantrel {
inline namespace v1 {

/// Shows lines (UTF-8) in a window centred on the screen; Enter or a double click chooses
/// the current line, Esc cancels.
class PickList {
 public:
  /// The lines to choose from (UTF-8); the session must outlive the list.
  PickList(Session& session, std::vector<std::string> items);

  /// A title in the window's top border.
  PickList& title(std::string utf8);
  /// Called with every key; KeyAnswer::finish chooses the current line.
  PickList& on_key(KeyHook hook);
  /// Called with the line's index whenever the current line changes.
  PickList& on_move(std::function<void(std::size_t line)> hook);

  /// The chosen line's index, or nothing when cancelled. Throws Error(draw_failed) when
  /// the window cannot be shown.
  [[nodiscard]] std::optional<std::size_t> run();

 private:
  Session& session_;
  std::vector<std::string> lines_;
  std::string title_;
  KeyHook on_key_;
  std::function<void(std::size_t)> on_move_;
};

}  // namespace v1
}  // namespace vantrel
