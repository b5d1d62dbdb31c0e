/// @file
/// The one error model of the library: every failure is thrown as vantrel::Error, a
/// std::system_error whose code is in the vantrel category, naming the file and the cause
/// and keeping the errno seen at the failure.
#pragma once

#include <string>
#include <system_error>

namespace vantrel {
inline namespace v1 {

/// What went wrong. The values are stable; 0 is never used.
enum class errc {
  cannot_open = 1,   ///< the file cannot be opened (errno says why)
  read_failed,       ///< the file ends early or cannot be read
  damaged,           ///< the file's contents are not a valid panel or index
  too_large,         ///< the panel is larger than the format can hold
  no_memory,         ///< out of memory
  not_in_index,      ///< the multiple file's index has no panel of that name
  no_index_file,     ///< the index file cannot be opened or read
  no_multiple_file,  ///< the multiple file cannot be opened
  bad_name,          ///< a file name the system does not accept
  cannot_create,     ///< the new file cannot be created (errno says why)
  write_failed,      ///< the file could not be written; the old file is unchanged
  no_such_field,     ///< no field of that number
  value_too_long,    ///< the value does not fit the field
  not_cp437,         ///< the text holds a character code page 437 does not have
  no_terminal,       ///< no terminal that can show screens
  start_failed,      ///< the screen run time could not start
  session_active,    ///< a terminal session is open already
  draw_failed,       ///< a window could not be drawn
};

/// The category of vantrel::errc codes ("vantrel").
const std::error_category& error_category() noexcept;

/// An error code of the vantrel category.
std::error_code make_error_code(errc e) noexcept;

/// The exception every failing call throws. code() is the vantrel::errc; what() reads
/// "<file>: <what went wrong>[: <the system's reason>]".
class Error : public std::system_error {
 public:
  /// @param e what went wrong
  /// @param file the file it concerns (may be empty)
  /// @param saved_errno errno at the failure, 0 when the system gave no reason
  Error(errc e, std::string file, int saved_errno = 0);

  /// The file the failure concerns, as the caller named it (or as found on disk).
  const std::string& file() const noexcept { return file_; }
  /// errno at the failure, or 0.
  int saved_errno() const noexcept { return saved_errno_; }
  /// The system's reason as an error code of the generic category (empty when none).
  std::error_code cause() const noexcept {
    return saved_errno_ != 0 ? std::error_code(saved_errno_, std::generic_category())
                             : std::error_code();
  }
  /// "<file>: <what went wrong>[: <the system's reason>]".
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  std::string file_;
  int saved_errno_;
};

}  // namespace v1
}  // namespace vantrel

/// @cond
template <>
struct std::is_error_code_enum<vantrel::errc> : std::true_type {};
/// @endcond
