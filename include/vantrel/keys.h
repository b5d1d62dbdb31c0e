/// @file
/// Keys as the forms, pick lists and pagers see them, and what a key hook answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantrel {
inline namespace v1 {

/// The function keys and mouse events the run time reports, by the key table's codes.
enum class FunctionKey : std::uint8_t {
  none = 0,  ///< a plain character, or a key with no binding
  enter = 1,
  escape = 2,
  backspace = 3,
  left = 4,
  right = 5,
  up = 6,
  down = 7,
  end = 8,
  insert = 9,
  delete_key = 10,
  page_down = 11,
  page_up = 12,
  tab_key = 13,
  help = 14,
  home = 15,
  f1 = 16,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  ctrl_home = 194,
  ctrl_end = 195,
  shift_tab = 237,
  mouse_left_press = 0xFB,
  mouse_right_press = 0xFC,
  mouse_release = 0xFE,
};

/// One key or mouse event: a function key, or a character (code page 437).
class Key {
 public:
  /// From the run time's event word: a function code in the low byte, or a character in
  /// the high byte with a zero low byte.
  constexpr explicit Key(std::uint16_t word) noexcept : word_(word) {}
  /// The event word.
  constexpr std::uint16_t word() const noexcept { return word_; }
  /// True for a character key.
  constexpr bool is_character() const noexcept { return word_ != 0 && (word_ & 0xFF) == 0; }
  /// The function key, or FunctionKey::none for a character.
  constexpr FunctionKey function() const noexcept { return static_cast<FunctionKey>(word_ & 0xFF); }
  /// The character as UTF-8 (empty for a function key).
  std::string text() const;

 private:
  std::uint16_t word_;
};

/// What a key hook decides about a key.
enum class KeyAnswer {
  pass,     ///< the key goes on as usual
  consume,  ///< the key is dropped
  finish,   ///< ends the run as done (a form finishes, a pick list chooses)
  cancel,   ///< ends the run as cancelled
};

/// Called with every key read while a form, pick list or pager runs.
using KeyHook = std::function<KeyAnswer(const Key& key)>;

}  // namespace v1
}  // namespace vantrel
