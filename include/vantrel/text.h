/// @file
/// Panel files hold their texts in code page 437, the PC character set. The library gives
/// and takes UTF-8; these convert between the two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {
inline namespace v1 {

/// UTF-8 for code page 437 bytes: every byte maps to one character (0 becomes a blank).
std::string cp437_to_utf8(std::string_view cp437);

/// Code page 437 bytes for UTF-8 text, or nothing when the text is not valid UTF-8 or holds
/// a character code page 437 does not have.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace v1
}  // namespace vantrel
