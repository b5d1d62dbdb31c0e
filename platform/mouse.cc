/*
 * Terminal mouse reports are turned into the state that the numbered driver calls answer from. A
 * report is applied at once when the state has been answered and nothing waits; otherwise it joins
 * a ring queue, and function 3 applies the next one before it answers. Functions 5 and 6 read the
 * counters that applied reports have built up and do not advance the queue.
 */
#include "platform/mouse.h"

#include "platform/terminal.h"
#include "platform/video.h"

namespace vantrel {

namespace {

MouseDriverState mouse;

// Reports not yet applied, and whether the applied state has been answered by function 3.
struct Report {
  int column, row;
  std::uint16_t buttons;
};
constexpr int QUEUE_SIZE = 64;
Report queue[QUEUE_SIZE];
int queue_head = 0;
int queue_count = 0;
// True once function 3 has returned the applied state, so the next report may replace it; apply
// sets it back to false.
bool answered = true;

void apply(const Report& report);

void apply_next() {
  apply(queue[queue_head]);
  queue_head = (queue_head + 1) % QUEUE_SIZE;
  --queue_count;
}

void clear_queue() {
  queue_head = queue_count = 0;
  answered = true;
}

void reset_driver() {
  // The reset count is saved because the assignment below zeroes the whole state.
  long resets = mouse.resets;
  mouse = MouseDriverState{};
  mouse.resets = resets + 1;
  // The whole width of the text mode; the vertical range is set by the caller.
  int columns = video_display().columns > 0 ? video_display().columns : 80;
  mouse.max_x = columns * MOUSE_PIXELS_PER_CELL - 1;
  mouse.max_y = 25 * MOUSE_PIXELS_PER_CELL - 1;
  mouse.pointer_shown = 0;
  clear_queue();
}

int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

bool mouse_driver_present() {
  TerminalBackend* backend = terminal_backend();
  return backend != nullptr && backend->has_mouse();
}

void mouse_call(MouseRegisters* r) {
  int button = r->bx & 1;
  switch (r->ax) {
    case 0:
      reset_driver();
      r->ax = mouse_driver_present() ? 0xFFFF : 0;
      r->bx = 2;
      break;
    case 1:
      ++mouse.pointer_shown;
      break;
    case 2:
      --mouse.pointer_shown;
      break;
    case 3:
      // At most one report is applied per call, so a queued press and its release come out in two
      // successive answers.
      if (answered && queue_count > 0) apply_next();
      answered = true;
      r->bx = mouse.buttons;
      r->cx = static_cast<std::uint16_t>(mouse.x);
      r->dx = static_cast<std::uint16_t>(mouse.y);
      break;
    case 5:
      r->ax = mouse.buttons;
      r->bx = static_cast<std::uint16_t>(mouse.press_count[button]);
      r->cx = static_cast<std::uint16_t>(mouse.press_x[button]);
      r->dx = static_cast<std::uint16_t>(mouse.press_y[button]);
      // Reading the count clears it, while the position of the last press stays.
      mouse.press_count[button] = 0;
      break;
    case 6:
      r->ax = mouse.buttons;
      r->bx = static_cast<std::uint16_t>(mouse.release_count[button]);
      r->cx = static_cast<std::uint16_t>(mouse.release_x[button]);
      r->dx = static_cast<std::uint16_t>(mouse.release_y[button]);
      mouse.release_count[button] = 0;
      break;
    case 7:
      mouse.min_x = static_cast<std::int16_t>(r->cx);
      mouse.max_x = static_cast<std::int16_t>(r->dx);
      break;
    case 8:
      mouse.min_y = static_cast<std::int16_t>(r->cx);
      mouse.max_y = static_cast<std::int16_t>(r->dx);
      break;
    default:
      break;
  }
}

void mouse_report(int column, int row, std::uint16_t buttons) {
  Report report{column, row, buttons};
  if (answered && queue_count == 0) {
    apply(report);
    return;
  }
  // With head 10 and 64 entries, applying the oldest moves head to 11 and leaves 63, so the new
  // report lands in slot (11 + 63) % 64 = 10, the one just freed.
  if (queue_count == QUEUE_SIZE) apply_next();  // the oldest still counts its press or release
  queue[(queue_head + queue_count) % QUEUE_SIZE] = report;
  ++queue_count;
}

bool mouse_reports_pending() {
  return queue_count > 0;
}

namespace {

void apply(const Report& report) {
  answered = false;
  int column = report.column, row = report.row;
  std::uint16_t buttons = report.buttons;
  mouse.x = clamp(column * MOUSE_PIXELS_PER_CELL, mouse.min_x, mouse.max_x);
  mouse.y = clamp(row * MOUSE_PIXELS_PER_CELL, mouse.min_y, mouse.max_y);
  for (int b = 0; b < 2; ++b) {
    std::uint16_t bit = static_cast<std::uint16_t>(1 << b);
    // Only changes against the previous buttons count: going from 1 to 2 is a release of button 0
    // and a press of button 1, while a repeated 1 adds nothing. The old value must therefore stay
    // in place until the loop ends.
    if ((buttons & bit) && !(mouse.buttons & bit)) {
      mouse.press_x[b] = mouse.x;
      mouse.press_y[b] = mouse.y;
      ++mouse.press_count[b];
    }
    if (!(buttons & bit) && (mouse.buttons & bit)) {
      mouse.release_x[b] = mouse.x;
      mouse.release_y[b] = mouse.y;
      ++mouse.release_count[b];
    }
  }
  mouse.buttons = buttons & 3;
}

}  // namespace

const MouseDriverState& mouse_state() {
  return mouse;
}

// Unlike function 0, this also zeroes the reset count and takes 80 columns whatever the video
// mode, giving a max_x of 639.
void mouse_reset_state() {
  clear_queue();
  mouse = MouseDriverState{};
  mouse.max_x = 80 * MOUSE_PIXELS_PER_CELL - 1;
  mouse.max_y = 25 * MOUSE_PIXELS_PER_CELL - 1;
}

}  // namespace vantrel
