// The entry run and its key loop.
#include "components/field_entry.h"

#include <cstring>

#include "components/field_help.h"
#include "components/messages.h"
#include "components/window_records.h"
#include "fieldvalue/field_checks.h"
#include "fieldvalue/key_actions.h"
#include "fieldvalue/key_filters.h"
#include "fieldvalue/value_text.h"
#include "platform/memory.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

namespace vantrel {
namespace {

// An answer of the field type tables without its 10h bit.
constexpr std::uint16_t ANSWER_CODE = 0x0F;

// The keys that end an entry run whatever the cursor position.
bool is_leave_key(std::uint16_t code) {
  switch (code) {
    case KEY_ESC:
    case KEY_F12:
    case KEY_TAB:
    case KEY_SHIFT_TAB:
    case KEY_HOME:
    case KEY_END:
    case KEY_F3:
    case KEY_SHIFT_F3:
    case KEY_CTRL_HOME:
    case KEY_CTRL_END:
    case KEY_PAD_ENTER:
    case MOUSE_LEFT_PRESS:
    case MOUSE_RIGHT_PRESS:
    case KEY_F4:  // once its check has passed
      return true;
    default:
      return false;
  }
}

struct Entry {
  Screen* s;
  FieldView v;
  int type;      // entry type as the tables are indexed
  bool picture;  // a usable entry picture
  bool insert;   // insert mode in force for this pass
  bool changed;
  bool leave;       // the pass asks to leave the field
  int first, end;   // entry positions of a line: first, one past the last
  int line_length;  // bytes of a line that the cursor can reach
  int max_scroll;

  int pos() const { return v.scroll_column + v.cursor_column; }
  char* line() const { return view_line_text(v, v.cursor_row) - v.scroll_column; }
  unsigned char at(int p) const { return static_cast<unsigned char>(line()[p]); }
  bool entry_at(int p) const {
    return p >= 0 && p < line_length && (!picture || is_entry_position(&v, p));
  }
  int attribute() const { return v.alt_highlight != 0 ? v.alt_highlight : v.highlight; }
  bool shows_value() const { return !(v.flags & ENTRY) || (v.flags & SHOW_VALUE); }
};

std::int16_t clamp(int value, int low, int high) {
  return static_cast<std::int16_t>(value < low ? low : value > high ? high : value);
}

void beep(Entry& e) {
  screen_control(e.s, CONTROL_ALERT);
}

void place_cursor(Entry& e) {
  select_attribute(e.s, e.attribute());
  int column = e.v.cursor_column;
  if (column >= e.v.width) column = e.v.width - 1;
  if (column < 0) column = 0;
  int row = e.v.cursor_row;
  if (row >= e.v.height) row = e.v.height - 1;
  if (row < 0) row = 0;
  set_cursor(e.s, e.v.column + column, e.v.row + row, true);
}

// Writes count cells of row k from box column `from`, as the field shows its text.
void show_span(Entry& e, int k, int from, int count) {
  if (count <= 0) return;
  set_cursor(e.s, e.v.column + from, e.v.row + k, false);
  if ((e.v.flags & ENTRY) && !(e.v.flags & SHOW_VALUE)) {
    put_repeat(e.s, static_cast<std::uint8_t>(e.v.fill), count);
  } else if (e.type == ENTRY_TYPE_SECRET) {
    put_repeat(e.s, '*', count);
  } else {
    put_text(e.s, view_line_text(e.v, k) + from, count);
  }
}

// Redraws the rows from the cursor row (every row under ENTRY_REDRAW_ALL) to the last.
void draw_rows(Entry& e) {
  int from = (e.v.mode & ENTRY_REDRAW_ALL) ? 0 : e.v.cursor_row;
  if (from < 0) from = 0;
  e.v.mode &= static_cast<std::uint16_t>(~ENTRY_REDRAW_ALL);
  for (int k = from; k < e.v.height; ++k) {
    const bool row_highlight = e.v.row_highlight != 0 && e.v.row_highlight_row == k;
    select_attribute(e.s, row_highlight ? e.v.row_highlight : e.attribute());
    show_span(e, k, 0, e.v.width);
    if (row_highlight) e.v.row_highlight = 0;
  }
  screen_refresh(e.s, REFRESH_FIELD);
  place_cursor(e);
}

void draw_all_rows(Entry& e) {
  e.v.mode |= ENTRY_REDRAW_ALL;
  draw_rows(e);
}

void draw_line(Entry& e) {
  if (e.v.cursor_row < 0 || e.v.cursor_row >= e.v.height) return;
  select_attribute(e.s, e.attribute());
  show_span(e, e.v.cursor_row, 0, e.v.width);
  screen_refresh(e.s, REFRESH_FIELD);
  place_cursor(e);
}

// Sideways scrolling keeps the cursor's text position.
void scroll_by(Entry& e, int n) {
  if (!(e.v.mode & ENTRY_LONG_LINES) || n == 0) return;
  int scroll = e.v.scroll_column + n;
  if (scroll > e.max_scroll) scroll = e.max_scroll;
  if (scroll < 0) scroll = 0;
  if (scroll == e.v.scroll_column) return;
  const int p = e.pos();
  e.v.scroll_column = static_cast<std::int16_t>(scroll);
  e.v.cursor_column = static_cast<std::int16_t>(p - scroll);
  draw_all_rows(e);
}

// Puts the cursor on text position p of its line, scrolling when the line scrolls. Without
// sideways scrolling the end position may lie one past the last column.
void move_to(Entry& e, int p) {
  if (e.v.mode & ENTRY_LONG_LINES) {
    if (p < e.v.scroll_column) {
      scroll_by(e, p - e.v.scroll_column);
    } else if (p - e.v.scroll_column >= e.v.width) {
      scroll_by(e, p - e.v.scroll_column - e.v.width + 1);
    }
  }
  e.v.cursor_column = static_cast<std::int16_t>(p - e.v.scroll_column);
  place_cursor(e);
}

int previous_position(const Entry& e, int p) {
  int q = p - 1;
  while (q > e.first && !e.entry_at(q)) --q;
  return q < e.first ? e.first : q;
}

int next_position(const Entry& e, int p) {
  int q = p + 1;
  while (q < e.end && !e.entry_at(q)) ++q;
  return q > e.end ? e.end : q;
}

// Just after the last character that is not the fill character; the end position when the
// line holds only fill characters.
int end_of_text(const Entry& e) {
  int p = e.end;
  while (p > 0 && e.at(p - 1) == e.v.fill) --p;
  if (p == 0) return e.end;
  while (p < e.end && !e.entry_at(p)) ++p;
  return p;
}

bool word_at(const Entry& e, int p) {
  return e.entry_at(p) && e.at(p) != ' ';
}

// The line's entry positions, from the picture when there is a usable one.
void find_positions(Entry& e) {
  const int usable = usable_length(&e.v);
  e.line_length = (e.v.mode & ENTRY_LONG_LINES) ? usable : e.v.width;
  e.max_scroll = usable - e.v.width;
  if (e.max_scroll < 0) e.max_scroll = 0;
  if (e.picture) {
    int first = -1, last = -1;
    for (int p = 0; p < e.line_length; ++p) {
      if (!is_entry_position(&e.v, p)) continue;
      if (first < 0 && p >= e.v.scroll_column) first = p;
      last = p;
    }
    if (first >= 0) {
      e.first = first;
      e.end = last + 1;
      return;
    }
    e.picture = false;
  }
  e.first = 0;
  e.end = e.line_length;
}

// check_field: true when the check lets the field be left.
bool check_field(Entry& e) {
  const std::uint16_t answer = run_check(e.s, &e.v);
  if (answer & CHECK_RESET_HIGHLIGHT) place_cursor(e);
  switch (answer & ANSWER_CODE) {
    case CHECK_VALID:
      return true;
    case CHECK_CHANGED:
    case CHECK_INVALID_CHANGED: {
      const int p = e.first;
      e.v.cursor_column = 0;
      draw_line(e);
      move_to(e, p);
      if ((answer & ANSWER_CODE) == CHECK_CHANGED) return true;
      beep(e);
      return false;
    }
    default:
      beep(e);
      return false;
  }
}

// Leaves with the cursor on the next row at the first entry position, the line scrolled
// back to its start.
void leave_to_next_row(Entry& e) {
  scroll_by(e, -e.v.scroll_column);
  e.v.cursor_column = static_cast<std::int16_t>(e.first - e.v.scroll_column);
  ++e.v.cursor_row;
  e.leave = true;
}

void enter_key(Entry& e) {
  e.v.key_code = KEY_ENTER;
  if (check_field(e)) leave_to_next_row(e);
}

// The field is full: beep under NO_AUTO_EXIT, else the key acts as Enter.
void field_full(Entry& e) {
  if (e.v.flags & NO_AUTO_EXIT) {
    beep(e);
  } else {
    enter_key(e);
  }
}

void type_character(Entry& e, bool insert, bool retype) {
  e.v.shown_char = e.v.key;
  if (!retype) {
    const std::uint16_t answer = run_key_filter(e.s, &e.v);
    if ((answer & ANSWER_CODE) == FILTER_IGNORE) return;
    if (answer & FILTER_REDRAW) place_cursor(e);
    if ((answer & ANSWER_CODE) == FILTER_REFUSE) {
      beep(e);
      return;
    }
    if (answer & ~FILTER_REDRAW) return;
    if ((e.v.flags & CLEAR_ON_TYPING) && e.pos() == e.first && !insert) {
      std::memset(e.line() + e.pos(), e.v.fill, e.line_length - e.pos());
      draw_line(e);
    }
  }
  const int p = e.pos();
  if (p >= e.end) {
    field_full(e);
    return;
  }
  char* line = e.line();
  if (insert) {
    const unsigned char last = static_cast<unsigned char>(line[e.line_length - 1]);
    if ((e.v.mode & ENTRY_KEEP_LINE_END) && last != ' ' && last != e.v.fill) {
      beep(e);
      return;
    }
    std::memmove(line + p + 1, line + p, e.line_length - p - 1);
    line[p] = ' ';
  }
  line[p] = static_cast<char>(e.v.key);
  e.changed = true;
  if (e.shows_value()) {
    select_attribute(e.s, e.attribute());
    if (insert) {
      show_span(e, e.v.cursor_row, e.v.cursor_column, e.v.width - e.v.cursor_column);
    } else {
      set_cursor(e.s, e.v.column + e.v.cursor_column, e.v.row + e.v.cursor_row, false);
      put_char(e.s, static_cast<std::uint8_t>(e.type == ENTRY_TYPE_SECRET ? '*' : e.v.shown_char));
    }
    screen_refresh(e.s, REFRESH_FIELD);
  }
  const int next = next_position(e, p);
  move_to(e, next);
  if (next >= e.end) field_full(e);
}

// Removes the character at p; the rest of the line moves left, the fill character at its end.
void delete_at(Entry& e, int p) {
  if (p >= e.line_length) return;
  char* line = e.line();
  std::memmove(line + p, line + p + 1, e.line_length - p - 1);
  line[e.line_length - 1] = static_cast<char>(e.v.fill);
}

void backspace(Entry& e) {
  const int old = e.pos();
  if (old <= e.first) return;
  const bool old_was_fill = old >= e.end || e.at(old) == e.v.fill;
  const int p = previous_position(e, old);
  move_to(e, p);
  if (e.insert) {
    delete_at(e, p);
  } else {
    e.line()[p] = old_was_fill ? static_cast<char>(e.v.fill) : ' ';
  }
  e.changed = true;
  draw_line(e);
}

void left(Entry& e) {
  const int p = e.pos();
  if (p > e.first) {
    int q = previous_position(e, p);
    if (p >= e.end && q > e.first) q = previous_position(e, q);
    move_to(e, q);
    return;
  }
  if (!check_field(e)) return;
  e.v.cursor_column = static_cast<std::int16_t>(e.end - 1 - e.v.scroll_column);
  --e.v.cursor_row;
  e.leave = true;
}

void right(Entry& e) {
  if (e.pos() >= e.end) {
    beep(e);
    return;
  }
  e.v.key = e.at(e.pos());
  type_character(e, false, true);
}

void up_down(Entry& e, int step) {
  if (!check_field(e)) return;
  e.v.cursor_row = static_cast<std::int16_t>(e.v.cursor_row + step);
  e.leave = true;
}

void home(Entry& e) {
  if (e.pos() == e.first && e.v.scroll_column == 0) {
    if (check_field(e)) e.leave = true;
    return;
  }
  scroll_by(e, -e.v.scroll_column);
  move_to(e, e.first);
}

void end(Entry& e, bool may_leave) {
  const int target = end_of_text(e);
  if (target == e.pos()) {
    if (may_leave && check_field(e)) e.leave = true;
    return;
  }
  move_to(e, target);
}

void word_left(Entry& e) {
  int q = e.pos();
  while (q > e.first && !word_at(e, q - 1)) --q;
  while (q > e.first && word_at(e, q - 1)) --q;
  while (q < e.end && !e.entry_at(q)) ++q;
  if (q != e.pos() && q < e.pos()) {
    move_to(e, q);
    return;
  }
  if (e.v.cursor_row == 0 && e.v.top_occurrence == 0) return;
  // The end of the text of the row above (the occurrence above the window when the cursor
  // is on the top row); the outer loop scrolls the occurrences or ends the entry run when
  // that row is not shown.
  --e.v.cursor_row;
  const int target = end_of_text(e);
  if (e.v.cursor_row >= 0) {
    move_to(e, target);
  } else {
    e.v.cursor_column = static_cast<std::int16_t>(target - e.v.scroll_column);
  }
  e.leave = true;
}

void word_right(Entry& e) {
  int q = e.pos();
  while (q < e.end && word_at(e, q)) ++q;
  while (q < e.end && !word_at(e, q)) ++q;
  if (q < e.end) {
    move_to(e, q);
    return;
  }
  const int target = end_of_text(e);
  if (target != e.pos()) {
    move_to(e, target);
    return;
  }
  if (check_field(e)) leave_to_next_row(e);
}

void page(Entry& e, int direction) {
  if (e.v.occurrences <= e.v.height) return;
  if (!check_field(e)) return;
  int top = e.v.top_occurrence + direction * e.v.height;
  if (top > e.v.occurrences - e.v.height) top = e.v.occurrences - e.v.height;
  if (top < 0) top = 0;
  e.v.top_occurrence = static_cast<std::int16_t>(top);
  draw_all_rows(e);
}

bool at_line_start(const Entry& e) {
  return e.pos() == e.first && e.v.scroll_column == 0 && e.v.occurrences > 1;
}

void ctrl_del(Entry& e) {
  const int occurrence = e.v.top_occurrence + e.v.cursor_row;
  const int size = e.v.element_size;
  if (at_line_start(e)) {
    char* slot = e.v.data + occurrence * size;
    const int after = (e.v.occurrences - occurrence - 1) * size;
    std::memmove(slot, slot + size, after);
    std::memset(e.v.data + (e.v.occurrences - 1) * size, e.v.fill, size);
    terminate_occurrences(&e.v);
    e.changed = true;
    draw_rows(e);
    return;
  }
  std::memset(e.line() + e.pos(), e.v.fill, e.line_length - e.pos());
  e.changed = true;
  draw_line(e);
}

void ctrl_ins(Entry& e) {
  if (!at_line_start(e)) return;
  const int size = e.v.element_size;
  const char* last = e.v.data + (e.v.occurrences - 1) * size;
  if (e.v.mode & ENTRY_KEEP_LINE_END) {
    const int usable = usable_length(&e.v);
    for (int p = 0; p < usable; ++p) {
      if (last[p] != ' ' && static_cast<unsigned char>(last[p]) != e.v.fill) {
        beep(e);
        return;
      }
    }
  }
  const int occurrence = e.v.top_occurrence + e.v.cursor_row;
  char* slot = e.v.data + occurrence * size;
  std::memmove(slot + size, slot, (e.v.occurrences - occurrence - 1) * size);
  std::memset(slot, e.v.fill, size);
  terminate_occurrences(&e.v);
  e.changed = true;
  draw_rows(e);
}

void f4(Entry& e) {
  const FieldTypeTables& types = e.s->field_types;
  if (const FieldRoutine hook = field_hook(types, FIELD_HOOK_F4); hook != nullptr) {
    const std::uint16_t answer = hook(e.s, &e.v);
    place_cursor(e);
    if (answer != 0) return;
    e.v.cursor_column = 0;
    draw_line(e);
  }
  if (!(e.v.flags & NO_AUTO_EXIT) && check_field(e)) e.leave = true;
}

bool is_help_key(const Screen* s, std::uint16_t event) {
  if (s->option_flags & OPTION_ALTERNATE_KEYS) return event == KEY_F1 || event == KEY_F2;
  return event == ('?' << 8);
}

// The key action of the loop: help, Ins and the mouse here, the rest by the field's entry
// type. The view's key and key_code hold the event split into character and function code.
std::uint16_t key_action(Entry& e, std::uint16_t& event) {
  Screen* s = e.s;
  std::uint16_t redraw = 0;
  const std::uint16_t shown = s->shown_bits & (SHOWN_HELP_LINE | SHOWN_HELP_BOX);
  if (shown != 0 && event != KEY_HELP) {
    clear_messages(
        s, (e.v.mode & ENTRY_HELP_LINE) ? SHOWN_HELP_BOX : (SHOWN_HELP_LINE | SHOWN_HELP_BOX));
    redraw = ACTION_REDRAW;
  }
  if (is_help_key(s, event)) {
    int helped = 0;
    if ((e.v.mode & ENTRY_HELP_LINE) && !(s->shown_bits & SHOWN_HELP_BOX))
      helped = field_help(s, e.v, HELP_BOX);
    if (!helped) {
      const FieldTypeTables& types = s->field_types;
      const FieldRoutine hook = field_hook(types, FIELD_HOOK_HELP);
      if (shown != 0 && hook != nullptr) {
        hook(s, &e.v);
        helped = 1;
      } else {
        helped = field_help(s, e.v, HELP_LINE | HELP_BOX);
      }
    }
    // Redraw; the low bit makes the loop beep, as for a refused key.
    if (helped) return ACTION_REDRAW | ACTION_REFUSE;
  }
  const std::uint8_t code = static_cast<std::uint8_t>(event & 0xFF);
  if (event == KEY_INS) {
    s->insert_mode = s->insert_mode ? 0 : 1;
    return ACTION_REDRAW | ACTION_HANDLED;
  }
  if (code == MOUSE_DRAG || code == MOUSE_RELEASE) return ACTION_HANDLED;
  if (code == MOUSE_RIGHT_PRESS || code == MOUSE_BOTH_PRESS) {
    event = KEY_ESC;
    return redraw;
  }
  if (code == MOUSE_LEFT_PRESS) {
    const InputState* input = s->input;
    if (mouse_in_field(s, e.v)) {
      const int c = input->mouse_column - e.v.column, r = input->mouse_row - e.v.row;
      const int p = e.v.scroll_column + c;
      if (e.type == ENTRY_TYPE_CHOICE || e.type == ENTRY_TYPE_CYCLE || !e.entry_at(p) || p >= e.end)
        return redraw | ACTION_REFUSE;
      e.v.cursor_row = static_cast<std::int16_t>(r);
      e.v.cursor_column = static_cast<std::int16_t>(c);
      return ACTION_REDRAW | ACTION_HANDLED;
    }
    if (e.v.list == nullptr) {
      event = KEY_ENTER;
      return redraw;
    }
    const int k = input != nullptr ? item_at(s, input->mouse_column, input->mouse_row) : 0;
    int count = 0;
    while (e.v.list[count] != nullptr) ++count;
    if (k >= 1 && k <= count && (e.v.list[k - 1]->flags & ENTRY)) return redraw;
    return redraw | ACTION_REFUSE;
  }
  const FieldTypeTables& types = s->field_types;
  const int t = table_index(s, e.v.entry_type, types.last_key_action);
  if (types.key_actions == nullptr || types.key_actions[t] == nullptr) return redraw;
  e.v.key = event >> 8;
  e.v.key_code = code;
  return static_cast<std::uint16_t>(types.key_actions[t](s, &e.v) | redraw);
}

// One key loop: until a key asks to leave the field.
void key_loop(Entry& e) {
  e.leave = false;
  while (!e.leave) {
    e.insert = e.s->insert_mode != 0 && !e.picture;
    std::uint16_t event;
    if (e.v.pending_key != 0) {
      event = e.v.pending_key;
      e.v.pending_key = 0;
    } else {
      event = read_function_key(e.s);
    }
    if (e.s->hook_drawing) {
      e.s->hook_drawing = 0;
      place_cursor(e);
    }
    const std::uint16_t answer = key_action(e, event);
    e.v.key_code = event;
    if (answer & ACTION_REDRAW) place_cursor(e);
    if ((answer & ANSWER_CODE) == ACTION_REFUSE) {
      beep(e);
      continue;
    }
    if ((answer & ANSWER_CODE) != ACTION_ALLOW) continue;
    e.v.key = event >> 8;
    const std::uint16_t code = (event >> 8) != 0 ? 0 : event;
    e.v.key_code = code;
    if (code > MOUSE_RIGHT_PRESS) continue;
    switch (code) {
      case 0:
        type_character(e, e.insert, false);
        break;
      case KEY_HELP:
        e.v.key = '?';
        type_character(e, e.insert, false);
        break;
      case KEY_ENTER:
        enter_key(e);
        break;
      case KEY_ESC:
      case KEY_F12:
      case MOUSE_RIGHT_PRESS:
        e.leave = true;
        break;
      case KEY_TAB:
      case KEY_F3:
      case KEY_CTRL_HOME:
      case KEY_CTRL_END:
      case KEY_SHIFT_F3:
      case KEY_PAD_ENTER:
      case KEY_SHIFT_TAB:
      case MOUSE_LEFT_PRESS:
        if (check_field(e)) e.leave = true;
        break;
      case KEY_BACKSPACE:
        backspace(e);
        break;
      case KEY_DEL:
        delete_at(e, e.pos());
        e.changed = true;
        draw_line(e);
        break;
      case KEY_LEFT:
        left(e);
        break;
      case KEY_RIGHT:
        right(e);
        break;
      case KEY_UP:
        up_down(e, -1);
        break;
      case KEY_DOWN:
        up_down(e, 1);
        break;
      case KEY_HOME:
        home(e);
        break;
      case KEY_CTRL_LEFT:
        scroll_by(e, -e.v.scroll_column);
        move_to(e, e.first);
        break;
      case KEY_END:
        end(e, true);
        break;
      case KEY_CTRL_RIGHT:
        end(e, false);
        break;
      case KEY_ALT_LEFT:
        word_left(e);
        break;
      case KEY_ALT_RIGHT:
        word_right(e);
        break;
      case KEY_PGUP:
      case KEY_F7:
        page(e, -1);
        break;
      case KEY_PGDN:
      case KEY_F8:
        page(e, 1);
        break;
      case KEY_CTRL_DEL:
        ctrl_del(e);
        break;
      case KEY_CTRL_INS:
        ctrl_ins(e);
        break;
      case KEY_F4:
        f4(e);
        break;
      default:
        break;
    }
  }
}

void draw_whole_field(Entry& e) {
  FieldView copy = e.v;
  copy.mode = static_cast<std::uint16_t>((copy.mode | DRAW_NO_SAVE) & ~DRAW_RESUME);
  draw_field(e.s, &copy);
  e.v.level = copy.level;
}

}  // namespace

int field_entry(Screen* screen, FieldView& caller) {
  screen->entry_active = 1;
  Entry e{};
  e.s = screen;
  e.v = caller;
  e.type = table_index(screen, e.v.entry_type, 0x7FFF);
  const FieldTypeTables& types = screen->field_types;
  if (const FieldRoutine hook = field_hook(types, FIELD_HOOK_ENTRY);
      hook != nullptr && hook(screen, &e.v) != 0) {
    caller.key_code = 0;
    return 0;
  }
  if (e.v.element_size < e.v.width || e.v.occurrences < e.v.height || e.v.width <= 0 ||
      e.v.height <= 0 || e.v.data == nullptr)
    return 0;

  const std::size_t size = std::size_t(e.v.element_size) * e.v.occurrences;
  char* undo = nullptr;
  if (e.v.mode & ENTRY_UNDO) {
    undo = static_cast<char*>(mem_alloc(size));
    if (undo != nullptr) std::memcpy(undo, e.v.data, size);
  }
  if (e.v.mode & ENTRY_HELP_LINE) field_help(screen, e.v, HELP_LINE);
  if (!(e.v.mode & ENTRY_RESUME)) e.v.cursor_column = e.v.cursor_row = 0;

  e.picture = field_has_mask(&e.v);
  find_positions(e);
  // A position kept from an earlier run (or read with the field) that no longer fits the
  // field would address text outside it.
  e.v.top_occurrence = clamp(e.v.top_occurrence, 0, e.v.occurrences - e.v.height);
  e.v.scroll_column = clamp(e.v.scroll_column, 0, e.max_scroll);
  e.v.cursor_row = clamp(e.v.cursor_row, 0, e.v.height - 1);
  e.v.cursor_column = clamp(e.v.cursor_column, 0, e.line_length - e.v.scroll_column);
  if (e.v.cursor_column == 0 && e.first > e.v.scroll_column)
    e.v.cursor_column = static_cast<std::int16_t>(e.first - e.v.scroll_column);
  if (mouse_in_field(screen, e.v) && e.type != ENTRY_TYPE_CHOICE && e.type != ENTRY_TYPE_CYCLE) {
    const int c = screen->input->mouse_column - e.v.column;
    const int p = e.v.scroll_column + c;
    if (e.entry_at(p) && p < e.end) {
      e.v.cursor_column = static_cast<std::int16_t>(c);
      e.v.cursor_row = static_cast<std::int16_t>(screen->input->mouse_row - e.v.row);
    }
  }

  const std::uint16_t original_highlight = e.v.highlight;
  const std::uint16_t original_alt = e.v.alt_highlight;
  bool highlight_changed = false;
  if ((e.v.mode & ENTRY_HIGHLIGHT) && screen->entry_highlight != 0 &&
      screen->entry_highlight != e.v.highlight) {
    e.v.highlight = screen->entry_highlight;
    e.v.alt_highlight = 0;
    highlight_changed = true;
    draw_whole_field(e);
  }
  move_to(e, e.pos());

  for (;;) {
    key_loop(e);
    if (!e.changed && e.v.key_code == KEY_ENTER) e.v.key_code = KEY_ENTER_UNCHANGED;
    if (is_leave_key(e.v.key_code)) break;
    if (e.v.cursor_row >= 0 && e.v.cursor_row < e.v.height) {
      if (e.v.cursor_column >= e.v.width) scroll_by(e, e.max_scroll);
      continue;
    }
    const bool above = e.v.cursor_row < 0;
    const bool more =
        above ? e.v.top_occurrence > 0 : e.v.top_occurrence + e.v.height < e.v.occurrences;
    if ((e.v.mode & ENTRY_SCROLL_OCCURRENCES) && more) {
      e.v.top_occurrence = static_cast<std::int16_t>(e.v.top_occurrence + (above ? -1 : 1));
      e.v.cursor_row = static_cast<std::int16_t>(above ? 0 : e.v.height - 1);
      draw_all_rows(e);
      continue;
    }
    e.v.cursor_row = static_cast<std::int16_t>(above ? 0 : e.v.height - 1);
    if (e.v.cursor_column >= e.v.width)
      e.v.cursor_column = static_cast<std::int16_t>(e.v.width - 1);
    break;
  }

  select_attribute(screen, 0);
  const bool esc = e.v.key_code == KEY_ESC;
  if (highlight_changed || e.v.alt_highlight != original_alt) {
    e.v.highlight = original_highlight;
    e.v.scroll_column = 0;
    if (esc) e.v.alt_highlight = original_alt;
    draw_whole_field(e);
  } else {
    scroll_by(e, -e.v.scroll_column);
  }
  if (e.v.mode & ENTRY_HELP_LINE) clear_messages(screen, SHOWN_HELP_LINE);
  e.v.entry_word_1 = static_cast<std::uint16_t>(e.first);
  e.v.entry_word_2 = static_cast<std::uint16_t>(e.end);
  caller = e.v;
  if (caller.mode & ENTRY_UNDO) {
    if (esc || e.v.key_code == KEY_F12) {
      if (undo != nullptr) {
        std::memcpy(caller.data, undo, size);
        // The text on the screen follows the text restored.
        e.v.mode |= ENTRY_REDRAW_ALL;
        draw_rows(e);
        select_attribute(screen, 0);
      } else {
        beep(e);
      }
    }
    mem_free(undo);
  }
  caller.mode &= static_cast<std::uint16_t>(~(ENTRY_RESUME | ENTRY_REDRAW_ALL));
  return 0;
}

std::uint16_t enter_field(Screen* screen, PanelField& field, std::uint16_t mode) {
  FieldView view;
  make_field_view(screen, view, field);
  view.mode = mode;
  field_entry(screen, view);
  store_field_view(field, view);
  return view.key_code;
}

}  // namespace vantrel
