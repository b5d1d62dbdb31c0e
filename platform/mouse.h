// The emulated mouse driver: the terminal's mouse reports give the position (in pixels,
// 8 per cell) and the buttons; the driver keeps the last press and release per button.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr int MOUSE_PIXELS_PER_CELL = 8;
constexpr std::uint16_t MOUSE_LEFT = 1;
constexpr std::uint16_t MOUSE_RIGHT = 2;

struct MouseRegisters {
  std::uint16_t ax, bx, cx, dx;
};

// True when the terminal reports mouse actions (the driver is installed).
bool mouse_driver_present();

// One driver call: 0 reset, 1 show, 2 hide, 3 position and buttons, 5 last press,
// 6 last release (BX = button 0 left, 1 right), 7 / 8 horizontal / vertical range.
void mouse_call(MouseRegisters* registers);

// Backends: the mouse is over cell (column, row) with these buttons held. Reports are
// queued: each one is what a position call (function 3) answers, in order, once the one
// before it has been answered, so a press and release that arrive together are both seen.
void mouse_report(int column, int row, std::uint16_t buttons);
// True when reports wait in the queue for the position calls that follow.
bool mouse_reports_pending();

// What tests look at.
struct MouseDriverState {
  int x, y;  // pixels
  std::uint16_t buttons;
  int press_x[2], press_y[2], press_count[2];
  int release_x[2], release_y[2], release_count[2];
  int min_x, max_x, min_y, max_y;
  int pointer_shown;  // above 0: shown
  long resets;
};
const MouseDriverState& mouse_state();
void mouse_reset_state();

}  // namespace vantrel
