// A buffered byte output channel to the standard error handle.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr int OUTPUT_BUFFER_SIZE = 2048;

void output_byte(std::uint8_t c);
// text: a length byte followed by that many bytes.
void output_text(const std::uint8_t* text);
void output_flush();

}  // namespace vantrel
