#include "tools/textpager/text_pager.h"

#include <errno.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "components/browse_window.h"
#include "components/framed_window.h"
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

namespace {

// The window the files are shown in, and what stays the same from file to file.
struct Viewer {
  Screen* screen = nullptr;
  bool follows_terminal = false;  // the screen takes the terminal's size
  bool from_input = false;        // standard input is the one file
  bool utf8_locale = false;
  EncodingChoice forced = EncodingChoice::BY_CONTENT;
  TextSource text;
  char value[2] = " ";
  XaDetails xa{};
  PanelField window{};
  PagerSearch search;
};

// -e cp437 or -e utf-8 before the names forces the encoding of every file; the number of
// arguments these take, or -1 after the message.
int read_encoding_options(int argc, char** argv, EncodingChoice& forced) {
  int skipped = 0;
  while (argc - skipped >= 2 && std::strcmp(argv[1 + skipped], "-e") == 0) {
    if (argc - skipped < 3 || !parse_encoding(argv[2 + skipped], &forced)) {
      std::fputs(ENCODING_TEXT, stderr);
      return -1;
    }
    skipped += 2;
  }
  return skipped;
}

// The run time on the terminal, the pager's keys, and the window.
void open_viewer(Viewer& viewer) {
  StartOptions start;
  start.install_field_types = install_pager_field_types;
  screen_open(&viewer.screen, nullptr, 0, start);  // a failure ends the program with its text
  Screen* screen = viewer.screen;
  bind_pager_keys(screen);
  int terminal_columns = 0, terminal_rows = 0;
  viewer.follows_terminal = terminal_size(&terminal_columns, &terminal_rows) &&
                            screen->screen_last_column + 1 == terminal_columns &&
                            screen->screen_last_row + 1 == terminal_rows;
  viewer.window.column = 1;
  viewer.window.row = 1;
  frame_window(viewer.window, viewer.value, viewer.xa);
}

// Shows the text of files[slot] until the user moves on; the pager's result.
int show_text(Viewer& viewer, char** files, int slot, PagerPosition& position) {
  Screen* screen = viewer.screen;
  const Encoding encoding = viewer.forced == EncodingChoice::CP437 ? Encoding::CP437
                            : viewer.forced == EncodingChoice::UTF8
                                ? Encoding::UTF8
                                : choose_encoding(viewer.text.bytes(), viewer.utf8_locale);
  choice.previous_shown = files[slot - 1] != nullptr;
  choice.next_shown = files[slot + 1] != nullptr;
  std::string title = compose_title(files[slot], choice.previous_shown, choice.next_shown,
                                    screen->virtual_last_column + 1);
  viewer.xa.presence = 1u << XA_BD_ATTRIBUTE;
  viewer.xa.items[XA_BD_ATTRIBUTE] = title.data();
  viewer.window.width = static_cast<std::uint8_t>(screen->virtual_last_column - 1);
  viewer.window.height = static_cast<std::uint8_t>(screen->virtual_last_row - 1);

  PagerOptions options;
  options.scroll_bar = screen->input != nullptr && screen->input->mouse_event_mask != 0;
  options.attr_bars = FRAMED_WINDOW_BARS;
  options.repeat_interval = FRAMED_WINDOW_REPEAT;
  options.hook = pager_key_hook;
  return pager_view_run(screen, viewer.window, viewer.text, encoding, options, viewer.search,
                        position);
}

// The files one after the other, back and forth as the user chooses, from slot 1 on; slot
// 0 is empty.
void show_files(Viewer& viewer, char** files) {
  bool input_read = false;
  choice = Choice{};
  int shown_slot = -1;  // the file whose text is in text (standard input is read once)
  PagerPosition position;
  for (int slot = 1; slot >= 1 && files[slot] != nullptr;) {
    const char* name = files[slot];
    if (shown_slot != slot) {
      bool readable = viewer.from_input ? (input_read || viewer.text.open_stream(0))
                                        : viewer.text.open_file(name);
      input_read = viewer.from_input && readable;
      if (!readable) {
        if (show_unreadable(viewer.screen, name, viewer.follows_terminal))
          viewer.window.level = FRAMED_WINDOW_LEVEL;
        shown_slot = -1;
        ++slot;
        continue;
      }
      shown_slot = slot;
      position = PagerPosition{};
    }
    const int result = show_text(viewer, files, slot, position);
    if (result == PAGER_RESIZED) {
      // The same file again, from the same line, in a window of the new size (a screen
      // size the configuration file sets stays as it is).
      int fitted =
          viewer.follows_terminal ? screen_fit_terminal(viewer.screen, 0, 0) : GEOMETRY_UNCHANGED;
      if (fitted == GEOMETRY_NO_MEMORY) break;
      if (fitted == GEOMETRY_CHANGED) viewer.window.level = FRAMED_WINDOW_LEVEL;
      continue;
    }
    if (result < 0 || choice.exit_chosen) break;
    slot += choice.go_back ? -1 : 1;
    choice.go_back = false;
  }
}

}  // namespace

int run_textpager(int argc, char** argv) {
  // The options stay at the head of the file list, which is used from after them.
  Viewer viewer;
  const int skipped = read_encoding_options(argc, argv, viewer.forced);
  if (skipped < 0) return 1;
  argc -= skipped;

  viewer.from_input = argc < 2 && standard_input_is_data();
  if (argc < 2 && !viewer.from_input) {
    std::fputs(USAGE_TEXT, stderr);
    return 0;
  }
  const char* codeset = nl_langinfo(CODESET);
  viewer.utf8_locale = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  char input_name[] = "(standard input)";
  char* input_list[] = {argv[0], input_name, nullptr};
  char** files =
      viewer.from_input ? input_list : expand_file_arguments(argv, FILE_LIST_CAPACITY) + skipped;

  open_viewer(viewer);
  terminal_report_resizes(true);
  // Slot 0 (the program's own path, or the last option) is emptied to mark the start of the
  // list; it is put back at the end so that the list still owns its copy.
  char* program_path = files[0];
  files[0] = nullptr;
  show_files(viewer, files);
  terminal_report_resizes(false);
  viewer.text.close();
  files[0] = program_path;
  return screen_close(&viewer.screen);
}

}  // namespace textpager
