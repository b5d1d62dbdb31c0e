/// @file
/// Forms: a panel level shown on the terminal and its entry fields entered one after
/// another, with checks, change and key hooks.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/keys.h"
#include "vantrel/panel.h"
#include "vantrel/session.h"

namespace vantrel {
inline namespace v1 {

/// How a form ended.
enum class FormEnd {
  done,       ///< finished (F3, or Enter on the last field) with every check passed
  cancelled,  ///< Esc, F12, the right mouse button or a key hook cancelled it
};

/// One entry field's value at the end of a form.
struct FieldValue {
  int field = 0;                   ///< the field's number
  std::vector<std::string> texts;  ///< each occurrence's value (UTF-8)
  /// The first occurrence's value.
  const std::string& text() const { return texts.front(); }
};

/// The end of a form: how it ended and the values of its entry fields.
struct FormResult {
  FormEnd end = FormEnd::cancelled;  ///< how the form ended
  std::vector<FieldValue> values;    ///< the entry fields of the level, in the panel's order
  /// True when the form was finished.
  bool done() const noexcept { return end == FormEnd::done; }
  /// The value of field `number`; throws Error(no_such_field) when it is not among them.
  const std::string& text(int number) const;
};

/// A check of one field: given its value (UTF-8), nothing to accept it, or a message
/// (UTF-8) to refuse it; the message is shown on the message line and the field is
/// entered again.
using FieldCheck = std::function<std::optional<std::string>(std::string_view value)>;

/// Called after a field's value changed, with its number and new value (UTF-8).
using ChangeHook = std::function<void(int field, std::string_view value)>;

/// A form over a panel. The panel is shown as levels 0 to the entry level; the entry
/// level's entry fields are entered. Entered values are stored into the panel (so that
/// Panel::save writes them) and returned by run().
class Form {
 public:
  /// The session and the panel must outlive the form.
  Form(Session& session, Panel& panel);

  /// The level whose fields are entered (default: the lowest with entry fields).
  Form& level(int level);
  /// Sets a field's value before the form is shown (Panel::set_text).
  Form& prefill(int field, std::string_view utf8);
  /// Checks field `field` when the user leaves it or finishes the form.
  Form& check(int field, FieldCheck check);
  /// Told of every value the user changed, when the field is left.
  Form& on_change(ChangeHook hook);
  /// Sees every key first; KeyAnswer::finish finishes the form, cancel cancels it.
  Form& on_key(KeyHook hook);

  /// Shows the form and runs entry until it is done or cancelled. A form without entry
  /// fields is done at once.
  [[nodiscard]] FormResult run();

 private:
  Session& session_;
  Panel& panel_;
  int level_ = -1;
  std::map<int, FieldCheck> checks_;
  ChangeHook on_change_;
  KeyHook on_key_;
};

}  // namespace v1
}  // namespace vantrel
