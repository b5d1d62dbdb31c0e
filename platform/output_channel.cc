/*
 * Bytes are collected in a buffer allocated on first use and written to descriptor 2 when the next
 * ones would not fit or output_flush is called. If that allocation fails, the channel stays
 * unbuffered and writes each byte at once.
 */
#include "platform/output_channel.h"

#include <unistd.h>

#include "platform/memory.h"

namespace vantrel {

namespace {

enum class State { NOT_ALLOCATED, BUFFERED, UNBUFFERED };
State state = State::NOT_ALLOCATED;
std::uint8_t* buffer = nullptr;
int fill = 0;

void write_out(const std::uint8_t* bytes, int count) {
  while (count > 0) {
    ssize_t written = write(2, bytes, count);
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<int>(written);
  }
}

void ensure_buffer() {
  if (state != State::NOT_ALLOCATED) return;
  buffer = static_cast<std::uint8_t*>(mem_alloc(OUTPUT_BUFFER_SIZE));
  state = buffer != nullptr ? State::BUFFERED : State::UNBUFFERED;
}

}  // namespace

void output_flush() {
  if (state != State::BUFFERED || fill == 0) return;
  write_out(buffer, fill);
  fill = 0;
}

void output_byte(std::uint8_t c) {
  ensure_buffer();
  if (state == State::UNBUFFERED) {
    write_out(&c, 1);
    return;
  }
  if (fill == OUTPUT_BUFFER_SIZE) output_flush();
  buffer[fill++] = c;
}

void output_text(const std::uint8_t* text) {
  ensure_buffer();
  int length = text[0];
  if (state == State::UNBUFFERED) {
    for (int i = 1; i <= length; ++i) write_out(text + i, 1);
    return;
  }
  // Flushing first keeps a text whole in the buffer: at fill 2000, a text of 100 bytes would reach
  // 2100. A length byte is at most 255, so it fits once the buffer is empty.
  if (fill + length > OUTPUT_BUFFER_SIZE) output_flush();
  for (int i = 1; i <= length; ++i) buffer[fill++] = text[i];
}

}  // namespace vantrel
