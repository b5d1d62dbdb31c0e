// Splitting separator-led texts ("|a|b|": the first character is the separator and every
// part ends with it) and reading decimal numbers from the parts.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr int TEXT_SPLIT_MAX_PARTS = 32;

struct TextSplit {
  const char* source;
  char* buffer;
  // 0: text_split allocates source length + 1; release with text_split_release
  std::uint16_t buffer_size;
  std::int16_t count;
  char* parts[TEXT_SPLIT_MAX_PARTS];
};

// Splits split.source into split.buffer. Returns the part count, or -1 when the buffer
// cannot be allocated.
int text_split(TextSplit& split);

// Part k of a split, or "" beyond the count (callers treat missing parts as empty).
const char* text_split_part(const TextSplit& split, int k);

// Releases the buffer that text_split allocated for a split whose buffer_size was 0.
void text_split_release(TextSplit& split);

// Reads a decimal number (16-bit arithmetic, '-' anywhere negates). Returns 1 with the value
// stored (an empty or all-blank part leaves it unchanged), or 0 for any other character.
int parse_int_field(const char* part, std::int16_t& value);

// One part of a separator-led text, in place: the bytes [begin, end).
struct TextSpan {
  const char* begin;
  const char* end;
};

// Finds the first parts of text as text_split would split them, without copying: stores
// up to wanted (at most TEXT_SPLIT_MAX_PARTS) spans and returns how many were stored.
int text_split_spans(const char* text, TextSpan* spans, int wanted);

// parse_int_field on a part given as a span.
int parse_int_span(const TextSpan& part, std::int16_t& value);

}  // namespace vantrel
