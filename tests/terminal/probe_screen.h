// Opening and closing a root screen on the real terminal for the test programs here: the
// run-time steps that this layer provides, in start-up order.
#pragma once

#include <clocale>

#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/terminal_curses.h"
#include "runtime/config_file.h"
#include "runtime/input.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_record.h"
#include "runtime/terminal_description.h"

namespace vantrel {

inline Screen* probe_open() {
  std::setlocale(LC_ALL, "");
  terminal_use_curses();
  Screen* screen = nullptr;
  if (screen_create(&screen, nullptr) != 0 || config_load(screen, nullptr) != 0 ||
      terminal_setup(screen) != 0 || input_setup(screen) != 0 ||
      screen_buffers_allocate(screen) != 0)
    return nullptr;
  screen_control(screen, CONTROL_START_DISPLAY);
  screen_control(screen, CONTROL_CLEAR);
  return terminal_failed() ? nullptr : screen;
}

inline void probe_close(Screen* screen) {
  screen_control(screen, CONTROL_END_DISPLAY);
  input_shutdown(screen);
  screen_buffers_release(screen);
  terminal_release(screen);
  config_release(screen);
  mem_free(screen);
  terminal_give_back();
}

}  // namespace vantrel
