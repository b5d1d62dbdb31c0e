#include "tools/textpager/text_pager.h"

#include <errno.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "components/browse_window.h"
#include "platform/terminal.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_geometry.h"
#include "startup/screen_startup.h"
#include "tools/common/file_arguments.h"
#include "tools/textpager/pager_field_types.h"
#include "tools/textpager/pager_view.h"
#include "tools/textpager/text_source.h"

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

// The message waits for a key; a resize only shows it again on the screen of the new size.
// True when the screen was laid out anew (its save areas are gone).
bool show_unreadable(Screen* screen, const char* name, bool follows_terminal) {
  bool fitted = false;
  for (;;) {
    screen_control(screen, CONTROL_CLEAR);
    set_cursor(screen, MESSAGE_COLUMN, MESSAGE_ROW, false);
    select_attribute(screen, 1);
    std::string text = std::string("Cannot read file ") + name + " : press any key to continue";
    put_string(screen, text.c_str());
    if (read_function_key(screen) != FN_RESIZE) return fitted;
    int fit = follows_terminal ? screen_fit_terminal(screen, 0, 0) : GEOMETRY_UNCHANGED;
    if (fit == GEOMETRY_NO_MEMORY) return true;
    fitted = fitted || fit == GEOMETRY_CHANGED;
  }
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
  constexpr Binding bindings[] = {{'j', FN_DOWN}, {'k', FN_UP},   {' ', FN_PGDN}, {'f', FN_PGDN},
                                  {'b', FN_PGUP}, {'g', FN_HOME}, {'G', FN_END}};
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

std::uint16_t pager_key_hook(Screen* screen, std::uint16_t event) {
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

bool parse_encoding(const char* name, EncodingChoice* choice) {
  std::string lower;
  for (const char* p = name; *p != '\0'; ++p)
    lower += char(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
  if (lower == "cp437" || lower == "437") {
    *choice = EncodingChoice::CP437;
  } else if (lower == "utf-8" || lower == "utf8") {
    *choice = EncodingChoice::UTF8;
  } else {
    return false;
  }
  return true;
}

int run_textpager(int argc, char** argv) {
  // -e cp437 or -e utf-8 before the names forces the encoding of every file. The options
  // stay at the head of the file list, which is used from after them.
  EncodingChoice forced = EncodingChoice::BY_CONTENT;
  int skipped = 0;
  while (argc - skipped >= 2 && std::strcmp(argv[1 + skipped], "-e") == 0) {
    if (argc - skipped < 3 || !parse_encoding(argv[2 + skipped], &forced)) {
      std::fputs(ENCODING_TEXT, stderr);
      return 1;
    }
    skipped += 2;
  }
  argc -= skipped;

  const bool from_input = argc < 2 && standard_input_is_data();
  if (argc < 2 && !from_input) {
    std::fputs(USAGE_TEXT, stderr);
    return 0;
  }
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8_locale = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  TextSource text;
  char input_name[] = "(standard input)";
  char* input_list[] = {argv[0], input_name, nullptr};
  char** files =
      from_input ? input_list : expand_file_arguments(argv, FILE_LIST_CAPACITY) + skipped;

  Screen* screen = nullptr;
  StartOptions start;
  start.install_field_types = install_pager_field_types;
  screen_open(&screen, nullptr, 0, start);  // a failure ends the program with the run time's text
  bind_pager_keys(screen);
  int terminal_columns = 0, terminal_rows = 0;
  const bool follows_terminal = terminal_size(&terminal_columns, &terminal_rows) &&
                                screen->screen_last_column + 1 == terminal_columns &&
                                screen->screen_last_row + 1 == terminal_rows;
  terminal_report_resizes(true);
  // Slot 0 (the program's own path, or the last option) is emptied to mark the start of the
  // list; it is put back at the end so that the list still owns its copy.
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

  PagerSearch search;
  bool input_read = false;
  choice = Choice{};
  int shown_slot = -1;  // the file whose text is in text (standard input is read once)
  PagerPosition position;
  for (int slot = 1; slot >= 1 && files[slot] != nullptr;) {
    const char* name = files[slot];
    if (shown_slot != slot) {
      bool readable = from_input ? (input_read || text.open_stream(0)) : text.open_file(name);
      input_read = from_input && readable;
      if (!readable) {
        if (show_unreadable(screen, name, follows_terminal)) window.level = WINDOW_LEVEL;
        shown_slot = -1;
        ++slot;
        continue;
      }
      shown_slot = slot;
      position = PagerPosition{};
    }
    Encoding encoding = forced == EncodingChoice::CP437 ? Encoding::CP437
                        : forced == EncodingChoice::UTF8
                            ? Encoding::UTF8
                            : choose_encoding(text.bytes(), utf8_locale);
    choice.previous_shown = files[slot - 1] != nullptr;
    choice.next_shown = files[slot + 1] != nullptr;
    std::string title = compose_title(name, choice.previous_shown, choice.next_shown,
                                      screen->virtual_last_column + 1);
    xa.presence = 1u << XA_BD_ATTRIBUTE;
    xa.items[XA_BD_ATTRIBUTE] = title.data();
    window.width = static_cast<std::uint8_t>(screen->virtual_last_column - 1);
    window.height = static_cast<std::uint8_t>(screen->virtual_last_row - 1);

    PagerOptions options;
    options.scroll_bar = screen->input != nullptr && screen->input->mouse_event_mask != 0;
    options.attr_bars = 1;
    options.repeat_interval = REPEAT_INTERVAL;
    options.hook = pager_key_hook;
    int result = pager_view_run(screen, window, text, encoding, options, search, position);
    if (result == PAGER_RESIZED) {
      // The same file again, from the same line, in a window of the new size (a screen
      // size the configuration file sets stays as it is).
      int fitted = follows_terminal ? screen_fit_terminal(screen, 0, 0) : GEOMETRY_UNCHANGED;
      if (fitted == GEOMETRY_NO_MEMORY) break;
      if (fitted == GEOMETRY_CHANGED) window.level = WINDOW_LEVEL;
      continue;
    }
    if (result < 0 || choice.exit_chosen) break;
    slot += choice.go_back ? -1 : 1;
    choice.go_back = false;
  }

  terminal_report_resizes(false);
  text.close();
  files[0] = program_path;
  return screen_close(&screen);
}

}  // namespace textpager
