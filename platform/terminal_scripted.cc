/*
 * Plays a queued script of input through the terminal backend interface, with no real waiting. The
 * script methods append steps to one queue; pump takes them from the front and hands them to the
 * keyboard, mouse and clock modules. wait_input consumes no step: it reports whether some are
 * left, and when none are, a timed wait moves the fake clock instead.
 */
#include "platform/terminal_scripted.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace vantrel {

ScriptedTerminal::ScriptedTerminal(std::uint32_t start_time) {
  // The resets run with no backend set; this object goes in last, once the devices and clock are
  // ready.
  terminal_set_backend(nullptr);
  video_reset();
  keyboard_reset();
  mouse_reset_state();
  clock_use_fake(true, start_time);
  terminal_set_backend(this);
}

ScriptedTerminal::~ScriptedTerminal() {
  terminal_set_backend(nullptr);
  clock_use_fake(false);
}

void ScriptedTerminal::key(std::uint16_t key_word) {
  steps_.push_back({Step::KEY, key_word, 0, 0, 0});
}

void ScriptedTerminal::keys(const std::string& text) {
  // Unsigned, so that bytes from 80h up are not sign-extended: E9h becomes 00E9h, not FFE9h.
  for (unsigned char c : text) key(c);
}

void ScriptedTerminal::mouse(int column, int row, std::uint16_t buttons) {
  steps_.push_back({Step::MOUSE, buttons, column, row, 0});
}

void ScriptedTerminal::advance(long hundredths) {
  steps_.push_back({Step::CLOCK, 0, 0, 0, hundredths});
}

void ScriptedTerminal::pause() {
  steps_.push_back({Step::PAUSE, 0, 0, 0, 0});
}

std::string ScriptedTerminal::row_text(int row) const {
  const VideoDisplay& display = video_display();
  std::string text;
  // A cell is two bytes, character first: at 80 columns, row 1, column 2 is byte 2 * 82 = 164.
  for (int column = 0; column < display.columns; ++column)
    text += static_cast<char>(display.cells[2 * (row * display.columns + column)]);
  return text;
}

bool ScriptedTerminal::take_over() {
  if (refuse_take_over) return false;
  ++take_overs;
  return true;
}

void ScriptedTerminal::give_back() {
  ++give_backs;
}

void ScriptedTerminal::flush() {
  ++flushes;
  video_clear_changed();
}

void ScriptedTerminal::pump() {
  while (!steps_.empty()) {
    Step step = steps_.front();
    steps_.pop_front();
    if (step.kind == Step::CLOCK) {
      clock_advance(step.time);
      continue;
    }
    if (step.kind == Step::KEY) keyboard_push(step.word);
    if (step.kind == Step::MOUSE) mouse_report(step.column, step.row, step.word);
    // A pause ends the pump here too, with nothing pushed.
    return;
  }
}

bool ScriptedTerminal::wait_input(long timeout_hundredths) {
  waits.push_back(timeout_hundredths);
  // Also true when only clock or pause steps remain, so the next pump may bring no input.
  if (!steps_.empty()) return true;
  if (timeout_hundredths != WAIT_FOREVER) {
    clock_advance(timeout_hundredths);
    return false;
  }
  // Nothing more will come: Esc ends whatever loop is waiting.
  ran_out = true;
  keyboard_push(Esc);
  return true;
}

void ScriptedTerminal::bell(std::uint8_t pitch, std::uint8_t length) {
  beeps.push_back({pitch, length});
}

}  // namespace vantrel
