/*
 * Collects keyboard and mouse reports into one event word and turns that word into a function
 * code. poll_event stores a single event in the shared InputState and raises event_pending;
 * wait_event sleeps until that happens, lets the idle hook replace the event, and takes it;
 * read_function_key looks the word up in the key table and passes the result through the event
 * filter. input_setup has to run first, because it builds the table from the built-in keys and the
 * configuration. Stacked screens share the state of the root screen, which alone frees it.
 */
#include "runtime/input.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/terminal.h"
#include "runtime/config_file.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

// High bit of a slot's length while input_setup applies the configuration: the slot was written by
// a configuration entry, so a further entry for the same code must not overwrite it. The bit is
// cleared before the table is used.
constexpr std::uint8_t SLOT_MARK = 0x80;

// An entry replaces the first unmarked slot of its code, else takes the first free slot, and is
// dropped when the table is full. FN_LEFT has two built-in slots, so a first entry replaces the
// keypad key, a second the other key, and a third goes to a free slot.
void apply_key_entry(InputState* input, const ConfigEntry* entry) {
  KeySlot* table = input->key_table;
  // An entry without key bytes unbinds its code, including keys that earlier configuration entries
  // gave it, so the order of the entries matters.
  if (entry->length == 0) {
    for (int i = 0; i < KEY_TABLE_SLOTS; ++i) {
      if (table[i].function_code == entry->code) table[i].length = 0;
    }
    return;
  }
  KeySlot* chosen = nullptr;
  for (int i = 0; i < KEY_TABLE_SLOTS && chosen == nullptr; ++i) {
    if (table[i].function_code == entry->code && table[i].length != 0 &&
        !(table[i].length & SLOT_MARK))
      chosen = &table[i];
  }
  for (int i = 0; i < KEY_TABLE_SLOTS && chosen == nullptr; ++i) {
    if (table[i].length == 0) chosen = &table[i];
  }
  if (chosen == nullptr) return;
  // A slot holds two key bytes, so longer entries are cut. A one-byte key gets 0 as its second
  // byte, which is what poll_event leaves in the high byte of a character key.
  std::uint8_t length = entry->length > 2 ? 2 : entry->length;
  *chosen = KeySlot{entry->code, static_cast<std::uint8_t>(length | SLOT_MARK), entry->data[0],
                    static_cast<std::uint8_t>(length > 1 ? entry->data[1] : 0)};
}

// The clock restarts at midnight, so a smaller reading now means that a day has passed its end: 10
// hundredths before midnight to 5 after it gives 15. Spans of a day or more cannot be told apart.
std::uint32_t hundredths_since(std::uint32_t then) {
  std::uint32_t now = clock_hundredths();
  return now >= then ? now - then : now + HUNDREDTHS_PER_DAY - then;
}

void mouse_function(std::uint16_t function, std::uint16_t bx, MouseRegisters* r) {
  *r = MouseRegisters{function, bx, 0, 0};
  mouse_call(r);
}

int report(InputState* input, std::uint16_t event) {
  input->mouse_event = event;
  input->event_pending = 1;
  return 1;
}

struct SavedCursor {
  std::int16_t column, row;
  bool hidden;
};

SavedCursor save_cursor(const Screen* screen) {
  return {screen->cursor_column, screen->cursor_row, (screen->cursor_state & CURSOR_TO_HIDE) != 0};
}

// A hook or filter may have drawn: put the cursor back as it was.
void restore_cursor(Screen* screen, const SavedCursor& saved) {
  if (saved.hidden) {
    screen->cursor_state |= CURSOR_TO_HIDE;
    hide_cursor(screen);
  } else {
    set_cursor(screen, saved.column, saved.row, true);
  }
}

// The filter input_setup installs: F8h repaints, Scroll Lock with the arrows pans.
int builtin_event_filter(Screen* screen, std::uint16_t* code, void* context);

}  // namespace

int input_setup(Screen* screen) {
  // The pointer is borrowed, not counted: the root screen's input must exist before and outlive
  // this one's use of it.
  if (screen->below != nullptr) {
    screen->input = root_screen(screen)->input;
    return 0;
  }
  InputState* input = mem_alloc_array<InputState>(1);
  if (input == nullptr) return INPUT_NO_MEMORY;
  screen->input = input;
  input->kind = INPUT_KIND;
  input->event_filter = builtin_event_filter;
  screen->state_flags |= SCREEN_INPUT_ATTACHED | SCREEN_INPUT_ATTACHED_2;
  // poll_event divides by these sizes, so an unset cell size must not stay 0.
  input->pixels_per_column = screen->mouse_cell_width != 0 ? screen->mouse_cell_width : 8;
  input->pixels_per_row = screen->mouse_cell_height != 0 ? screen->mouse_cell_height : 8;

  // From here on a failure returns with the partly built state still attached to the screen, where
  // input_shutdown finds it.
  input->key_table = mem_alloc_array<KeySlot>(KEY_TABLE_SLOTS);
  if (input->key_table == nullptr) return INPUT_NO_MEMORY;
  // This fills 107 of the 128 slots. The other 21 count as free because their length is 0, which
  // relies on mem_alloc_array returning zeroed memory, as do the hook pointers left unset above.
  std::memcpy(input->key_table, builtin_key_table, sizeof builtin_key_table);
  input->slots_in_use = BUILTIN_KEY_SLOTS;
  input->table_size = KEY_TABLE_BYTES;
  input->slot_size = KEY_SLOT_BYTES;

  if (screen->config_table != nullptr) {
    for (int i = 0; i < screen->config_capacity; ++i) {
      const ConfigEntry* entry = screen->config_table[i];
      if (entry == nullptr) break;
      if (entry->kind == CONFIG_KEYS) apply_key_entry(input, entry);
    }
  }
  // Drops the marks and finds how far lookups must scan: an unchanged table gives last = 106 and
  // 107 slots. With no key bound the count is still 1, and slot 0 then matches nothing because its
  // length is 0.
  int last = -1;
  for (int i = 0; i < KEY_TABLE_SLOTS; ++i) {
    input->key_table[i].length &= static_cast<std::uint8_t>(~SLOT_MARK);
    if (input->key_table[i].length != 0) last = i;
  }
  input->slots_in_use = static_cast<std::uint16_t>(last >= 0 ? last + 1 : 1);

  // The result of config_find is not tested; bytes it leaves alone read as 0, and a highest code
  // of 0 means no table.
  std::uint8_t summary[5] = {0};
  config_find(screen, CONFIG_SUMMARY, 0, 5, summary);
  int highest_user = summary[SUMMARY_USER];
  if (highest_user != 0) {
    // One more than the highest code, so that the code itself is the index.
    input->keyn_table = mem_alloc_array<const std::uint8_t*>(highest_user + 1);
    if (input->keyn_table == nullptr) return INPUT_NO_MEMORY;
    for (int code = 0; code <= highest_user; ++code)
      input->keyn_table[code] = config_find_text(screen, CONFIG_KEYN, code);
  }

  if (!mouse_driver_present()) {
    input->mouse_event_mask = 0;
  } else {
    input->mouse_event_mask = MOUSE_REPORT_LEFT;
    MouseRegisters r;
    mouse_function(0, 0, &r);
    // Function 0 resets the driver and leaves ax nonzero when a mouse answers. Function 8 then
    // sets the vertical range in pixels: 25 rows of 8 give 0 to 199.
    if (r.ax != 0 && screen->terminal_state == TERMINAL_READY) {
      r = MouseRegisters{
          8, 0, 0,
          static_cast<std::uint16_t>((screen->screen_last_row + 1) * input->pixels_per_row - 1)};
      mouse_call(&r);
    }
  }
  return 0;
}

void input_shutdown(Screen* screen) {
  InputState* input = screen->input;
  // A stacked screen just forgets the borrowed pointer. Shut such screens down before the root,
  // whose shutdown frees the state they point to.
  if (screen->below != nullptr || input == nullptr) {
    screen->input = nullptr;
    return;
  }
  if (input->mouse_event_mask != 0) {
    MouseRegisters r;
    mouse_function(0, 0, &r);
  }
  mem_free(input->key_table);
  mem_free(input->keyn_table);
  mem_free(input);
  screen->input = nullptr;
  screen->state_flags &=
      static_cast<std::uint16_t>(~(SCREEN_INPUT_ATTACHED | SCREEN_INPUT_ATTACHED_2));
}

// Returns 1 when an event is stored, else 0, without waiting. An event not yet taken is kept as it
// is, and keys come before mouse reports.
int poll_event(Screen* screen) {
  InputState* input = screen->input;
  if (input == nullptr) return 0;
  if (input->event_pending) return 1;
  // While a button is held the last cell must survive, since drags are recognised by comparing
  // with it.
  if (input->buttons_held == 0) {
    input->mouse_column = input->mouse_row = -1;
    input->mouse_screen_column = input->mouse_screen_row = -1;
  }
  input->last_key = 0;
  input->mouse_event = 0;

  if (bios_keyboard(KEYBOARD_PEEK) != 0) {
    std::uint16_t key = bios_keyboard(KEYBOARD_READ);
    input->shift_state = bios_keyboard(KEYBOARD_SHIFT);
    std::uint8_t character = character_code(key);
    // Character keys lose their scan code so that they match one-byte slots. PadEnter keeps its
    // own, or it could not be told from Enter.
    if (character != 0 && character != GREY_KEY && key != PadEnter) key = character;
    input->last_key = key;
    input->event_pending = 1;
    return 1;
  }

  std::uint16_t mask = input->mouse_event_mask;
  if (mask == 0) return 0;
  MouseRegisters r;
  mouse_function(3, 0, &r);
  std::uint8_t buttons = static_cast<std::uint8_t>(r.bx & 0xFF);
  std::int16_t column = static_cast<std::int16_t>(r.cx / input->pixels_per_column);
  std::int16_t row = static_cast<std::int16_t>(r.dx / input->pixels_per_row);

  // The same buttons are still down. A move to another cell restarts the repeat delay even when
  // drags are not reported; a press at time 1000 left in place repeats at 1025, 1030 and so on.
  if (buttons != 0 && buttons == input->buttons_held) {
    if (column != input->mouse_screen_column || row != input->mouse_screen_row) {
      input->mouse_screen_column = column;
      input->mouse_screen_row = row;
      input->last_mouse_time = clock_hundredths();
      input->repeat_started = 0;
      if (mask & MOUSE_REPORT_DRAG) return report(input, MOUSE_DRAG);
    } else if (mask & MOUSE_REPORT_REPEAT) {
      // Repeats are due a poll interval apart (the first after the repeat delay), so that
      // a loop that polls without waiting, such as the alert's, ends while a button is held.
      std::uint32_t due = (input->repeat_started & 1) ? MOUSE_POLL_INTERVAL : MOUSE_REPEAT_DELAY;
      if (hundredths_since(input->last_mouse_time) >= due) {
        input->repeat_started = 1;
        input->last_mouse_time = clock_hundredths();
        return report(input, MOUSE_REPEAT);
      }
    }
  } else if (buttons != 0 && input->buttons_held == 0) {
    input->buttons_held = buttons;
    // Function 5 gives the position of the press itself, as the pointer may have moved on before
    // this poll.
    mouse_function(5, (buttons & MOUSE_LEFT) ? 0 : 1, &r);
    input->mouse_screen_column = static_cast<std::int16_t>(r.cx / input->pixels_per_column);
    input->mouse_screen_row = static_cast<std::int16_t>(r.dx / input->pixels_per_row);
    input->last_mouse_time = clock_hundredths();
    // The button bits line up with the mask bits and the event codes: 1 gives FBh, 2 gives FCh, 3
    // gives FDh. A press the mask leaves out is still recorded as held.
    if (mask & buttons) return report(input, static_cast<std::uint16_t>(0xFA + buttons));
  } else if (buttons == 0 && input->buttons_held != 0) {
    mouse_function(6, (input->buttons_held & MOUSE_LEFT) ? 0 : 1, &r);
    input->mouse_screen_column = static_cast<std::int16_t>(r.cx / input->pixels_per_column);
    input->mouse_screen_row = static_cast<std::int16_t>(r.dx / input->pixels_per_row);
    input->last_mouse_time = clock_hundredths();
    input->buttons_held = 0;
    if (mask & MOUSE_REPORT_RELEASE) return report(input, MOUSE_RELEASE);
  }
  return 0;
}

// Returns a key word, or a mouse event code in the high byte over a zero low byte: a left press is
// FB00h, the form the mouse slots of the key table have.
std::uint16_t wait_event(Screen* screen) {
  InputState* input = screen->input;
  if (input == nullptr) return 0;
  update_cursor(screen);
  terminal_flush();
  // Kept in a local so that showing and hiding the pointer stay paired even if a hook changes the
  // mask meanwhile.
  bool mouse = input->mouse_event_mask != 0;
  MouseRegisters r;
  if (mouse) mouse_function(1, 0, &r);

  bool injected = false;
  if (input->idle_hook != nullptr) {
    for (;;) {
      if (poll_event(screen)) break;
      SavedCursor saved = save_cursor(screen);
      std::uint16_t result = input->idle_hook(screen, 0, input->idle_hook_context);
      if (result != HOOK_NOTHING) {
        input->last_key = result;
        input->mouse_event = 0;
        injected = true;
        break;
      }
      if (screen->hook_drawing) restore_cursor(screen, saved);
      // A hook may remove itself. The loop then ends without an event, and last_key is still the 0
      // that poll_event set.
      if (input->idle_hook == nullptr) break;
      if (!(input->mouse_event_mask != 0 && mouse_reports_pending()))
        terminal_wait_input(IDLE_HOOK_INTERVAL);
    }
    // Phase 1 shows the hook an event that has arrived; any result but HOOK_NOTHING replaces it,
    // and a mouse event then becomes a key word.
    if (!injected && input->event_pending && input->idle_hook != nullptr) {
      SavedCursor saved = save_cursor(screen);
      std::uint16_t result = input->idle_hook(screen, 1, input->idle_hook_context);
      if (screen->hook_drawing) restore_cursor(screen, saved);
      if (result != HOOK_NOTHING) {
        input->last_key = result;
        input->mouse_event = 0;
      }
    }
  } else {
    // Repeats of a held button come at every poll: one poll interval apart.
    if (input->buttons_held != 0 && (input->repeat_started & 1) && !input->event_pending)
      terminal_wait_input(MOUSE_POLL_INTERVAL);
    while (!poll_event(screen)) {
      // Reports that arrived together are answered one poll each before any wait.
      if (input->mouse_event_mask != 0 && mouse_reports_pending()) continue;
      // Block on the terminal; wake on time only while a button is held, for repeats.
      terminal_wait_input(input->buttons_held != 0 ? MOUSE_POLL_INTERVAL : WAIT_FOREVER);
    }
  }

  if (mouse) mouse_function(2, 0, &r);
  input->event_pending = 0;
  if (input->mouse_event != 0) {
    input->shift_state = bios_keyboard(KEYBOARD_SHIFT);
    // From physical cell to buffer cell: column 12 with the view placed at 10 and its origin at 5
    // is buffer column 7. A cell outside the view makes both coordinates -1, while the physical
    // pair is kept.
    int column =
        input->mouse_screen_column - screen->view_position_column + screen->view_origin_column;
    int row = input->mouse_screen_row - screen->view_position_row + screen->view_origin_row;
    if (column < screen->view_origin_column || row < screen->view_origin_row ||
        column > screen->view_origin_column + screen->view_last_column ||
        row > screen->view_origin_row + screen->view_last_row) {
      column = row = -1;
    }
    input->mouse_column = static_cast<std::int16_t>(column);
    input->mouse_row = static_cast<std::int16_t>(row);
    return static_cast<std::uint16_t>(input->mouse_event << 8);
  }
  return input->last_key;
}

std::uint16_t read_function_key(Screen* screen) {
  InputState* input = screen->input;
  if (input == nullptr) return 0;
  SavedCursor saved = save_cursor(screen);
  // A nonzero code from the key source skips both the key table and the event filter.
  if (input->key_source != nullptr) {
    std::uint16_t code = input->key_source(screen, input->key_source_context);
    if (code != 0) return code;
  }
  for (;;) {
    std::uint16_t event = wait_event(screen);
    if (event == KEY_WORD_RESIZE) return FN_RESIZE;
    std::uint8_t low = static_cast<std::uint8_t>(event & 0xFF);
    std::uint8_t high = static_cast<std::uint8_t>(event >> 8);
    std::uint16_t code = 0;
    bool bound = false;
    // The first matching slot wins, so a key bound twice gives the code of the lower slot.
    for (int i = 0; i < input->slots_in_use && i < KEY_TABLE_SLOTS; ++i) {
      const KeySlot& slot = input->key_table[i];
      if (slot.length != 0 && slot.key1 == low && slot.key2 == high) {
        code = slot.function_code;
        bound = true;
        break;
      }
    }
    // An unbound character moves to the high byte, 'A' (41h) becoming 4100h, which keeps it apart
    // from function codes. Another unbound key gives 0, which still goes through the filter.
    if (!bound) code = high == 0 ? static_cast<std::uint16_t>(low << 8) : 0;
    if (input->event_filter != nullptr) {
      // The filter may rewrite the code through the pointer, or consume it, and then the wait
      // starts again.
      int consumed = input->event_filter(screen, &code, input->event_filter_context);
      if (screen->hook_drawing) restore_cursor(screen, saved);
      if (consumed) continue;
    }
    return code;
  }
}

namespace {

int builtin_event_filter(Screen* screen, std::uint16_t* code, void*) {
  if (*code == FN_REPAINT) {
    screen_refresh(screen, REFRESH_FORCE);
    return 1;
  }
  // The range test relies on the four arrow codes, 4 to 7, being consecutive.
  if ((screen->input->shift_state & SHIFT_SCROLL_LOCK) && *code >= FN_LEFT && *code <= FN_DOWN) {
    pan_view(screen, *code);
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace vantrel
