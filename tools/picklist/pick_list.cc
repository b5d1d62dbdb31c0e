#include "tools/picklist/pick_list.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "components/browse_columns.h"
#include "components/browse_window.h"
#include "components/field_entry.h"
#include "components/framed_window.h"
#include "fieldvalue/case_helpers.h"
#include "platform/terminal.h"
#include "runtime/function_codes.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_geometry.h"
#include "startup/screen_startup.h"
#include "tools/common/interrupt_key.h"
#include "tools/common/standard_options.h"
#include "tools/picklist/line_text.h"

using namespace vantrel;

namespace picklist {

namespace {

// Attribute numbers of the default table: reverse for the current row, bright for the
// hot-key letters, white on black for the column header.
constexpr std::int16_t ATTR_CURRENT = 1;
constexpr std::int16_t ATTR_HEADER = 3;
constexpr std::int16_t ATTR_MARKED = 5;
constexpr const char* MARK_TEXT = "* ";
constexpr const char* UNMARK_TEXT = "  ";
constexpr int MARK_LENGTH = 2;
constexpr int MIN_BAR_CELLS = 3;
constexpr std::uint16_t EDIT_AGAIN = 255;         // a column editor's answer: the same cell again
constexpr std::uint32_t DOUBLE_CLICK_TIME = 150;  // hundredths, as the browse window's own
constexpr int RESIZED = -100;                     // the run ended for a new layout
constexpr std::uint16_t SLASH_EVENT = 0x2F00;
// The search prompt's field: shown as typed, one line, with undo.
constexpr std::uint16_t PROMPT_FLAGS = NO_TERMINATOR | SHOW_VALUE;
constexpr std::uint16_t PROMPT_MODE = 0x5100;

// The pick list chooses on a double click. The window (asked for two steps) makes a clicked
// line current and chooses only a line that was current already; this filter on the events
// it reads lets such a press through only as the second of two quick presses on one line.
struct Clicks {
  EventFilter chained = nullptr;
  void* chained_context = nullptr;
  bool have = false;
  std::uint32_t time = 0;
  int item = -1;
};

// What the run's callback, column editor and event filter reach through their context.
struct Run {
  Screen* screen = nullptr;
  BrowseWindow* browse = nullptr;
  bool columns = false;
  bool chosen = false;    // a hot key chose the current line
  bool finished = false;  // F10 ended column editing
  bool resized = false;   // the terminal changed its size: lay out again
  bool editing = false;   // ... while a cell was edited, which goes on after
  std::int16_t edit_column = -1, edit_scroll = 0;  // where the cursor was in that cell
  std::string pattern;                             // the last search
  Clicks clicks;
};

bool matches(const char* text, const std::string& pattern) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::string_view line(text);
  for (std::size_t at = 0; at + pattern.size() <= line.size(); ++at) {
    std::size_t k = 0;
    while (k < pattern.size() && fold(line[at + k]) == fold(pattern[k])) ++k;
    if (k == pattern.size()) return true;
  }
  return false;
}

// The next line that holds the last pattern, round the list's end; a beep when none does.
void find_next(Screen* screen, BrowseWindow* b, const Run& run_state) {
  const int first = b->header_rows;
  const int count = b->found - first;
  if (run_state.pattern.empty() || count <= 0) {
    screen_control(screen, CONTROL_ALERT);
    return;
  }
  for (int k = 1; k <= count; ++k) {
    const int i = first + (b->current - first + k) % count;
    if (!matches(browse_item(b, i) + b->mark_length, run_state.pattern)) continue;
    while (b->current != i)
      if ((i < b->current ? browse_up(screen, b, false) : browse_down(screen, b, false)) ==
          MOVE_NONE)
        break;
    return;
  }
  screen_control(screen, CONTROL_ALERT);
}

// "/": a pattern typed on the window's last row (Enter with none repeats the last one),
// then the next line that holds it. Case is ignored for A to Z.
void search(Screen* screen, BrowseWindow* b, Run& run_state) {
  const FieldView& v = *b->view;
  const int width = v.width - b->has_vbar;
  if (width < 2) return;
  const int row = v.row + v.height - 1 - b->has_hbar;
  select_attribute(screen, ATTR_HEADER);
  set_cursor(screen, v.column, row, false);
  put_char(screen, '/');
  put_repeat(screen, ' ', width - 1);
  std::string typed(std::size_t(width), '\0');
  FieldView cell{};
  cell.column = static_cast<std::int16_t>(v.column + 1);
  cell.row = static_cast<std::int16_t>(row);
  cell.width = static_cast<std::int16_t>(width - 1);
  cell.height = 1;
  cell.element_size = static_cast<std::uint16_t>(width - 1);
  cell.occurrences = 1;
  cell.fill = ' ';
  cell.level = 0x7F;
  cell.highlight = ATTR_HEADER;
  cell.flags = PROMPT_FLAGS;
  cell.mode = PROMPT_MODE;
  std::fill(typed.begin(), typed.end() - 1, ' ');
  cell.data = typed.data();
  field_entry(screen, cell);
  const int key = cell.key_code & 0xFF;
  if (key == FN_RESIZE) run_state.resized = true;
  if (key == FN_ESC || key == FN_RESIZE) return;
  std::string pattern(cell.data, std::strlen(cell.data));
  while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
  if (!pattern.empty()) run_state.pattern = pattern;
  find_next(screen, b, run_state);
}

std::uint16_t key_hook(Screen* screen, BrowseWindow* browse, void* context) {
  Run& run_state = *static_cast<Run*>(context);
  const std::uint16_t event = browse->last_event;
  const int code = event & 0xFF;
  if (event == FN_RESIZE) {
    run_state.resized = true;
    return CALLBACK_END;
  }
  if (event == SLASH_EVENT) {
    search(screen, browse, run_state);
    return run_state.resized ? CALLBACK_END : 0;
  }
  if (run_state.columns && event == FN_F10) {
    run_state.finished = true;
    return CALLBACK_END;
  }
  // A hot key that moved to its line lands here (the window asks for two steps, so that a
  // click chooses only the line already current): it chooses that line.
  if (!run_state.columns && code == 0 && browse->hot_keys != nullptr &&
      browse->current >= browse->header_rows && browse->current < browse->found) {
    const std::uint16_t key = to_upper_char(screen, event & 0xFF00);
    if (key != 0 && browse->hot_keys[browse->current] == key) {
      run_state.chosen = true;
      return CALLBACK_END;
    }
  }
  if (code != MOUSE_LEFT_PRESS && code != MOUSE_REPEAT && code != MOUSE_DRAG &&
      code != MOUSE_RELEASE)
    screen_control(screen, CONTROL_ALERT);
  return 0;
}

int double_click_filter(Screen* screen, std::uint16_t* code, void* context) {
  Run& run_state = *static_cast<Run*>(context);
  Clicks& clicks = run_state.clicks;
  if (clicks.chained != nullptr && clicks.chained(screen, code, clicks.chained_context) != 0)
    return 1;
  if (*code == MOUSE_RELEASE || *code == MOUSE_DRAG || *code == MOUSE_REPEAT) return 0;
  if (*code != MOUSE_LEFT_PRESS || run_state.browse == nullptr) {
    clicks.have = false;
    return 0;
  }
  const InputState* input = screen->input;
  BrowseWindow* b = run_state.browse;
  const int item = browse_hit_test(b, input->mouse_column, input->mouse_row);
  if (item < 0) {
    clicks.have = false;
    return 0;
  }
  const bool quick = clicks.have && clicks.item == item &&
                     input->last_mouse_time - clicks.time <= DOUBLE_CLICK_TIME;
  if (quick) {
    clicks.have = false;
    return 0;
  }
  clicks.have = true;
  clicks.time = input->last_mouse_time;
  clicks.item = item;
  return item == b->current ? 1 : 0;  // a first press on the current line does nothing
}

// Stands in for the one event the browse window drops after an edit begun by a double
// click: meant for the button's release, which field entry has already read by then, so
// that without it the first key after the edit would be lost.
std::uint16_t release_once(Screen* screen, void*) {
  screen->input->key_source = nullptr;
  return MOUSE_RELEASE;
}

// Column editor: field entry on the cell, the result stored back into the line.
std::uint16_t edit_cell(int item, FieldView* cell, void* context) {
  Run& run_state = *static_cast<Run*>(context);
  if (run_state.edit_column >= 0) {  // an edit that a size change interrupted
    cell->mode |= ENTRY_RESUME;
    cell->cursor_column = run_state.edit_column;
    cell->scroll_column = run_state.edit_scroll;
    run_state.edit_column = -1;
  }
  field_entry(run_state.screen, *cell);
  BrowseWindow* b = run_state.browse;
  char* text = browse_item(b, item - 1);
  const int start = b->column_starts[b->column];
  const std::size_t length = std::strlen(text);
  for (int k = 0; k < cell->element_size; ++k) {
    const std::size_t at = std::size_t(start + k);
    if (at >= length) break;
    const char c = cell->data[k];
    text[at] = c == '\0' ? ' ' : c;
  }
  const std::uint16_t answer = static_cast<std::uint16_t>(cell->key_code & 0xFF);
  if (answer == FN_RESIZE) {
    run_state.resized = run_state.editing = true;
    run_state.edit_column = cell->cursor_column;
    run_state.edit_scroll = cell->scroll_column;
    return answer;
  }
  const bool goes_on = answer == FN_UP || answer == FN_DOWN || answer == EDIT_AGAIN;
  if (b->last_event == MOUSE_LEFT_PRESS && !goes_on && run_state.screen->input != nullptr)
    run_state.screen->input->key_source = release_once;
  return answer;
}

// After each edit: a size change ends the run, to be laid out again.
int after_edit(int, void* context) {
  return static_cast<Run*>(context)->resized ? RESIZED : 0;
}

// Enter, once: the edit a size change interrupted goes on in the new layout.
std::uint16_t enter_once(Screen* screen, void*) {
  screen->input->key_source = nullptr;
  return FN_ENTER;
}

bool read_all(std::FILE* file, std::string& text) {
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return std::ferror(file) == 0;
}

void put_error(const char* text) {
  std::fputs(text, stderr);
}

}  // namespace

bool parse_widths(const std::string& text, std::vector<int>& widths) {
  widths.clear();
  int total = 0;
  std::size_t at = 0;
  while (true) {
    std::size_t comma = text.find(',', at);
    std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (part.empty() || part.size() > 3 ||
        part.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int width = std::stoi(part);
    if (width < 1 || width > WIDTH_TO_END) return false;
    if (!widths.empty() && widths.back() == WIDTH_TO_END) return false;  // only the last
    widths.push_back(width);
    if (width != WIDTH_TO_END) total += width;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (widths.back() == WIDTH_TO_END) total += 2;  // a character to edit and the blank after it
  return total <= LONGEST_TABLE;
}

std::string parse_options(int argc, char** argv, Options& options) {
  bool files_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!files_only && (arg == "--help" || arg == "-h")) {
      options.help = true;
    } else if (!files_only && arg == "--version") {
      options.version = true;
    } else if (!files_only && arg == "--null") {
      options.null = true;
    } else if (!files_only && arg == "--") {
      files_only = true;
    } else if (!files_only && arg.size() > 1 && arg[0] == '-') {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const char letter = arg[k];
        if (letter == 'm' || letter == '0') {
          (letter == 'm' ? options.marks : options.null) = true;
          continue;
        }
        if (letter != 't' && letter != 'c') return "picklist: unknown option -" + arg.substr(k, 1);
        std::string value;
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return std::string("picklist: option -") + letter + " needs a value";
        }
        if (letter == 't') {
          options.title = value;
        } else if (!parse_widths(value, options.widths)) {
          return "picklist: bad column widths: " + value;
        }
        break;
      }
    } else if (options.file.empty() && arg != "-") {
      options.file = arg;
    } else if (arg != "-" || !options.file.empty()) {
      return "picklist: more than one file";
    }
  }
  if (options.marks && !options.widths.empty()) return "picklist: -m and -c cannot be combined";
  return "";
}

namespace {

// The window and the browse options for the screen as it is now: as large as the lines
// (and the title) need, centred on the screen.
void lay_out(const Screen* screen, const std::vector<std::string>& texts, int title_size,
             bool columns, PanelField& window, BrowseWindow& browse) {
  const int screen_columns = screen->virtual_last_column - 1;
  const int screen_rows = screen->virtual_last_row - 1;
  int longest = 0;
  for (const std::string& t : texts) longest = std::max(longest, static_cast<int>(t.size()));
  int width = std::max({longest + 1, title_size + 4, 12});
  const bool wide = width > screen_columns;
  width = std::min(width, screen_columns);
  int height = static_cast<int>(texts.size()) + (wide ? 1 : 0);
  height = std::max(std::min(height, screen_rows), 1);
  window.column = static_cast<std::uint8_t>(1 + (screen_columns - width) / 2);
  window.row = static_cast<std::uint8_t>(1 + (screen_rows - height) / 2);
  window.width = static_cast<std::uint8_t>(width);
  window.height = static_cast<std::uint8_t>(height);
  browse.options &= static_cast<std::uint16_t>(~(BROWSE_VBAR | BROWSE_HBAR));
  // A scroll bar needs room for its two arrows and at least one track cell.
  if (height - (wide ? 1 : 0) - (columns ? 1 : 0) >= MIN_BAR_CELLS) browse.options |= BROWSE_VBAR;
  if (wide) browse.options |= BROWSE_HBAR;
}

// Where the list was when a size change ended its run.
struct Place {
  bool kept = false;
  std::int16_t current = 0, cursor_row = 0, column = 0;
  std::vector<std::uint8_t> flags;  // marks now and at the start
};

// The items and the window they are shown in: the shown lines, after room for the mark
// (-m), or padded to the table's width under a header line (-c). It stays where it is made:
// the window and the browse options point into it.
struct List {
  bool columns = false;
  int header_rows = 0;
  std::vector<std::int16_t> starts, widths;
  int table_width = 0;
  int columns_end = 0;
  int longest_line = 0;
  std::vector<std::string> texts;
  std::vector<char*> items;
  std::vector<ColumnEditor> editors;
  std::string title;
  char value[2] = " ";
  std::string border;
  XaDetails xa{};
  PanelField window{};
};

// The lines: from the file, or from standard input when that is not the terminal. 0, or
// STATUS_BAD_INPUT after the message.
int read_lines(const Options& options, std::vector<SourceLine>& lines) {
  std::string input;
  if (!options.file.empty()) {
    std::FILE* file = std::fopen(options.file.c_str(), "rb");
    const bool read = file != nullptr && read_all(file, input);
    const int error = errno;
    if (file != nullptr) std::fclose(file);
    if (!read) {
      std::fprintf(stderr, "picklist: %s: %s\n", options.file.c_str(), std::strerror(error));
      return STATUS_BAD_INPUT;
    }
  } else if (isatty(STDIN_FILENO)) {
    put_error("picklist: no file given and standard input is a terminal\n");
    put_error(USAGE_TEXT);
    return STATUS_BAD_INPUT;
  } else if (!read_all(stdin, input)) {
    std::fprintf(stderr, "picklist: cannot read standard input: %s\n", std::strerror(errno));
    return STATUS_BAD_INPUT;
  }
  std::vector<std::string> raw = split_lines(input, options.null ? '\0' : '\n');
  input.clear();
  if (static_cast<long>(raw.size()) > MOST_LINES) {
    std::fprintf(stderr, "picklist: %zu lines; at most %d can be shown\n", raw.size(), MOST_LINES);
    return STATUS_BAD_INPUT;
  }
  lines.reserve(raw.size());
  for (std::string& r : raw) lines.push_back(decode_line(std::move(r), !options.null));
  return 0;
}

void make_list(const Options& options, const std::vector<SourceLine>& lines, List& list) {
  list.columns = !options.widths.empty();
  list.header_rows = list.columns ? 1 : 0;
  if (list.columns) {
    for (int w : options.widths) {
      list.starts.push_back(static_cast<std::int16_t>(list.columns_end));
      list.widths.push_back(static_cast<std::int16_t>(w));
      if (w != WIDTH_TO_END) list.columns_end += w;
    }
    for (const SourceLine& line : lines)
      list.longest_line = std::max(list.longest_line, static_cast<int>(line.shown.size()));
  }
  list.texts.reserve(lines.size() + 1);
  if (list.columns) list.texts.emplace_back();
  for (const SourceLine& line : lines)
    list.texts.push_back(options.marks ? UNMARK_TEXT + line.shown : line.shown);
  list.editors.assign(options.widths.size(), edit_cell);
  list.title = decode_line(options.title).shown;

  list.border = framed_window_title(list.title);
  if (!list.border.empty()) {
    list.xa.presence = 1u << XA_BD_ATTRIBUTE;
    list.xa.items[XA_BD_ATTRIBUTE] = list.border.data();
  }
  frame_window(list.window, list.value, list.xa);
  // The two-step click (the first makes a line current, a click on the current line chooses
  // it) is for the pick list; in a table a double click edits the cell under the mouse.
  if (list.columns) list.window.flags &= static_cast<std::uint16_t>(~NO_AUTO_EXIT);
}

// The browse window for the screen as it is now, the table widened to it.
void set_up_browse(const Screen* screen, const Options& options, List& list, Run& run_state,
                   BrowseWindow& browse) {
  if (list.columns) {
    // One blank past the longest line, so that a cell reaching to the end covers it all;
    // such a cell also reaches to the window's right edge, to leave room for typing.
    int width = std::max(list.longest_line + 1, list.columns_end);
    if (options.widths.back() == WIDTH_TO_END)
      width = std::max({width, list.columns_end + 2, screen->virtual_last_column - 2});
    list.table_width = std::max(list.table_width, std::min(width, LONGEST_TABLE));
    for (std::string& t : list.texts)
      if (static_cast<int>(t.size()) < list.table_width)
        t.resize(std::size_t(list.table_width), ' ');
  }
  list.items.clear();
  for (std::string& t : list.texts) list.items.push_back(t.data());
  list.items.push_back(nullptr);

  browse = BrowseWindow{};
  browse.window = &list.window;
  browse.items = list.items.data();
  browse.item_count = static_cast<std::int16_t>(list.texts.size());
  browse.options = BROWSE_OPEN_WINDOW | BROWSE_CLOSE_WINDOW | BROWSE_SHOW_CURRENT;
  lay_out(screen, list.texts, static_cast<int>(list.title.size()), list.columns, list.window,
          browse);
  if (list.columns) {
    browse.options |= BROWSE_CHOICE | BROWSE_COLUMNS | BROWSE_COLUMN_STAR;
    browse.header_rows = static_cast<std::int16_t>(list.header_rows);
    browse.column_count = static_cast<std::int16_t>(list.starts.size());
    browse.column_starts = list.starts.data();
    browse.column_widths = list.widths.data();
    browse.column_editors = list.editors.data();
    browse.after_edit = after_edit;
  } else if (options.marks) {
    browse.options |= BROWSE_MULTI | BROWSE_HOTKEYS | BROWSE_ESC_RESTORES;
    browse.more_options = MORE_MARK_ALL | MORE_HOTKEY_CYCLE;
    std::memcpy(browse.mark_text, MARK_TEXT, MARK_LENGTH);
    std::memcpy(browse.unmark_text, UNMARK_TEXT, MARK_LENGTH);
  } else {
    browse.options |= BROWSE_CHOICE | BROWSE_HOTKEYS;
    browse.more_options = MORE_HOTKEY_CYCLE;
  }
  browse.attr_current = ATTR_CURRENT;
  browse.attr_header = ATTR_HEADER;
  browse.attr_bars = FRAMED_WINDOW_BARS;
  browse.attr_marked = ATTR_MARKED;
  browse.repeat_interval = FRAMED_WINDOW_REPEAT;
  browse.callback = key_hook;
  browse.context = &run_state;
  run_state.browse = &browse;
}

// The current line stays current, on the row it was on as far as the window allows.
void restore_place(const Place& place, const List& list, BrowseWindow& browse) {
  const int lowest = list.window.height - (browse.options & BROWSE_HBAR ? 1 : 0) - 1;
  browse.options |= BROWSE_KEEP_POSITION;
  browse.current = place.current;
  // No empty rows below while lines above are out of sight.
  int row = std::max<int>(place.cursor_row, lowest - (browse.found - 1 - place.current));
  row = std::min<int>(row, place.current);
  browse.cursor_row = static_cast<std::int16_t>(
      std::clamp(row, list.header_rows, std::max(list.header_rows, lowest)));
  browse.column = place.column;
  if (place.flags.size() == std::size_t(browse.found))
    std::copy(place.flags.begin(), place.flags.end(), browse.item_flags);
}

// Runs the window until it ends for good. Each size change ends a run; the list is laid
// out again and goes on where it was. The browse window's result.
int browse_list(Screen* screen, const Options& options, List& list, Run& run_state,
                BrowseWindow& browse) {
  Place place;
  for (;;) {
    if (screen_fit_terminal(screen, 0, 0) == GEOMETRY_NO_MEMORY) return BROWSE_NO_MEMORY;
    set_up_browse(screen, options, list, run_state, browse);
    const int opened = browse_open(screen, &browse);
    if (opened < 0) return opened;
    if (place.kept) restore_place(place, list, browse);
    if (run_state.editing && screen->input != nullptr) screen->input->key_source = enter_once;
    run_state.resized = run_state.editing = false;
    const int result = browse_run(screen, &browse);
    if (!run_state.resized) return result;
    place.kept = true;
    place.current = browse.current;
    place.cursor_row = browse.cursor_row;
    place.column = browse.column;
    place.flags.assign(browse.item_flags, browse.item_flags + browse.found);
    run_state.chosen = false;
    browse_close(&browse);
  }
}

// The double-click filter goes in front of the events the window reads, and out again.
void take_clicks(Screen* screen, Run& run_state) {
  run_state.clicks.chained = screen->input->event_filter;
  run_state.clicks.chained_context = screen->input->event_filter_context;
  screen->input->event_filter = double_click_filter;
  screen->input->event_filter_context = &run_state;
}

void give_back_clicks(Screen* screen, const Run& run_state) {
  screen->input->event_filter = run_state.clicks.chained;
  screen->input->event_filter_context = run_state.clicks.chained_context;
}

// What to print, decided before the screen goes: the lines with their endings and the
// separator. The exit status.
int choose_output(const Options& options, const std::vector<SourceLine>& lines, const List& list,
                  const Run& run_state, const BrowseWindow& browse, int result,
                  std::string& output) {
  const char separator = options.null ? '\0' : '\n';
  auto put_line = [&](const SourceLine& line, const std::string& text) {
    output += text;
    output += line.ending;
    output += separator;
  };
  if (result < 0) return STATUS_BAD_INPUT;
  if (list.columns) {
    if (!run_state.finished) return STATUS_CANCELLED;
    std::vector<CellRange> cells;
    for (std::size_t j = 0; j < list.starts.size(); ++j) {
      const int end = list.widths[j] == WIDTH_TO_END ? list.table_width - 1
                                                     : list.starts[j] + list.widths[j] - 1;
      cells.push_back({list.starts[j], end});
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
      put_line(lines[i], merge_edits(lines[i], list.texts[i + 1], cells));
    return STATUS_CHOSEN;
  }
  if (options.marks) {
    const std::uint16_t last_event = browse.last_event;
    const int code = last_event & 0xFF;
    const bool confirmed =
        (last_event >> 8) == 0 && (code == FN_ENTER || code == FN_F3 || code == FN_SHIFT_F3);
    if (result != 0 || !confirmed) return STATUS_CANCELLED;
    for (int i = 0; i < browse.found; ++i)
      if (browse.item_flags[i] & ITEM_MARKED)
        put_line(lines[std::size_t(i)], lines[std::size_t(i)].bytes);
    return STATUS_CHOSEN;
  }
  if (result <= 0 && !run_state.chosen) return STATUS_CANCELLED;
  const int chosen = result > 0 ? result - 1 : browse.current;
  if (chosen < 0 || chosen >= static_cast<int>(lines.size())) return STATUS_CANCELLED;
  put_line(lines[std::size_t(chosen)], lines[std::size_t(chosen)].bytes);
  return STATUS_CHOSEN;
}

// Shows the list in the terminal and decides what to print. The exit status.
int show_list(const Options& options, const std::vector<SourceLine>& lines, std::string& output) {
  Screen* screen = nullptr;
  if (screen_open(&screen, nullptr, START_RETURN_FAILURE) != 0) {
    screen_close(&screen);
    put_error("picklist: cannot open the terminal\n");
    return STATUS_BAD_INPUT;
  }
  end_on_interrupt_key(screen);  // Ctrl-C: nothing printed, status 130

  List list;
  make_list(options, lines, list);
  Run run_state;
  run_state.screen = screen;
  run_state.columns = list.columns;
  const bool double_clicks = !list.columns && !options.marks && screen->input != nullptr;
  if (double_clicks) take_clicks(screen, run_state);
  terminal_report_resizes(true);
  BrowseWindow browse{};
  const int result = browse_list(screen, options, list, run_state, browse);
  terminal_report_resizes(false);
  if (double_clicks) give_back_clicks(screen, run_state);

  const int status = choose_output(options, lines, list, run_state, browse, result, output);
  browse_close(&browse);
  screen_close(&screen);
  if (status == STATUS_BAD_INPUT)
    put_error(result == BROWSE_DRAW_FAILED ? "picklist: the window cannot be drawn\n"
                                           : NO_MEMORY_TEXT);
  return status;
}

}  // namespace

StandardOption standard_option(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options).empty()) return StandardOption::NONE;
  if (options.help) return StandardOption::HELP;
  return options.version ? StandardOption::VERSION : StandardOption::NONE;
}

int run_picklist(int argc, char** argv) {
  Options options;
  const std::string problem = parse_options(argc, argv, options);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    put_error(USAGE_TEXT);
    return STATUS_BAD_INPUT;
  }
  std::vector<SourceLine> lines;
  if (read_lines(options, lines) != 0) return STATUS_BAD_INPUT;
  std::string output;
  const int status = show_list(options, lines, output);
  // A line that cannot be written is reported when standard output is closed.
  if (!output.empty()) std::fwrite(output.data(), 1, output.size(), stdout);
  return status;
}

}  // namespace picklist
