// A growable byte buffer over the platform allocator, for the panel text form: the reader
// collects the panel file's bytes in it and the writer the text. An allocation failure
// leaves the buffer marked failed; later appends are ignored and the caller checks once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

struct TextBuffer {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  bool failed = false;
};

// Makes room for at least `extra` more bytes; false (and failed set) when memory runs out.
bool text_buffer_reserve(TextBuffer& buffer, std::size_t extra);

// Appends bytes; the new bytes of a grown buffer are zero.
void text_buffer_append(TextBuffer& buffer, const void* bytes, std::size_t length);
void text_buffer_append_byte(TextBuffer& buffer, std::uint8_t byte);
void text_buffer_append_text(TextBuffer& buffer, const char* text);

// Appends `length` zero bytes.
void text_buffer_append_zeros(TextBuffer& buffer, std::size_t length);

// Empties the buffer, keeping its memory.
inline void text_buffer_clear(TextBuffer& buffer) {
  buffer.size = 0;
  buffer.failed = false;
}

// Releases the memory; the buffer is empty again.
void text_buffer_release(TextBuffer& buffer);

}  // namespace vantrel
