/*
 * Turns errc values into standard error codes and exceptions. make_error_code pairs a value with
 * the one shared category, which supplies the fixed text for it; the Error constructor hands that
 * code to std::system_error and also builds a longer message from the file name, the same text and
 * the system's reason. The category must stay a single object, because standard error codes
 * compare equal only when they refer to the same category instance.
 */
#include "vantrel/error.h"

#include <cstring>
#include <string>

namespace vantrel {
inline namespace v1 {

namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "vantrel"; }
  std::string message(int code) const override {
    switch (static_cast<errc>(code)) {
      case errc::cannot_open:
        return "cannot open the file";
      case errc::read_failed:
        return "the file ends early or cannot be read";
      case errc::damaged:
        return "the file is damaged: not a valid panel or index";
      case errc::too_large:
        return "the panel is too large for its format";
      case errc::no_memory:
        return "out of memory";
      case errc::not_in_index:
        return "no panel of that name in the index";
      case errc::no_index_file:
        return "cannot read the index file";
      case errc::no_multiple_file:
        return "cannot open the multiple file";
      case errc::bad_name:
        return "a file name the system does not accept";
      case errc::cannot_create:
        return "cannot create the file";
      case errc::write_failed:
        return "cannot write the file; it is unchanged";
      case errc::no_such_field:
        return "no such field";
      case errc::value_too_long:
        return "the value does not fit the field";
      case errc::not_cp437:
        return "the text holds a character code page 437 does not have";
      case errc::no_terminal:
        return "no terminal that can show screens";
      case errc::start_failed:
        return "the screen run time could not start";
      case errc::session_active:
        return "a terminal session is open already";
      case errc::draw_failed:
        return "the window cannot be drawn";
    }
    // The switch has no default, so a number that matches no case arrives here and is shown as it
    // is.
    return "unknown error " + std::to_string(code);
  }
};

// For "a.pnl", cannot_open and ENOENT this gives "a.pnl: cannot open the file: " followed by the
// system's text; an empty file drops the prefix and a zero errno drops the ending.
std::string describe(errc e, const std::string& file, int saved_errno) {
  std::string text = file.empty() ? std::string() : file + ": ";
  text += error_category().message(static_cast<int>(e));
  if (saved_errno != 0) text += std::string(": ") + std::strerror(saved_errno);
  return text;
}

}  // namespace

const std::error_category& error_category() noexcept {
  static const Category category;
  return category;
}

std::error_code make_error_code(errc e) noexcept {
  return {static_cast<int>(e), error_category()};
}

// describe reads file before it is moved from, so message_ must be declared ahead of file_ in the
// class: members are initialised in declaration order.
Error::Error(errc e, std::string file, int saved_errno)
    : std::system_error(make_error_code(e)),
      message_(describe(e, file, saved_errno)),
      file_(std::move(file)),
      saved_errno_(saved_errno) {}

}  // namespace v1
}  // namespace vantrel
