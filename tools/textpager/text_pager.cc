#include "tools/textpager/text_pager.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "tools/textpager/pager_field_types.h"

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

int title_shift(int columns) {
  int shift = columns - TITLE_COLUMNS;
  // Not so far left that the name part loses "**** File: ".
  return shift < 11 - TITLE_NAME_PART ? 11 - TITLE_NAME_PART : shift;
}

std::string compose_title(const char* name, bool show_prev, bool show_next, int columns) {
  char separator = '*';
  for (char candidate : std::string("*|#~^!@%+=:;/,\x1f")) {  // last: a control character
    separator = candidate;
    if (std::strchr(name, candidate) == nullptr) break;
  }
  std::string title = std::string(4, separator) + " File: " + name;
  title.resize(std::size_t(TITLE_NAME_PART + title_shift(columns)), ' ');
  title += show_prev ? " PREV " : "      ";
  title += show_next ? " NEXT " : "      ";
  title += " EXIT    ";
  title += separator;
  title += '2';
  title += separator;
  title += separator;
  return title;
}

void bind_pager_keys(Screen* screen) {
  InputState* input = screen->input;
  if (input == nullptr || input->key_table == nullptr) return;
  struct Binding {
    char key;
    std::uint8_t code;
  };
  constexpr Binding bindings[] = {{'j', FN_DOWN}, {'k', FN_UP},   {' ', FN_PGDN},
                                  {'f', FN_PGDN}, {'b', FN_PGUP}, {'g', FN_HOME},
                                  {'G', FN_END}};
  for (const Binding& binding : bindings) {
    auto key = static_cast<std::uint8_t>(binding.key);
    bool bound = false;
    for (int i = 0; i < KEY_TABLE_SLOTS && !bound; ++i) {
      const KeySlot& slot = input->key_table[i];
      bound = slot.length != 0 && slot.key1 == key && slot.key2 == 0;
    }
    for (int i = 0; i < KEY_TABLE_SLOTS && !bound; ++i) {  // a configured binding wins
      KeySlot& slot = input->key_table[i];
      if (slot.length != 0) continue;
      slot = KeySlot{binding.code, 1, key, 0};
      if (input->slots_in_use < i + 1) input->slots_in_use = static_cast<std::uint16_t>(i + 1);
      bound = true;
    }
  }
}

std::uint16_t pager_key_hook(Screen* screen, BrowseWindow* browse, void*) {
  std::uint16_t event = browse->last_event;
  if (event == MOUSE_LEFT_PRESS) {
    const InputState* input = screen->input;
    if (input->mouse_row != 0) return 0;
    int column = input->mouse_column - title_shift(screen->virtual_last_column + 1);
    if (column >= PREV_FIRST && column <= PREV_LAST && choice.previous_shown)
      return end_with(choice.go_back);
    if (column >= NEXT_FIRST && column <= NEXT_LAST && choice.next_shown) return CALLBACK_END;
    if (column >= EXIT_FIRST && column <= EXIT_LAST) return end_with(choice.exit_chosen);
    return 0;
  }
  int c = event >> 8;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c == 'E' || c == 'Q') return end_with(choice.exit_chosen);
  if (c == 'N') return CALLBACK_END;
  if (c == 'P') return end_with(choice.go_back);
  return 0;
}

// Standard input that is a pipe or a regular file is shown when no file is named.
static bool standard_input_is_data() {
  struct stat status {};
  return fstat(0, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode));
}

// All of standard input, or as much of it as the line table can show.
static std::string read_standard_input() {
  constexpr std::size_t enough = std::size_t(LINE_PIECE) * MAX_LINES + 2;
  std::string bytes;
  char buffer[1 << 14];
  while (bytes.size() < enough) {
    ssize_t count = read(0, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    bytes.append(buffer, std::size_t(count));
  }
  return bytes;
}

int run_textpager(int argc, char** argv) {
  const bool from_input = argc < 2 && standard_input_is_data();
  if (argc < 2 && !from_input) {
    std::fputs(USAGE_TEXT, stderr);
    return 0;
  }
  LineTable lines;
  if (!line_table_create(lines)) {
    std::fputs(NO_MEMORY_TEXT, stderr);
    return 1;
  }
  std::string input_bytes;
  char input_name[] = "(standard input)";
  char* input_list[] = {argv[0], input_name, nullptr};
  char** files = input_list;
  if (from_input) {
    input_bytes = read_standard_input();
  } else {
    files = expand_file_arguments(argv, FILE_LIST_CAPACITY);
  }

  Screen* screen = nullptr;
  StartOptions start;
  start.install_field_types = install_pager_field_types;
  screen_open(&screen, nullptr, 0, start);  // a failure ends the program with the run time's text
  bind_pager_keys(screen);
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
    int unread = from_input ? read_text_bytes(lines, input_bytes.data(), input_bytes.size())
                            : read_text_file(lines, name);
    if (unread != 0) {
      show_unreadable(screen, name);
      ++slot;
      continue;
    }
    choice.previous_shown = files[slot - 1] != nullptr;
    choice.next_shown = files[slot + 1] != nullptr;
    std::string title = compose_title(name, choice.previous_shown, choice.next_shown,
                                      screen->virtual_last_column + 1);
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
