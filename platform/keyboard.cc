/*
 * Keeps key words in a ring of 64 and hands them out oldest first. Reads and peeks both go through
 * take, which pumps the backend before it looks; a read then waits for terminal input and tries
 * again until a word is there.
 */
#include "platform/keyboard.h"

#include "platform/terminal.h"

namespace vantrel {

namespace {

constexpr int BUFFER_SIZE = 64;
std::uint16_t buffer[BUFFER_SIZE];
int head = 0;
int count = 0;
std::uint16_t shift_state = 0;

// The BIOS data area byte 0040:0096 bit 4: an enhanced keyboard is present.
constexpr std::uint8_t keyboard_flags = 0x10;

bool take(std::uint16_t* word, bool remove) {
  if (TerminalBackend* backend = terminal_backend()) backend->pump();
  if (count == 0) return false;
  *word = buffer[head];
  if (remove) {
    head = (head + 1) % BUFFER_SIZE;
    --count;
  }
  return true;
}

}  // namespace

std::uint16_t bios_keyboard(std::uint16_t function) {
  // Function 0 becomes 10h; the mask below drops the 10h again, so both forms reach the same case.
  if (keyboard_flags & 0x10) function = static_cast<std::uint16_t>(function + 0x10);
  std::uint16_t word = 0;
  switch (function & 0x0F) {
    case KEYBOARD_READ:
      while (!take(&word, true)) {
        // Without a terminal there is nothing to wait for: Esc ends any key loop.
        if (terminal_backend() == nullptr) return Esc;
        terminal_wait_input(WAIT_FOREVER);
      }
      return word == 0 ? KEY_WORD_BREAK : word;
    case KEYBOARD_PEEK:
      if (!take(&word, false)) return 0;
      // A stored 0 comes out as Ctrl+C, so a peek result of 0 only means an empty buffer.
      return word == 0 ? KEY_WORD_BREAK : word;
    case KEYBOARD_SHIFT:
      return shift_state;
    default:
      return 0;
  }
}

bool keyboard_push(std::uint16_t key_word) {
  if (count == BUFFER_SIZE) return false;
  // With head 62 and count 3 the word goes to slot 65 % 64 = 1.
  buffer[(head + count) % BUFFER_SIZE] = key_word;
  ++count;
  return true;
}

int keyboard_room() {
  return BUFFER_SIZE - count;
}

bool keyboard_waiting() {
  return count > 0;
}

void keyboard_set_shift_state(std::uint16_t state) {
  shift_state = state;
}

// Old words stay in the array, unreachable while count is 0.
void keyboard_reset() {
  head = 0;
  count = 0;
  shift_state = 0;
}

}  // namespace vantrel
