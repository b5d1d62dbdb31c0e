/*
 * Creates screen records and links them into a stack, the first as the root and each later one on
 * top of a parent that has nothing above it.
 */
#include "runtime/screen_record.h"

#include <cstring>

#include "platform/memory.h"

namespace vantrel {

std::uint16_t first_screen = 1;

int screen_create(Screen** handle, Screen* parent) {
  if (parent != nullptr && parent->above != nullptr) return SCREEN_HAS_ABOVE;
  if (first_screen != 0 && parent != nullptr) return SCREEN_PARENT_FOR_FIRST;
  if (first_screen == 0 && parent == nullptr) return SCREEN_NO_PARENT;
  Screen* screen = mem_alloc_array<Screen>(1);
  if (screen == nullptr) return SCREEN_NO_MEMORY;
  if (first_screen != 0) {
    screen->state_flags = SCREEN_ROOT;
    screen->option_flags = 0;
    screen->config_capacity = ROOT_CONFIG_CAPACITY;
    // Cleared only after the allocation succeeded, so a failed first call can be repeated.
    first_screen = 0;
  } else {
    screen->screen_last_column = parent->screen_last_column;
    screen->screen_last_row = parent->screen_last_row;
    // From here on, another create on the same parent returns SCREEN_HAS_ABOVE.
    parent->above = screen;
    screen->below = parent;
  }
  screen->highest_level = 1;
  screen->display_update_mask = 0x0FFF;
  std::memcpy(screen->terminal_name, "IBMPC     ", TERMINAL_NAME_SIZE);
  screen->option_flags |= OPTION_ALTERNATE_KEYS;
  *handle = screen;
  return 0;
}

}  // namespace vantrel
