// Code page 437, the PC character set, against Unicode.
#pragma once

#include <cstdint>

namespace vantrel {

// The Unicode character each code shows as (code 0 shows as a blank).
extern const char16_t cp437_to_unicode[256];

// The code of a Unicode character, or -1 when code page 437 has none.
int unicode_to_cp437(char32_t c);

// Decodes one UTF-8 character from text (length bytes available). Returns the number of
// bytes used (at least 1 when length > 0) and the character in *c (U+FFFD when malformed).
int utf8_decode(const char* text, int length, char32_t* c);

// Encodes a character as UTF-8 into out (4 bytes at most); returns the byte count.
int utf8_encode(char32_t c, char* out);

}  // namespace vantrel
