// Keyboard and mouse input as function codes, through the key table; the hooks an
// application can set; the built-in event filter (repaint, Scroll Lock panning).
#pragma once

#include <cstdint>

#include "runtime/key_table.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr std::uint16_t INPUT_KIND = 2;
constexpr std::uint16_t HOOK_NOTHING = 0xFFFF;
constexpr int INPUT_NO_MEMORY = -1;

// Mouse event mask bits.
constexpr std::uint16_t MOUSE_REPORT_LEFT = 0x01;
constexpr std::uint16_t MOUSE_REPORT_RIGHT = 0x02;
constexpr std::uint16_t MOUSE_REPORT_RELEASE = 0x04;
constexpr std::uint16_t MOUSE_REPORT_DRAG = 0x10;
constexpr std::uint16_t MOUSE_REPORT_REPEAT = 0x20;

// First repeat of a held button after this many hundredths; while a button is held the
// wait wakes every MOUSE_POLL_INTERVAL.
constexpr std::uint32_t MOUSE_REPEAT_DELAY = 25;
constexpr long MOUSE_POLL_INTERVAL = 5;
// Between calls of an idle hook the wait sleeps at most this long.
constexpr long IDLE_HOOK_INTERVAL = 5;

// Each hook is called with the context pointer stored beside it in the InputState.
using KeySource = std::uint16_t (*)(Screen* screen, void* context);
using IdleHook = std::uint16_t (*)(Screen* screen, int phase, void* context);
using EventFilter = int (*)(Screen* screen, std::uint16_t* code, void* context);

struct InputState {
  std::uint16_t kind;
  KeySlot* key_table;
  const std::uint8_t** keyn_table;
  std::uint16_t slots_in_use;
  std::uint16_t table_size;
  std::uint16_t slot_size;
  std::uint32_t last_mouse_time;  // hundredths since midnight
  std::uint16_t mouse_event_mask;
  std::int16_t mouse_column;  // buffer coordinates of the screen that read the event
  std::int16_t mouse_row;
  std::int16_t mouse_screen_column;  // physical cell
  std::int16_t mouse_screen_row;
  std::uint16_t pixels_per_column;
  std::uint16_t pixels_per_row;
  std::uint8_t buttons_held;
  std::uint8_t repeat_started;
  std::uint16_t last_key;
  std::uint16_t mouse_event;
  std::uint16_t shift_state;
  std::uint16_t event_pending;
  IdleHook idle_hook;
  EventFilter event_filter;
  KeySource key_source;
  void* idle_hook_context;
  void* event_filter_context;
  void* key_source_context;
};

int input_setup(Screen* screen);
void input_shutdown(Screen* screen);
int poll_event(Screen* screen);
std::uint16_t wait_event(Screen* screen);
std::uint16_t read_function_key(Screen* screen);

}  // namespace vantrel
