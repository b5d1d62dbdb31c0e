/*
 * Opens and closes screens as matching sequences. screen_open creates the screen if the handle is
 * empty, then attach_records adds its parts in a fixed order and stops at the first failure; a
 * failed root goes through fail_root, a failed window just returns its code. screen_close takes
 * the parts off again, and for a root it first works its way up through the windows stacked above.
 */
#include "startup/screen_startup.h"

#include <cstdio>
#include <cstdlib>

#include "components/window_records.h"
#include "fieldvalue/field_types.h"
#include "fieldvalue/value_slots.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "runtime/break_handling.h"
#include "runtime/config_file.h"
#include "runtime/field_walk.h"
#include "runtime/input.h"
#include "runtime/save_areas.h"
#include "runtime/screen_buffer.h"
#include "runtime/terminal_description.h"
#include "runtime/windows.h"

namespace vantrel {

namespace {

bool is_root(const Screen* screen) {
  return (screen->state_flags & SCREEN_ROOT) != 0;
}

// The steps that attach the screen's records, in their order; the first failure's code.
int attach_records(Screen* screen, const StartOptions& options) {
  if (is_root(screen)) {
    // Loaded before the other parts because terminal_setup reads its settings from it.
    if (config_load(screen, nullptr) != 0) return OPEN_NO_CONFIG;
    break_disable();
    // Remembers that Ctrl-Break was taken, so that fail_root and screen_close give it back once
    // and only if it was.
    screen->state_flags |= SCREEN_BREAK_TAKEN;
  }
  auto* install =
      options.install_field_types != nullptr ? options.install_field_types : install_field_types;
  if (install(screen) != 0) return OPEN_NO_FIELD_TYPES;
  if (set_value_slots(screen, DEFAULT_VALUE_SLOTS, DEFAULT_VALUE_SLOTS) != 0)
    return OPEN_NO_VALUE_SLOTS;
  if (terminal_setup(screen) != 0) return OPEN_NO_TERMINAL;
  if (message_setup(screen) != 0) return OPEN_NO_MESSAGES;
  if (input_setup(screen) != 0) return OPEN_NO_INPUT;
  // Has to follow terminal_setup, which settles the screen's sizes.
  if (screen_buffers_allocate(screen) != 0) return OPEN_NO_BUFFERS;
  return 0;
}

// A root that cannot start gives Ctrl-Break back, then either returns the code or ends the
// program.
int fail_root(Screen* screen, int code, std::uint16_t start_flags) {
  if (screen->state_flags & SCREEN_BREAK_TAKEN) {
    break_restore();
    screen->state_flags &= static_cast<std::uint16_t>(~SCREEN_BREAK_TAKEN);
  }
  if (start_flags & START_RETURN_FAILURE) return code;
  std::puts(STARTUP_FAILURE_TEXT);
  std::exit(1);
}

}  // namespace

int screen_open(Screen** handle, Screen* parent, std::uint16_t start_flags) {
  return screen_open(handle, parent, start_flags, StartOptions{});
}

int screen_open(Screen** handle, Screen* parent, std::uint16_t start_flags,
                const StartOptions& options) {
  if (*handle == nullptr) {
    int code = screen_create(handle, parent);
    if (code != 0) return code;
    // Set before attach_records, since terminal_setup asks for the terminal's own size only when
    // this mask is not 0.
    if (start_flags & START_NO_DISPLAY) (*handle)->display_update_mask = 0;
  }
  Screen* screen = *handle;
  screen->item_map_enable = (start_flags & START_ITEM_MAP) ? 1 : 0;

  int code = attach_records(screen, options);
  if (code != 0) return is_root(screen) ? fail_root(screen, code, start_flags) : code;

  if (is_root(screen)) {
    screen_control(screen, CONTROL_START_DISPLAY);
    // A display that is to be shown needs a terminal.
    if (terminal_failed()) return fail_root(screen, OPEN_NO_TERMINAL, start_flags);
    // The entries stay: the KEYN table points into them.
    if (!(start_flags & START_KEEP_CONFIG) && !(screen->state_flags & SCREEN_KEEP_CONFIG)) {
      mem_free(screen->config_table);
      screen->config_table = nullptr;
    }
  }
  screen_control(screen, CONTROL_CLEAR);
  return 0;
}

int screen_close(Screen** handle) {
  if (handle == nullptr || *handle == nullptr) return 0;
  Screen* screen = *handle;
  const bool root = is_root(screen);

  release_field_types(screen);
  set_value_slots(screen, 0, 0);
  message_release(screen);
  if (root) input_shutdown(screen);
  set_field_suppression(screen, 0);

  if ((root || (screen->state_flags & SCREEN_CLOSING_WITH_BELOW)) && screen->above != nullptr) {
    Screen* above = screen->above;
    // The mark travels upwards with the recursion. With windows A and B on a root, the root marks
    // A and A marks B, so B is freed first, then A, then the root.
    above->state_flags |= SCREEN_CLOSING_WITH_BELOW;
    screen_close(&above);
  }

  if (root) {
    screen_control(screen, CONTROL_END_DISPLAY);
    if (screen->state_flags & SCREEN_BREAK_TAKEN) {
      break_restore();
      screen->state_flags &= static_cast<std::uint16_t>(~SCREEN_BREAK_TAKEN);
    }
  } else if (Screen* parent = screen->below; parent != nullptr) {
    // Needs the window's view and its link to the parent, so it runs before anything of the window
    // is freed.
    uncover_parent(screen);
    // The windows above stay, now stacked on the parent.
    parent->above = screen->above;
    if (screen->above != nullptr) screen->above->below = parent;
    // A parent that is about to close as well is not worth redrawing.
    if (!(screen->state_flags & SCREEN_CLOSING_WITH_BELOW))
      screen_refresh(parent, REFRESH_WINDOW_CLOSED);
  }

  screen_buffers_release(screen);
  release_save_areas(screen);
  if (root) {
    // Left until the windows are gone, because they point to the root's description.
    terminal_release(screen);
    config_release(screen);
  }
  mem_free(screen);
  if (root) *handle = nullptr;
  return 0;
}

}  // namespace vantrel
