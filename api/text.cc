/*
 * Converts text between code page 437 and UTF-8 one character at a time, and gives a key's
 * character as UTF-8. The way back to the code page fails as a whole at the first character it
 * lacks.
 */
#include "vantrel/text.h"

#include "platform/code_page.h"
#include "vantrel/keys.h"

namespace vantrel {
inline namespace v1 {

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  char bytes[4];
  for (char byte : cp437) {
    // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
    const char32_t c = cp437_to_unicode[static_cast<unsigned char>(byte)];
    out.append(bytes, static_cast<std::size_t>(utf8_encode(c, bytes)));
  }
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const int used = utf8_decode(utf8.data() + at, static_cast<int>(utf8.size() - at), &c);
    // U+FFFD stands for a malformed sequence; code page 437 has no such character anyway.
    const int code = unicode_to_cp437(c);
    if (code < 0) return std::nullopt;
    out += static_cast<char>(code);
    at += static_cast<std::size_t>(used);
  }
  return out;
}

std::string Key::text() const {
  if (!is_character()) return {};
  return cp437_to_utf8(std::string(1, static_cast<char>(word_ >> 8)));
}

}  // namespace v1
}  // namespace vantrel
