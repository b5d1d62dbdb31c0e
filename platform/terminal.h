// The terminal behind the emulated PC display, keyboard, mouse and speaker. The services
// (video.h, keyboard.h, mouse.h, beep) keep their state here in the platform layer; a
// backend only takes the terminal over, shows the emulated display, reads input and rings.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr long WAIT_FOREVER = -1;

class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;
  // Takes the terminal over (alternate screen, raw input, mouse reports). False when there
  // is no terminal.
  virtual bool take_over() = 0;
  // Puts the terminal back exactly as it was found.
  virtual void give_back() = 0;
  // Brings the terminal up to date with the emulated display (video.h).
  virtual void flush() = 0;
  // Reads whatever input is ready without waiting, feeding keyboard_push / mouse_report.
  virtual void pump() = 0;
  // Waits until input is ready or timeout hundredths have passed (WAIT_FOREVER: no
  // timeout). True when input is ready.
  virtual bool wait_input(long timeout_hundredths) = 0;
  // Sounds the bell; pitch is never 0 here.
  virtual void bell(std::uint8_t pitch, std::uint8_t length) = 0;
  // True when the terminal reports mouse actions.
  virtual bool has_mouse() = 0;
  // The terminal's rows and columns, without taking it over; false when unknown.
  virtual bool size(int* columns, int* rows) {
    (void)columns;
    (void)rows;
    return false;
  }
};

// Selects the backend used from now on (null: none, so no terminal can be taken over).
void terminal_set_backend(TerminalBackend* backend);
TerminalBackend* terminal_backend();

// Takes the terminal over once; true when it is (or already was) taken over.
bool terminal_take_over();
// Gives the terminal back when it was taken over.
void terminal_give_back();
bool terminal_taken_over();
// True when a take-over was asked for and no terminal could be had.
bool terminal_failed();

// The size of the terminal behind the current backend; false when there is none or its size
// is unknown.
bool terminal_size(int* columns, int* rows);

// Size changes of the terminal reach the keyboard buffer as KEY_WORD_RESIZE while this is on
// (off at start: a program that does not lay its screen out again sees no such word).
void terminal_report_resizes(bool on);
// Backends: the terminal's size has changed.
void terminal_resized();

// Brings the terminal up to date with the emulated display (when it is taken over).
void terminal_flush();

// Brings the terminal up to date, then waits for input as the backend does.
bool terminal_wait_input(long timeout_hundredths);

// Sounds the speaker: pitch is the timer divisor / 16 (0 is silent), length in hundredths.
void beep(std::uint8_t pitch, std::uint8_t length);

}  // namespace vantrel
