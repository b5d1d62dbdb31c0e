// Upper and lower case through A-Z / a-z and the screen's national case pairs (up to 16
// pairs of lower-case and upper-case byte, ended by a zero byte). Each helper takes a
// character, or a key code with the character in the high byte, and answers in that form.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

constexpr int CASE_PAIR_COUNT = 16;

bool is_upper_char(const Screen* screen, std::uint16_t c);
bool is_lower_char(const Screen* screen, std::uint16_t c);
std::uint16_t to_upper_char(const Screen* screen, std::uint16_t c);
std::uint16_t to_lower_char(const Screen* screen, std::uint16_t c);

}  // namespace vantrel
