#include "tools/textpager/text_pager.h"

#include <cstdio>
#include <cstring>

#include "components/browse_window.h"
#include "platform/memory.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/screen_buffer.h"
#include "startup/screen_startup.h"
#include "tools/common/file_arguments.h"
#include "tools/textpager/line_table.h"

using namespace vantrel;

namespace textpager {

namespace {

constexpr std::uint16_t WINDOW_FLAGS =
    BORDER | NO_TERMINATOR | SHORT_FORM | SHOW_VALUE | NO_AUTO_EXIT;
constexpr std::uint8_t WINDOW_LEVEL = 0x7E;
constexpr std::uint32_t REPEAT_INTERVAL = 5;
constexpr int MESSAGE_COLUMN = 10, MESSAGE_ROW = 10;

// What the user chose while a file was shown.
struct Choice {
  bool previous_shown = false;
  bool next_shown = false;
  bool go_back = false;
  bool exit_chosen = false;
} choice;

std::uint16_t end_with(bool& flag) {
  flag = true;
  return CALLBACK_END;
}

void show_unreadable(Screen* screen, const char* name) {
  screen_control(screen, CONTROL_CLEAR);
  set_cursor(screen, MESSAGE_COLUMN, MESSAGE_ROW, false);
  select_attribute(screen, 1);
  std::string text = std::string("Cannot read file ") + name + " : press any key to continue";
  put_string(screen, text.c_str());
  read_function_key(screen);
}

}  // namespace

std::string compose_title(const char* name, bool show_prev, bool show_next) {
  std::string title = std::string("**** File: ") + name;
  title.resize(TITLE_NAME_PART, ' ');
  title += show_prev ? " PREV " : "      ";
  title += show_next ? " NEXT " : "      ";
  title += " EXIT    *2**";
  return title;
}

std::uint16_t pager_key_hook(Screen* screen, BrowseWindow* browse) {
  std::uint16_t event = browse->last_event;
  if (event == MOUSE_LEFT_PRESS) {
    const InputState* input = screen->input;
    if (input->mouse_row != 0) return 0;
    int column = input->mouse_column;
    if (column >= PREV_FIRST && column <= PREV_LAST && choice.previous_shown)
      return end_with(choice.go_back);
    if (column >= NEXT_FIRST && column <= NEXT_LAST && choice.next_shown) return CALLBACK_END;
    if (column >= EXIT_FIRST && column <= EXIT_LAST) return end_with(choice.exit_chosen);
    return 0;
  }
  int c = event >> 8;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c == 'E') return end_with(choice.exit_chosen);
  if (c == 'N') return CALLBACK_END;
  if (c == 'P') return end_with(choice.go_back);
  return 0;
}

int run_textpager(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(USAGE_TEXT, stderr);
    return 0;
  }
  LineTable lines;
  if (!line_table_create(lines)) {
    std::fputs(NO_MEMORY_TEXT, stderr);
    return 1;
  }
  char** files = expand_file_arguments(argv, FILE_LIST_CAPACITY);

  Screen* screen = nullptr;
  screen_open(&screen, nullptr, 0);  // a failure ends the program with the run time's text
  // Slot 0 (the program's own path) is emptied to mark the start of the list; it is put
  // back at the end so that the list still owns its copy.
  char* program_path = files[0];
  files[0] = nullptr;

  char value[2] = " ";
  XaDetails xa{};
  PanelField window{};
  window.column = 1;
  window.row = 1;
  window.fill = ' ';
  window.level = WINDOW_LEVEL;
  window.flags = WINDOW_FLAGS;
  window.element_size = window.occurrences = 1;
  window.data = value;
  window.xa = &xa;

  choice = Choice{};
  for (int slot = 1; slot >= 1 && files[slot] != nullptr;) {
    const char* name = files[slot];
    if (read_text_file(lines, name) != 0) {
      show_unreadable(screen, name);
      ++slot;
      continue;
    }
    choice.previous_shown = files[slot - 1] != nullptr;
    choice.next_shown = files[slot + 1] != nullptr;
    std::string title = compose_title(name, choice.previous_shown, choice.next_shown);
    xa.presence = 1u << XA_BD_ATTRIBUTE;
    xa.items[XA_BD_ATTRIBUTE] = title.data();
    window.width = static_cast<std::uint8_t>(screen->virtual_last_column - 1);
    window.height = static_cast<std::uint8_t>(screen->virtual_last_row - 1);

    BrowseWindow browse{};
    browse.window = &window;
    browse.items = lines.slots;
    browse.item_count = static_cast<std::int16_t>(lines.count);
    browse.options = BROWSE_OPEN_WINDOW;
    if (screen->input != nullptr && screen->input->mouse_event_mask != 0)
      browse.options |= BROWSE_VBAR;
    browse.attr_bars = 1;
    browse.repeat_interval = REPEAT_INTERVAL;
    browse.callback = pager_key_hook;
    int result = browse_open(screen, &browse);
    if (result >= 0) result = browse_run(screen, &browse);
    browse_close(&browse);
    if (result < 0 || choice.exit_chosen) break;
    slot += choice.go_back ? -1 : 1;
    choice.go_back = false;
  }

  line_table_destroy(lines);
  files[0] = program_path;
  return screen_close(&screen);
}

}  // namespace textpager
