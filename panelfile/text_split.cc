#include "panelfile/text_split.h"

#include <cstring>

#include "platform/memory.h"

namespace vantrel {

int text_split(TextSplit& split) {
  const std::size_t length = std::strlen(split.source);
  std::size_t size = split.buffer_size;
  if (size == 0) {
    size = length + 1;
    split.buffer = static_cast<char*>(mem_alloc(size));
    if (split.buffer == nullptr) return -1;
  }
  // The copy is cut to the buffer, whose last byte is always the end of the text.
  const std::size_t copied = length < size ? length : size - 1;
  std::memcpy(split.buffer, split.source, copied);
  split.buffer[copied] = '\0';

  for (char*& part : split.parts) part = nullptr;
  const char separator = split.buffer[0];
  int count = 0;
  char* cursor = split.buffer;
  if (*cursor != '\0') {
    for (;;) {
      *cursor++ = '\0';
      if (*cursor == '\0') break;
      split.parts[count++] = cursor;
      while (*cursor != separator && *cursor != '\0') ++cursor;
      if (*cursor == '\0') {
        // The last part has no closing separator: it does not count.
        split.parts[--count] = nullptr;
        break;
      }
      if (count == TEXT_SPLIT_MAX_PARTS) break;
    }
    *cursor = '\0';
  }
  split.count = static_cast<std::int16_t>(count);
  return count;
}

const char* text_split_part(const TextSplit& split, int k) {
  if (k < 0 || k >= split.count || split.parts[k] == nullptr) return "";
  return split.parts[k];
}

void text_split_release(TextSplit& split) {
  mem_release(split.buffer);
}

namespace {

// The number at the start of the bytes from part up to end (null: up to the NUL).
int parse_int(const char* part, const char* end, std::int16_t& value) {
  while (part != end && *part == ' ') ++part;
  if (part == end || *part == '\0') return 1;
  bool negative = false;
  std::uint16_t result = 0;
  for (; part != end && *part != '\0' && *part != ' '; ++part) {
    if (*part == '-') {
      negative = true;
    } else if (*part >= '0' && *part <= '9') {
      result = static_cast<std::uint16_t>(result * 10 + (*part - '0'));
    } else {
      return 0;
    }
  }
  value = static_cast<std::int16_t>(negative ? static_cast<std::uint16_t>(-result) : result);
  return 1;
}

}  // namespace

int parse_int_field(const char* part, std::int16_t& value) {
  return parse_int(part, nullptr, value);
}

int parse_int_span(const TextSpan& part, std::int16_t& value) {
  return parse_int(part.begin, part.end, value);
}

int text_split_spans(const char* text, TextSpan* spans, int wanted) {
  if (wanted > TEXT_SPLIT_MAX_PARTS) wanted = TEXT_SPLIT_MAX_PARTS;
  const char separator = text[0];
  if (separator == '\0') return 0;
  int count = 0;
  const char* cursor = text + 1;
  // Each part ends at the next separator; a last part without one does not count.
  while (count < wanted && *cursor != '\0') {
    const char* begin = cursor;
    while (*cursor != separator && *cursor != '\0') ++cursor;
    if (*cursor == '\0') break;
    spans[count++] = TextSpan{begin, cursor};
    ++cursor;
  }
  return count;
}

}  // namespace vantrel
