// The terminal description: attribute table (colour or monochrome), border and scroll bar
// characters, cursor shapes, beep and video details; terminal set-up also fixes the root
// screen's geometry.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

// Byte positions in a BoxSet. Sets 1 to 3 are borders, set 4 is for scroll bars.
constexpr int BOX_HIGH_ATTRIBUTE = 0;  // nonzero: draw with attribute number + 128
constexpr int BOX_TOP_LEFT = 2;
constexpr int BOX_TOP_RIGHT = 3;
constexpr int BOX_BOTTOM_LEFT = 4;
constexpr int BOX_BOTTOM_RIGHT = 5;
constexpr int BOX_HORIZONTAL = 6;
constexpr int BOX_VERTICAL = 7;
constexpr int BORDER_SET_SIZE = 8;
constexpr int SCROLL_UP = 1;
constexpr int SCROLL_DOWN = 2;
constexpr int SCROLL_LEFT = 3;
constexpr int SCROLL_RIGHT = 4;
constexpr int SCROLL_THUMB = 5;
constexpr int SCROLL_TRACK = 6;
constexpr int SCROLL_SET_SIZE = 7;

struct BoxSet {
  std::uint8_t bytes[BORDER_SET_SIZE + 1];  // NUL after the set
};

// The four sets of the program, shared by every screen.
extern BoxSet box_sets[4];

// Cursor shapes.
constexpr int CURSOR_NORMAL = 0;
constexpr int CURSOR_HIDDEN = 1;
constexpr int CURSOR_INSERT = 2;

// FUNC codes.
constexpr int FUNC_SCREEN_SIZE = 11;
constexpr int FUNC_VIRTUAL_SIZE = 12;
constexpr int FUNC_VIEW = 13;
constexpr int FUNC_BOX_SET_1 = 19;
constexpr int FUNC_SCROLL_SET = 22;
constexpr int FUNC_BACKGROUND = 23;
constexpr int FUNC_BEEP = 24;
constexpr int FUNC_CURSOR_SHAPES = 25;
constexpr int FUNC_SNOW_FREE = 26;
constexpr int FUNC_MONOCHROME = 27;
constexpr int FUNC_BRIGHT_BACKGROUND = 34;
constexpr int FUNC_SHADOW = 35;

constexpr int DEFAULT_ATTRIBUTE_COUNT = 7;
constexpr int TERMINAL_NO_MEMORY = 1;

struct TerminalInfo {
  std::uint8_t* attributes;
  std::uint16_t saved_mode;
  std::uint16_t monochrome;
  std::uint16_t background;
  std::uint8_t beep_pitch;
  std::uint8_t beep_length;
  std::uint8_t cursor_shapes[6];  // start line, end line for normal, hidden, insert
  std::uint16_t video_segment;
  std::uint16_t snow_free;
  std::uint8_t bright_background;
  std::uint8_t shadow_attribute;
};

// Builds the terminal description (root) or attaches the root's (window) and sets the
// screen geometry. 0, or TERMINAL_NO_MEMORY.
int terminal_setup(Screen* screen);

// Root: releases the attribute table and the description.
void terminal_release(Screen* screen);

// Back to the built-in box sets (tests).
void box_sets_reset();

}  // namespace vantrel
