// Opening a screen (the root, or a window on a parent) with everything the run time
// attaches to it, and closing it again.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

// Start flags.
constexpr std::uint16_t START_ITEM_MAP = 0x0010;
constexpr std::uint16_t START_KEEP_CONFIG = 0x0020;
constexpr std::uint16_t START_NO_DISPLAY = 0x0040;  // only for a screen created here
constexpr std::uint16_t START_RETURN_FAILURE = 0x0100;

// Codes of screen_open (besides those of screen_create, -9 to -12).
constexpr int OPEN_NO_BUFFERS = -1;
constexpr int OPEN_NO_INPUT = -2;
constexpr int OPEN_NO_MESSAGES = -3;
constexpr int OPEN_NO_TERMINAL = -4;
constexpr int OPEN_NO_VALUE_SLOTS = -5;
constexpr int OPEN_NO_FIELD_TYPES = -7;
constexpr int OPEN_NO_CONFIG = -8;

// What a failed start of the root writes to standard output (as a line) before the
// program ends with status 1.
constexpr const char* STARTUP_FAILURE_TEXT = "\n**** Vantrel: initialisation failed ****\n";

// Opens the screen in *handle, creating it (on parent) when the handle is null. 0, or a
// negative code. A failure of the root ends the program with the failure text and status
// 1 unless START_RETURN_FAILURE is given; the partly built screen then stays in the handle.
int screen_open(Screen** handle, Screen* parent, std::uint16_t start_flags);

// What a program may choose at start-up besides the flags.
struct StartOptions {
  // Fills each opened screen's field type tables in place of the library's default
  // installer (fieldvalue/field_types.h), which null keeps; release_field_types frees
  // what it allocated.
  int (*install_field_types)(Screen* screen) = nullptr;
};

// As screen_open, with start options.
int screen_open(Screen** handle, Screen* parent, std::uint16_t start_flags,
                const StartOptions& options);

// Closes the screen in *handle (nothing when there is none): the root closes every window
// first, gives the terminal and Ctrl-Break back and clears the handle; a window uncovers
// its parent and leaves the windows above it stacked on that parent. 0.
int screen_close(Screen** handle);

}  // namespace vantrel
