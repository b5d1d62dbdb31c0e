/*
 * Builds the terminal description on the root screen and shares it with the windows above. Values
 * are layered: built-in defaults go in first and configuration entries are written over them,
 * while geometry the application has set itself stays ahead of both. terminal_setup finds the root
 * by following below; a window then borrows the root's TerminalInfo by pointer, so the root has to
 * be set up before its windows and released after them. The box sets belong to the whole program
 * and not to one screen.
 */
#include "runtime/terminal_description.h"

#include <cstring>

#include "platform/environment.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "runtime/config_file.h"

namespace vantrel {

namespace {

// Eight values are listed and the language makes the other eight 0; describe_root_terminal copies
// all 16 in one go.
constexpr std::uint8_t colour_defaults[16] = {0x17, 0x70, 0x47, 0x0F, 0x7E, 0x1F, 0x6E, 0x14};
constexpr std::uint8_t mono_defaults[16] = {0x07, 0x70, 0x07, 0x09, 0x0F, 0x0F, 0x0F, 0x0F};
constexpr std::uint8_t default_beep[2] = {43, 8};
constexpr std::uint8_t default_cursor_shapes[6] = {0x00, 0x0D, 0x0E, 0x00, 0x00, 0x03};
constexpr std::uint8_t default_shadow = 0x08;

// Byte positions are those of the BOX_ constants for the first three sets and of the SCROLL_
// constants for the fourth; the ninth byte stays 0 as the terminator.
constexpr BoxSet default_box_sets[4] = {
    {{0, 0, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0}},
    {{0, 0, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0}},
    {{0, 0, 0x20, 0x20, 0x20, 0xB0, 0xB0, 0xB0, 0}},
    {{0, 0x18, 0x19, 0x1B, 0x1A, 0xB2, 0xB0, 0, 0}},
};

// Sets each 16-bit field from the entry's bytes where the application left it 0.
void fill_unset(const Screen* screen, int code, std::int16_t* const* fields, int count) {
  // Six bytes are enough for the longest entry asked for, the view with its six fields; a caller
  // with a larger count needs a larger array.
  std::uint8_t bytes[6] = {0};
  int found = config_find(screen, CONFIG_FUNC, code, count, bytes);
  for (int i = 0; i < found; ++i) {
    // A field of 0 counts as unset, and fields beyond the bytes found keep their value.
    if (*fields[i] == 0) *fields[i] = bytes[i];
  }
}

std::int16_t smaller(std::int16_t a, std::int16_t b) {
  return a < b ? a : b;
}

// The root's description: the attribute table (colour or monochrome defaults, then the
// configuration's), the adapter, background, box sets and shadow. 0 or TERMINAL_NO_MEMORY.
int describe_root_terminal(Screen* screen) {
  TerminalInfo* info = mem_alloc_array<TerminalInfo>(1);
  if (info == nullptr) return TERMINAL_NO_MEMORY;
  // Attached before anything else can fail, so that terminal_release finds the description even
  // when the attribute table could not be allocated.
  screen->terminal = info;

  std::uint8_t summary[5] = {0};
  config_find(screen, CONFIG_SUMMARY, 0, 5, summary);
  // The summary byte is taken as the highest attribute number: 9 gives 10 entries, while a missing
  // summary gives 1, raised to 7.
  int count = summary[SUMMARY_ATTR] + 1;
  if (count < DEFAULT_ATTRIBUTE_COUNT) count = DEFAULT_ATTRIBUTE_COUNT;
  // At least 16 bytes whatever the count, because the copy of the defaults below writes 16.
  info->attributes = static_cast<std::uint8_t*>(mem_alloc(count < 16 ? 16 : count));
  if (info->attributes == nullptr) return TERMINAL_NO_MEMORY;

  info->video_segment = video_segment = video_detect();
  std::uint8_t flag = 0;
  // The entry can only switch the flag on; a configured 0 leaves the adapter's own value.
  if (config_find(screen, CONFIG_FUNC, FUNC_SNOW_FREE, 1, &flag) == 1 && flag != 0)
    video_adapter.snow_free = 1;
  info->snow_free = video_adapter.snow_free;

  flag = 0;
  config_find(screen, CONFIG_FUNC, FUNC_MONOCHROME, 1, &flag);
  // PNLMONO set to anything, or NO_COLOR set and not empty (the common convention).
  const char* no_color = env_get("NO_COLOR");
  bool monochrome =
      flag != 0 || env_get("PNLMONO") != nullptr || (no_color != nullptr && no_color[0] != '\0');
  // The adapter has a say in monochrome only when no attribute count was set beforehand; otherwise
  // the configuration flag and the environment decide alone.
  if (screen->attribute_count == 0) {
    monochrome = monochrome || video_adapter.monochrome != 0;
    std::memcpy(info->attributes, monochrome ? mono_defaults : colour_defaults, 16);
    screen->attribute_count = DEFAULT_ATTRIBUTE_COUNT;
  }
  info->monochrome = monochrome ? 1 : 0;
  // Monochrome entries are looked up under the negated kind, which keeps them apart from the
  // colour ones.
  int attr_kind = monochrome ? -CONFIG_ATTR : CONFIG_ATTR;
  // Each entry replaces one byte, and a number without an entry is expected to keep the byte
  // already there.
  for (int n = 0; n < count; ++n) config_find(screen, attr_kind, n, 1, info->attributes + n);
  if (screen->attribute_count < count) screen->attribute_count = static_cast<std::uint16_t>(count);

  // The background is the high half of attribute 0: 0x17 gives 1 and 0x07 gives 0, unless the
  // configuration names one.
  info->background = info->attributes[0] >> 4;
  std::uint8_t background;
  if (config_find(screen, CONFIG_FUNC, FUNC_BACKGROUND, 1, &background) == 1)
    info->background = background;

  for (int set = 0; set < 4; ++set) {
    // This writes into the sets shared by the whole program, so a root's configuration shows in
    // every screen's borders until box_sets_reset. The fourth set's code works out as 19 + 3 = 22,
    // FUNC_SCROLL_SET, and neither size reaches the terminator.
    config_find(screen, CONFIG_FUNC, FUNC_BOX_SET_1 + set,
                set == 3 ? SCROLL_SET_SIZE : BORDER_SET_SIZE, box_sets[set].bytes);
  }
  config_find(screen, CONFIG_FUNC, FUNC_BRIGHT_BACKGROUND, 1, &info->bright_background);
  info->shadow_attribute = default_shadow;
  config_find(screen, CONFIG_FUNC, FUNC_SHADOW, 1, &info->shadow_attribute);
  return 0;
}

// The screen, virtual and view sizes (the root's from the configuration where the program
// left them 0), with the defaults for what is still unset, and the view offsets.
void set_screen_geometry(Screen* screen, bool is_root) {
  if (is_root) {
    std::int16_t* const screen_size[] = {&screen->screen_last_column, &screen->screen_last_row};
    fill_unset(screen, FUNC_SCREEN_SIZE, screen_size, 2);
    std::int16_t* const virtual_size[] = {&screen->virtual_last_column, &screen->virtual_last_row};
    fill_unset(screen, FUNC_VIRTUAL_SIZE, virtual_size, 2);
    std::int16_t* const view[] = {&screen->view_last_column,     &screen->view_last_row,
                                  &screen->view_position_column, &screen->view_position_row,
                                  &screen->view_origin_column,   &screen->view_origin_row};
    fill_unset(screen, FUNC_VIEW, view, 6);
  }

  // No geometry given: a program that shows a screen takes the terminal's own size; one that
  // shows nothing (no display updates) keeps the PC's 80 x 25.
  bool from_terminal = false;
  if (is_root && (screen->screen_last_column == 0 || screen->screen_last_row == 0) &&
      screen->display_update_mask != 0) {
    int columns = 0, rows = 0;
    if (terminal_size(&columns, &rows)) {
      // Capped first and then turned into a last index, so a terminal 80 columns wide gives 79.
      screen->screen_last_column = static_cast<std::int16_t>(
          (columns < VIDEO_MAX_COLUMNS ? columns : VIDEO_MAX_COLUMNS) - 1);
      screen->screen_last_row =
          static_cast<std::int16_t>((rows < VIDEO_MAX_ROWS ? rows : VIDEO_MAX_ROWS) - 1);
      from_terminal = true;
    }
  }
  // One missing dimension resets both: a last column of 131 with a last row of 0 becomes 79 and
  // 24.
  if (screen->screen_last_column == 0 || screen->screen_last_row == 0) {
    screen->screen_last_column = 79;
    screen->screen_last_row = 24;
  }
  // A taller screen that was asked for, not measured, is fitted to the adapter: a last row of 59
  // becomes 49 for codes above 6, 42 for 4 to 6, and 24 below that.
  if (screen->screen_last_row > 24 && !from_terminal) {
    std::uint8_t adapter = video_adapter.adapter_code;
    screen->screen_last_row = adapter > 6 ? 49 : adapter >= 4 ? 42 : 24;
  }
  if (screen->virtual_last_column == 0 || screen->virtual_last_row == 0) {
    screen->virtual_last_column = screen->screen_last_column;
    screen->virtual_last_row = screen->screen_last_row;
  }
  // Runs after the virtual size is settled, since a default view must fit both: screen 79 and
  // virtual 131 give a view of 79.
  if (screen->view_last_column == 0 || screen->view_last_row == 0) {
    screen->view_last_column = smaller(screen->screen_last_column, screen->virtual_last_column);
    screen->view_last_row = smaller(screen->screen_last_row, screen->virtual_last_row);
  }
  // What to add to a display position to reach the buffer: origin 5 shown at position 2 gives an
  // offset of 3.
  screen->column_offset =
      static_cast<std::int16_t>(screen->view_origin_column - screen->view_position_column);
  screen->row_offset =
      static_cast<std::int16_t>(screen->view_origin_row - screen->view_position_row);
}

// The root's beep and cursor shapes, from the configuration over the defaults.
void set_beep_and_cursor(const Screen* screen, TerminalInfo* info) {
  std::memcpy(&info->beep_pitch, default_beep, 1);
  std::memcpy(&info->beep_length, default_beep + 1, 1);
  // The two fields pass through one array because the entry is a run of two bytes; starting from
  // the defaults covers an entry that holds the pitch alone.
  std::uint8_t beep_bytes[2] = {info->beep_pitch, info->beep_length};
  config_find(screen, CONFIG_FUNC, FUNC_BEEP, 2, beep_bytes);
  info->beep_pitch = beep_bytes[0];
  info->beep_length = beep_bytes[1];
  std::memcpy(info->cursor_shapes, default_cursor_shapes, 6);
  config_find(screen, CONFIG_FUNC, FUNC_CURSOR_SHAPES, 6, info->cursor_shapes);
}

}  // namespace

BoxSet box_sets[4] = {default_box_sets[0], default_box_sets[1], default_box_sets[2],
                      default_box_sets[3]};

void box_sets_reset() {
  // Overwrites the contents in place, so the box set pointers that screens already hold stay
  // valid.
  std::memcpy(box_sets, default_box_sets, sizeof box_sets);
}

int terminal_setup(Screen* screen) {
  if (screen->terminal_state != 0) return 0;
  // Marked on entry, which makes any later call for the same screen return at once.
  screen->terminal_state = TERMINAL_READY;
  screen->state_flags |= SCREEN_TERMINAL_SET_UP;

  // The root's table answers for windows (they have none of their own).
  Screen* root = screen;
  while (root->below != nullptr) root = root->below;
  const bool is_root = root == screen;
  if (!is_root) {
    screen->terminal = root->terminal;
    screen->attribute_count = root->attribute_count;
  } else if (const int described = describe_root_terminal(screen); described != 0) {
    return described;
  }
  for (int set = 0; set < 4; ++set) screen->box_sets[set] = &box_sets[set];

  set_screen_geometry(screen, is_root);
  if (is_root) {
    set_beep_and_cursor(screen, screen->terminal);
    // The video size is a count again, hence one more than each last index.
    video_set_text_size(screen->screen_last_column + 1, screen->screen_last_row + 1);
  }

  screen->current_attribute = 0;
  screen->cursor_column = 0;
  screen->cursor_row = 0;
  screen->cursor_state = 0xC000;
  screen->entry_active = 1;
  return 0;
}

// Only the bottom screen owns the description and frees it; a window just drops its borrowed
// pointer. The table goes before the structure that points to it, and the null left behind makes a
// second call do nothing.
void terminal_release(Screen* screen) {
  if (screen->terminal == nullptr) return;
  if (screen->below == nullptr) {
    mem_free(screen->terminal->attributes);
    mem_free(screen->terminal);
  }
  screen->terminal = nullptr;
}

}  // namespace vantrel
