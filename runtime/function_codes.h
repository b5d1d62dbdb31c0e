// Function codes: what the key table turns raw keys into, and the codes of mouse events.
// Characters reach the same event word in its high byte with a zero low byte.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr std::uint8_t KEY_ENTER = 1;
constexpr std::uint8_t KEY_ESC = 2;
constexpr std::uint8_t KEY_BACKSPACE = 3;
constexpr std::uint8_t KEY_LEFT = 4;
constexpr std::uint8_t KEY_RIGHT = 5;
constexpr std::uint8_t KEY_UP = 6;
constexpr std::uint8_t KEY_DOWN = 7;
constexpr std::uint8_t KEY_END = 8;
constexpr std::uint8_t KEY_INS = 9;
constexpr std::uint8_t KEY_DEL = 10;
constexpr std::uint8_t KEY_PGDN = 11;
constexpr std::uint8_t KEY_PGUP = 12;
constexpr std::uint8_t KEY_TAB = 13;
constexpr std::uint8_t KEY_HELP = 14;  // typed as '?'
constexpr std::uint8_t KEY_HOME = 15;
constexpr std::uint8_t KEY_F1 = 16;
constexpr std::uint8_t KEY_F2 = 17;
constexpr std::uint8_t KEY_F3 = 18;
constexpr std::uint8_t KEY_F4 = 19;
constexpr std::uint8_t KEY_F5 = 20;
constexpr std::uint8_t KEY_F6 = 21;
constexpr std::uint8_t KEY_F7 = 22;
constexpr std::uint8_t KEY_F8 = 23;
constexpr std::uint8_t KEY_F9 = 24;
constexpr std::uint8_t KEY_F10 = 25;
constexpr std::uint8_t KEY_F11 = 26;
constexpr std::uint8_t KEY_F12 = 27;
constexpr std::uint8_t KEY_CTRL_INS = 188;
constexpr std::uint8_t KEY_CTRL_DEL = 189;
constexpr std::uint8_t KEY_ALT_LEFT = 190;
constexpr std::uint8_t KEY_ALT_RIGHT = 191;
constexpr std::uint8_t KEY_CTRL_PGUP = 192;
constexpr std::uint8_t KEY_CTRL_PGDN = 193;
constexpr std::uint8_t KEY_CTRL_HOME = 194;
constexpr std::uint8_t KEY_CTRL_END = 195;
constexpr std::uint8_t KEY_CTRL_LEFT = 196;
constexpr std::uint8_t KEY_CTRL_RIGHT = 197;
constexpr std::uint8_t KEY_SHIFT_F3 = 198;
constexpr std::uint8_t KEY_SHIFT_F6 = 199;
constexpr std::uint8_t KEY_PAD_ENTER = 200;
constexpr std::uint8_t KEY_ALT_A = 201;
constexpr std::uint8_t KEY_ALT_1 = 227;
constexpr std::uint8_t KEY_SHIFT_TAB = 237;
constexpr std::uint8_t KEY_CTRL_S = 239;
constexpr std::uint8_t KEY_CTRL_L = 240;
constexpr std::uint8_t KEY_CTRL_R = 241;
constexpr std::uint8_t KEY_CTRL_U = 242;
constexpr std::uint8_t KEY_CTRL_D = 243;
constexpr std::uint8_t KEY_RESIZE = 247;  // the terminal changed its size (when reported)
constexpr std::uint8_t KEY_REPAINT = 248;
constexpr std::uint8_t MOUSE_REPEAT = 0xF9;
constexpr std::uint8_t MOUSE_DRAG = 0xFA;
constexpr std::uint8_t MOUSE_LEFT_PRESS = 0xFB;
constexpr std::uint8_t MOUSE_RIGHT_PRESS = 0xFC;
constexpr std::uint8_t MOUSE_BOTH_PRESS = 0xFD;
constexpr std::uint8_t MOUSE_RELEASE = 0xFE;

}  // namespace vantrel
