/*
 * Grows the buffer by moving its bytes to a larger block, so pointers into data do not outlive an
 * append that grows it. Every append goes through text_buffer_reserve, whose failed mark also
 * turns down later requests, even small ones.
 */
#include "panelfile/panel_text_buffer.h"

#include <cstring>

#include "platform/memory.h"

namespace vantrel {

bool text_buffer_reserve(TextBuffer& buffer, std::size_t extra) {
  if (buffer.failed) return false;
  if (buffer.capacity - buffer.size >= extra) return true;
  // Doubles until the request fits: with 256 bytes, 200 of them used, 400 more lead to 1024, since
  // 512 would leave 312.
  std::size_t wanted = buffer.capacity < 256 ? 256 : buffer.capacity * 2;
  // Keeps the doubling below from wrapping to 0.
  if (extra > SIZE_MAX / 2 - buffer.size) {
    buffer.failed = true;
    return false;
  }
  while (wanted - buffer.size < extra) wanted *= 2;
  auto* grown = static_cast<std::uint8_t*>(mem_alloc(wanted));
  if (grown == nullptr) {
    buffer.failed = true;
    return false;
  }
  if (buffer.size > 0) std::memcpy(grown, buffer.data, buffer.size);
  mem_free(buffer.data);
  buffer.data = grown;
  buffer.capacity = wanted;
  return true;
}

void text_buffer_append(TextBuffer& buffer, const void* bytes, std::size_t length) {
  if (length == 0 || !text_buffer_reserve(buffer, length)) return;
  std::memcpy(buffer.data + buffer.size, bytes, length);
  buffer.size += length;
}

void text_buffer_append_byte(TextBuffer& buffer, std::uint8_t byte) {
  text_buffer_append(buffer, &byte, 1);
}

void text_buffer_append_text(TextBuffer& buffer, const char* text) {
  text_buffer_append(buffer, text, std::strlen(text));
}

void text_buffer_append_zeros(TextBuffer& buffer, std::size_t length) {
  if (length == 0 || !text_buffer_reserve(buffer, length)) return;
  std::memset(buffer.data + buffer.size, 0, length);
  buffer.size += length;
}

void text_buffer_release(TextBuffer& buffer) {
  mem_free(buffer.data);
  buffer = TextBuffer{};
}

}  // namespace vantrel
