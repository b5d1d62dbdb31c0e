// Function codes: what the key table turns raw keys into, and the codes of mouse events.
// Characters reach the same event word in its high byte with a zero low byte. The enum is
// unscoped so that a code compares with the low byte of an event word as it is; the FN_
// prefix keeps the names clear of the KEY_ macros of curses.
#pragma once

#include <cstdint>

namespace vantrel {

enum FunctionCode : std::uint8_t {
  FN_ENTER = 1,
  FN_ESC = 2,
  FN_BACKSPACE = 3,
  FN_LEFT = 4,
  FN_RIGHT = 5,
  FN_UP = 6,
  FN_DOWN = 7,
  FN_END = 8,
  FN_INS = 9,
  FN_DEL = 10,
  FN_PGDN = 11,
  FN_PGUP = 12,
  FN_TAB = 13,
  FN_HELP = 14,  // typed as '?'
  FN_HOME = 15,
  FN_F1 = 16,
  FN_F2 = 17,
  FN_F3 = 18,
  FN_F4 = 19,
  FN_F5 = 20,
  FN_F6 = 21,
  FN_F7 = 22,
  FN_F8 = 23,
  FN_F9 = 24,
  FN_F10 = 25,
  FN_F11 = 26,
  FN_F12 = 27,
  FN_CTRL_INS = 188,
  FN_CTRL_DEL = 189,
  FN_ALT_LEFT = 190,
  FN_ALT_RIGHT = 191,
  FN_CTRL_PGUP = 192,
  FN_CTRL_PGDN = 193,
  FN_CTRL_HOME = 194,
  FN_CTRL_END = 195,
  FN_CTRL_LEFT = 196,
  FN_CTRL_RIGHT = 197,
  FN_SHIFT_F3 = 198,
  FN_SHIFT_F6 = 199,
  FN_PAD_ENTER = 200,
  FN_ALT_A = 201,
  FN_ALT_1 = 227,
  FN_SHIFT_TAB = 237,
  FN_CTRL_S = 239,
  FN_CTRL_L = 240,
  FN_CTRL_R = 241,
  FN_CTRL_U = 242,
  FN_CTRL_D = 243,
  FN_RESIZE = 247,  // the terminal changed its size (when a program asks for it)
  FN_REPAINT = 248,
  MOUSE_REPEAT = 0xF9,
  MOUSE_DRAG = 0xFA,
  MOUSE_LEFT_PRESS = 0xFB,
  MOUSE_RIGHT_PRESS = 0xFC,
  MOUSE_BOTH_PRESS = 0xFD,
  MOUSE_RELEASE = 0xFE,
};

}  // namespace vantrel
