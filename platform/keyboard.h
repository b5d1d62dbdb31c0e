// The emulated BIOS keyboard: a buffer of key words (character code in the low byte, scan
// code in the high byte) that the terminal backend fills, and the shift state.
#pragma once

#include <cstdint>

#include "platform/key_words.h"

namespace vantrel {

constexpr std::uint16_t KEYBOARD_READ = 0;
constexpr std::uint16_t KEYBOARD_PEEK = 1;
constexpr std::uint16_t KEYBOARD_SHIFT = 2;
constexpr std::uint16_t SHIFT_SCROLL_LOCK = 0x10;

// BIOS keyboard call: 0 waits for and reads a key, 1 peeks (0 when none), 2 shift state.
// The enhanced functions are used (the keyboard is always an enhanced one here).
std::uint16_t bios_keyboard(std::uint16_t function);

// Backends: a key arrived. False (and nothing stored) when the buffer is full: a backend
// checks keyboard_room first and leaves input it cannot store unread.
bool keyboard_push(std::uint16_t key_word);
// Free places in the buffer.
int keyboard_room();
// True when keys wait in the buffer.
bool keyboard_waiting();
void keyboard_set_shift_state(std::uint16_t state);
// Empties the buffer (tests).
void keyboard_reset();

}  // namespace vantrel
