// The entry run and its key loop.
#include "components/field_entry.h"

#include <cstdio>
#include <cstring>

#include "components/edit_line.h"
#include "components/entry_render.h"
#include "components/entry_request.h"
#include "components/field_help.h"
#include "components/messages.h"
#include "components/window_records.h"
#include "fieldvalue/field_checks.h"
#include "fieldvalue/key_actions.h"
#include "fieldvalue/key_filters.h"
#include "fieldvalue/number_description.h"
#include "fieldvalue/value_text.h"
#include "fieldvalue/xa_item.h"
#include "platform/memory.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

namespace vantrel {
namespace {

// An answer of the field type tables without its 10h bit.
constexpr std::uint16_t ANSWER_CODE = 0x0F;

constexpr std::size_t REFUSAL_TEXT_SIZE = 80;
constexpr const char* CHOICE_TEXT = "Type the first letter of a choice";
constexpr const char* ENTER_TEXT = "Press Enter to go on";

struct Entry {
  Screen* screen;
  FieldView view;
  int type;       // entry type as the tables are indexed
  EditLine edit;  // the line's positions; its text is set by line_edit()
  bool insert;    // insert mode in force for this pass
  bool changed;
  bool leave;         // the pass asks to leave the field
  bool reason_shown;  // the message line says why the field was not left
  int max_scroll;

  int pos() const { return view.scroll_column + view.cursor_column; }
  char* line() const { return view_line_text(view, view.cursor_row) - view.scroll_column; }
  // The model of the cursor's line.
  EditLine& line_edit() {
    edit.text = line();
    return edit;
  }
  EntryRenderer draw() { return {screen, view, type}; }
  bool shows_value() const { return !(view.flags & ENTRY) || (view.flags & SHOW_VALUE); }
};

std::int16_t clamp(int value, int low, int high) {
  return static_cast<std::int16_t>(value < low ? low : value > high ? high : value);
}

void beep(Entry& e) {
  screen_control(e.screen, CONTROL_ALERT);
}

// Sideways scrolling keeps the cursor's text position.
void scroll_by(Entry& e, int n) {
  if (!(e.view.mode & ENTRY_LONG_LINES) || n == 0) return;
  int scroll = e.view.scroll_column + n;
  if (scroll > e.max_scroll) scroll = e.max_scroll;
  if (scroll < 0) scroll = 0;
  if (scroll == e.view.scroll_column) return;
  const int p = e.pos();
  e.view.scroll_column = static_cast<std::int16_t>(scroll);
  e.view.cursor_column = static_cast<std::int16_t>(p - scroll);
  e.draw().draw_all_rows();
}

// Puts the cursor on text position p of its line, scrolling when the line scrolls. Without
// sideways scrolling the end position may lie one past the last column.
void move_to(Entry& e, int p) {
  if (e.view.mode & ENTRY_LONG_LINES) {
    if (p < e.view.scroll_column) {
      scroll_by(e, p - e.view.scroll_column);
    } else if (p - e.view.scroll_column >= e.view.width) {
      scroll_by(e, p - e.view.scroll_column - e.view.width + 1);
    }
  }
  e.view.cursor_column = static_cast<std::int16_t>(p - e.view.scroll_column);
  e.draw().place_cursor();
}

// The line's entry positions, from the picture when there is a usable one.
void find_positions(Entry& e) {
  const int usable = usable_length(&e.view);
  e.edit.length = (e.view.mode & ENTRY_LONG_LINES) ? usable : e.view.width;
  e.edit.fill = static_cast<unsigned char>(e.view.fill);
  e.max_scroll = usable - e.view.width;
  if (e.max_scroll < 0) e.max_scroll = 0;
  e.edit.picture = field_has_mask(&e.view) ? xa_item(&e.view, XA_PICTURE) : nullptr;
  e.edit.picture_length =
      e.edit.picture != nullptr ? static_cast<int>(std::strlen(e.edit.picture)) : 0;
  e.edit.find_positions(e.view.scroll_column);
}

// Says on the message line why the field cannot be left, in place of the help line. The
// next key puts the help line back.
void show_reason(Entry& e, const char* text) {
  show_message(e.screen, text);
  e.screen->shown_bits &= static_cast<std::uint16_t>(~SHOWN_HELP_LINE);
  e.reason_shown = true;
  e.draw().place_cursor();
}

void clear_reason(Entry& e, bool help_line_back) {
  if (!e.reason_shown) return;
  e.reason_shown = false;
  show_message(e.screen, "");
  if (help_line_back && (e.view.mode & ENTRY_HELP_LINE)) field_help(e.screen, e.view, HELP_LINE);
  e.draw().place_cursor();
}

// Why the check refused the field: the library's checks each say what they want; a check
// of the application's own gets a general text.
void refusal_text(Entry& e, char* out, std::size_t size) {
  if (field_incomplete(e.view)) {
    std::snprintf(out, size, "%s", INCOMPLETE_TEXT);
    return;
  }
  const FieldRoutine check = check_routine(e.screen, &e.view);
  if (check == check_date) {
    char pattern[DATE_PATTERN_SIZE];
    date_pattern(e.screen, &e.view, pattern);
    std::snprintf(out, size, "Not a valid date: %s", pattern);
  } else if (check == check_list) {
    std::snprintf(out, size, "Not one of the allowed values");
  } else if (check == check_standard && (e.view.flags & (AMOUNT | INTEGER))) {
    NumberDescription number;
    read_number_description(&e.view, &number);
    if (number.minimum[0] != '\0' && number.maximum[0] != '\0')
      std::snprintf(out, size, "Not a number from %s to %s", number.minimum, number.maximum);
    else
      std::snprintf(out, size, "Not a valid number");
  } else {
    std::snprintf(out, size, "Not an accepted value");
  }
}

// check_field: true when the check lets the field be left; a refusal beeps and says why.
bool check_field(Entry& e) {
  const std::uint16_t answer = run_check(e.screen, &e.view);
  if ((answer & ANSWER_CODE) >= CHECK_INVALID) {
    char text[REFUSAL_TEXT_SIZE];
    refusal_text(e, text, sizeof text);
    show_reason(e, text);
  }
  if (answer & CHECK_RESET_HIGHLIGHT) e.draw().place_cursor();
  switch (answer & ANSWER_CODE) {
    case CHECK_VALID:
      return true;
    case CHECK_CHANGED:
    case CHECK_INVALID_CHANGED: {
      const int p = e.edit.first;
      e.view.cursor_column = 0;
      e.draw().draw_line();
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
  scroll_by(e, -e.view.scroll_column);
  e.view.cursor_column = static_cast<std::int16_t>(e.edit.first - e.view.scroll_column);
  ++e.view.cursor_row;
  e.leave = true;
}

void enter_key(Entry& e) {
  e.view.key_code = FN_ENTER;
  if (check_field(e)) leave_to_next_row(e);
}

// The field is full: beep under NO_AUTO_EXIT, else the key acts as Enter.
void field_full(Entry& e) {
  if (e.view.flags & NO_AUTO_EXIT) {
    beep(e);
  } else {
    enter_key(e);
  }
}

void type_character(Entry& e, bool insert, bool retype) {
  e.view.shown_char = e.view.key;
  if (!retype) {
    const std::uint16_t answer = run_key_filter(e.screen, &e.view);
    if ((answer & ANSWER_CODE) == FILTER_IGNORE) return;
    if (answer & FILTER_REDRAW) e.draw().place_cursor();
    if ((answer & ANSWER_CODE) == FILTER_REFUSE) {
      beep(e);
      return;
    }
    if (answer & ~FILTER_REDRAW) return;
    if ((e.view.flags & CLEAR_ON_TYPING) && e.pos() == e.edit.first && !insert) {
      e.line_edit().clear_from(e.pos());
      e.draw().draw_line();
    }
  }
  const int p = e.pos();
  if (p >= e.edit.end) {
    field_full(e);
    return;
  }
  EditLine& line = e.line_edit();
  if (insert && (e.view.mode & ENTRY_KEEP_LINE_END) && !line.end_is_blank()) {
    beep(e);
    return;
  }
  const Damage damage = insert ? line.insert(p, static_cast<char>(e.view.key))
                               : line.put(p, static_cast<char>(e.view.key));
  e.changed = true;
  if (e.shows_value()) e.draw().draw_typed(damage, insert);
  const int next = line.next_position(p);
  move_to(e, next);
  if (next >= e.edit.end) field_full(e);
}

void backspace(Entry& e) {
  const int old = e.pos();
  if (old <= e.edit.first) return;
  EditLine& line = e.line_edit();
  const bool old_was_fill = old >= line.end || line.at(old) == line.fill;
  const int p = line.previous_position(old);
  move_to(e, p);
  if (e.insert) {
    line.remove(p);
  } else {
    line.put(p, old_was_fill ? static_cast<char>(line.fill) : ' ');
  }
  e.changed = true;
  e.draw().draw_line();
}

void left(Entry& e) {
  const int p = e.pos();
  if (p > e.edit.first) {
    const EditLine& line = e.line_edit();
    int q = line.previous_position(p);
    if (p >= line.end && q > line.first) q = line.previous_position(q);
    move_to(e, q);
    return;
  }
  if (!check_field(e)) return;
  e.view.cursor_column = static_cast<std::int16_t>(e.edit.end - 1 - e.view.scroll_column);
  --e.view.cursor_row;
  e.leave = true;
}

void right(Entry& e) {
  if (e.pos() >= e.edit.end) {
    beep(e);
    return;
  }
  e.view.key = e.line_edit().at(e.pos());
  type_character(e, false, true);
}

void up_down(Entry& e, int step) {
  if (!check_field(e)) return;
  e.view.cursor_row = static_cast<std::int16_t>(e.view.cursor_row + step);
  e.leave = true;
}

void home(Entry& e) {
  if (e.pos() == e.edit.first && e.view.scroll_column == 0) {
    if (check_field(e)) e.leave = true;
    return;
  }
  scroll_by(e, -e.view.scroll_column);
  move_to(e, e.edit.first);
}

void end(Entry& e, bool may_leave) {
  const int target = e.line_edit().end_of_text();
  if (target == e.pos()) {
    if (may_leave && check_field(e)) e.leave = true;
    return;
  }
  move_to(e, target);
}

void word_left(Entry& e) {
  const int q = e.line_edit().previous_word(e.pos());
  if (q < e.pos()) {
    move_to(e, q);
    return;
  }
  if (e.view.cursor_row == 0 && e.view.top_occurrence == 0) return;
  // The end of the text of the row above (the occurrence above the window when the cursor
  // is on the top row); the outer loop scrolls the occurrences or ends the entry run when
  // that row is not shown.
  --e.view.cursor_row;
  const int target = e.line_edit().end_of_text();
  if (e.view.cursor_row >= 0) {
    move_to(e, target);
  } else {
    e.view.cursor_column = static_cast<std::int16_t>(target - e.view.scroll_column);
  }
  e.leave = true;
}

void word_right(Entry& e) {
  const int q = e.line_edit().next_word(e.pos());
  if (q < e.edit.end) {
    move_to(e, q);
    return;
  }
  const int target = e.line_edit().end_of_text();
  if (target != e.pos()) {
    move_to(e, target);
    return;
  }
  if (check_field(e)) leave_to_next_row(e);
}

void page(Entry& e, int direction) {
  if (e.view.occurrences <= e.view.height) return;
  if (!check_field(e)) return;
  int top = e.view.top_occurrence + direction * e.view.height;
  if (top > e.view.occurrences - e.view.height) top = e.view.occurrences - e.view.height;
  if (top < 0) top = 0;
  e.view.top_occurrence = static_cast<std::int16_t>(top);
  e.draw().draw_all_rows();
}

bool at_line_start(const Entry& e) {
  return e.pos() == e.edit.first && e.view.scroll_column == 0 && e.view.occurrences > 1;
}

// Ctrl-Del: at the start of a line of several occurrences the occurrence is deleted (those
// below move up, a blank one comes in at the end); elsewhere the line is cleared from the
// cursor.
void delete_occurrence_or_rest(Entry& e) {
  const int occurrence = e.view.top_occurrence + e.view.cursor_row;
  const int size = e.view.element_size;
  if (at_line_start(e)) {
    char* slot = e.view.data + occurrence * size;
    const int after = (e.view.occurrences - occurrence - 1) * size;
    std::memmove(slot, slot + size, after);
    std::memset(e.view.data + (e.view.occurrences - 1) * size, e.view.fill, size);
    terminate_occurrences(&e.view);
    e.changed = true;
    e.draw().draw_rows();
    return;
  }
  e.line_edit().clear_from(e.pos());
  e.changed = true;
  e.draw().draw_line();
}

// Ctrl-Ins: at the start of a line of several occurrences a blank occurrence is inserted
// and the last one pushed out (refused under ENTRY_KEEP_LINE_END when it holds text).
void insert_occurrence(Entry& e) {
  if (!at_line_start(e)) return;
  const int size = e.view.element_size;
  const char* last = e.view.data + (e.view.occurrences - 1) * size;
  if (e.view.mode & ENTRY_KEEP_LINE_END) {
    const int usable = usable_length(&e.view);
    for (int p = 0; p < usable; ++p) {
      if (last[p] != ' ' && static_cast<unsigned char>(last[p]) != e.view.fill) {
        beep(e);
        return;
      }
    }
  }
  const int occurrence = e.view.top_occurrence + e.view.cursor_row;
  char* slot = e.view.data + occurrence * size;
  std::memmove(slot + size, slot, (e.view.occurrences - occurrence - 1) * size);
  std::memset(slot, e.view.fill, size);
  terminate_occurrences(&e.view);
  e.changed = true;
  e.draw().draw_rows();
}

// F4: field hook 3 first (its nonzero answer ends the key; zero puts the cursor in column
// 0 and redraws the line), then, without NO_AUTO_EXIT, the field is left once its check
// passes.
void check_and_leave(Entry& e) {
  const FieldTypeTables& types = e.screen->field_types;
  if (const FieldRoutine hook = field_hook(types, FIELD_HOOK_F4); hook != nullptr) {
    const std::uint16_t answer = hook(e.screen, &e.view);
    e.draw().place_cursor();
    if (answer != 0) return;
    e.view.cursor_column = 0;
    e.draw().draw_line();
  }
  if (!(e.view.flags & NO_AUTO_EXIT) && check_field(e)) e.leave = true;
}

bool is_help_key(const Screen* s, std::uint16_t event) {
  if (s->option_flags & OPTION_ALTERNATE_KEYS) return event == FN_F1 || event == FN_F2;
  return event == ('?' << 8);
}

// The help key: the help box, else the help hook (when help was shown already) or the help
// line and box. True when help was shown.
bool show_help(Entry& e, std::uint16_t shown) {
  Screen* s = e.screen;
  if ((e.view.mode & ENTRY_HELP_LINE) && !(s->shown_bits & SHOWN_HELP_BOX) &&
      field_help(s, e.view, HELP_BOX))
    return true;
  const FieldRoutine hook = field_hook(s->field_types, FIELD_HOOK_HELP);
  if (shown != 0 && hook != nullptr) {
    hook(s, &e.view);
    return true;
  }
  return field_help(s, e.view, HELP_LINE | HELP_BOX) != 0;
}

// A left press: inside the field it puts the cursor there (refused on a choice, a cycle or
// a position that takes no character); outside, it acts as Enter, or leaves for the ENTRY
// field of the list under the mouse.
std::uint16_t left_press(Entry& e, std::uint16_t& event, std::uint16_t redraw) {
  Screen* s = e.screen;
  const InputState* input = s->input;
  if (mouse_in_field(s, e.view)) {
    const int c = input->mouse_column - e.view.column, r = input->mouse_row - e.view.row;
    const int p = e.view.scroll_column + c;
    if (e.type == ENTRY_TYPE_CHOICE || e.type == ENTRY_TYPE_CYCLE || !e.edit.entry_at(p) ||
        p >= e.edit.end)
      return redraw | ACTION_REFUSE;
    e.view.cursor_row = static_cast<std::int16_t>(r);
    e.view.cursor_column = static_cast<std::int16_t>(c);
    return ACTION_REDRAW | ACTION_HANDLED;
  }
  if (e.view.list == nullptr) {
    event = FN_ENTER;
    return redraw;
  }
  const int k = input != nullptr ? item_at(s, input->mouse_column, input->mouse_row) : 0;
  int count = 0;
  while (e.view.list[count] != nullptr) ++count;
  if (k >= 1 && k <= count && (e.view.list[k - 1]->flags & ENTRY)) return redraw;
  return redraw | ACTION_REFUSE;
}

// The key action of the loop: help, Ins and the mouse here, the rest by the field's entry
// type. The view's key and key_code hold the event split into character and function code.
std::uint16_t key_action(Entry& e, std::uint16_t& event) {
  Screen* s = e.screen;
  std::uint16_t redraw = 0;
  const std::uint16_t shown = s->shown_bits & (SHOWN_HELP_LINE | SHOWN_HELP_BOX);
  if (shown != 0 && event != FN_HELP) {
    clear_messages(
        s, (e.view.mode & ENTRY_HELP_LINE) ? SHOWN_HELP_BOX : (SHOWN_HELP_LINE | SHOWN_HELP_BOX));
    redraw = ACTION_REDRAW;
    // A key pressed on a help box only closes it: Esc does not cancel the form, and a
    // character is not typed into the field behind the box.
    if (shown & SHOWN_HELP_BOX) return ACTION_REDRAW | ACTION_HANDLED;
  }
  // The help shown is the answer: the key is consumed without a beep.
  if (is_help_key(s, event) && show_help(e, shown)) return ACTION_REDRAW | ACTION_HANDLED;
  const std::uint8_t code = static_cast<std::uint8_t>(event & 0xFF);
  if (event == FN_INS) {
    s->insert_mode = s->insert_mode ? 0 : 1;
    return ACTION_REDRAW | ACTION_HANDLED;
  }
  if (code == MOUSE_DRAG || code == MOUSE_RELEASE) return ACTION_HANDLED;
  if (code == MOUSE_RIGHT_PRESS || code == MOUSE_BOTH_PRESS) {
    event = FN_ESC;
    return redraw;
  }
  if (code == MOUSE_LEFT_PRESS) return left_press(e, event, redraw);
  const FieldTypeTables& types = s->field_types;
  const int t = table_index(s, e.view.entry_type, types.last_key_action);
  if (types.key_actions == nullptr || types.key_actions[t] == nullptr) return redraw;
  e.view.key = event >> 8;
  e.view.key_code = code;
  return static_cast<std::uint16_t>(types.key_actions[t](s, &e.view) | redraw);
}

// The next event: a pending key first, else one read. After a hook has drawn, the field's
// attribute and cursor are put back.
std::uint16_t next_event(Entry& e) {
  std::uint16_t event;
  if (e.view.pending_key != 0) {
    event = e.view.pending_key;
    e.view.pending_key = 0;
  } else {
    event = read_function_key(e.screen);
  }
  if (e.screen->hook_drawing) {
    e.screen->hook_drawing = 0;
    e.draw().place_cursor();
  }
  return event;
}

// Applies one request to the field.
void apply_request(Entry& e, EntryRequest request) {
  switch (request) {
    case EntryRequest::NONE:
      return;
    case EntryRequest::TYPE_QUESTION_MARK:
      e.view.key = '?';
      [[fallthrough]];
    case EntryRequest::TYPE_CHARACTER:
      type_character(e, e.insert, false);
      return;
    case EntryRequest::ENTER:
      enter_key(e);
      return;
    case EntryRequest::CANCEL:
      e.leave = true;
      return;
    case EntryRequest::LEAVE:
      if (check_field(e)) e.leave = true;
      return;
    case EntryRequest::CHECK_HOOK_LEAVE:
      check_and_leave(e);
      return;
    case EntryRequest::PREVIOUS_CHARACTER:
      left(e);
      return;
    case EntryRequest::NEXT_CHARACTER:
      right(e);
      return;
    case EntryRequest::PREVIOUS_ROW:
      up_down(e, -1);
      return;
    case EntryRequest::NEXT_ROW:
      up_down(e, 1);
      return;
    case EntryRequest::LINE_START:
      home(e);
      return;
    case EntryRequest::SCROLL_START:
      scroll_by(e, -e.view.scroll_column);
      move_to(e, e.edit.first);
      return;
    case EntryRequest::LINE_END:
      end(e, true);
      return;
    case EntryRequest::TEXT_END:
      end(e, false);
      return;
    case EntryRequest::PREVIOUS_WORD:
      word_left(e);
      return;
    case EntryRequest::NEXT_WORD:
      word_right(e);
      return;
    case EntryRequest::PREVIOUS_PAGE:
      page(e, -1);
      return;
    case EntryRequest::NEXT_PAGE:
      page(e, 1);
      return;
    case EntryRequest::DELETE_PREVIOUS:
      backspace(e);
      return;
    case EntryRequest::DELETE_CHARACTER:
      e.line_edit().remove(e.pos());
      e.changed = true;
      e.draw().draw_line();
      return;
    case EntryRequest::DELETE_OCCURRENCE:
      delete_occurrence_or_rest(e);
      return;
    case EntryRequest::INSERT_OCCURRENCE:
      insert_occurrence(e);
      return;
  }
}

// Why the library's own key actions refuse a key that would leave the field: a choice not
// made yet, or a field that only Enter leaves. Null for the application's key actions.
const char* leave_refusal_text(const Entry& e) {
  const FieldTypeTables& types = e.screen->field_types;
  if (types.key_actions == nullptr) return nullptr;
  const FieldRoutine action =
      types.key_actions[table_index(e.screen, e.view.entry_type, types.last_key_action)];
  if (action == keys_choice &&
      static_cast<unsigned char>(*current_occurrence(&e.view)) == e.view.fill)
    return CHOICE_TEXT;
  if (action == keys_choice || action == keys_secret) return ENTER_TEXT;
  return nullptr;
}

// One key loop: until a key asks to leave the field.
void key_loop(Entry& e) {
  e.leave = false;
  while (!e.leave) {
    e.insert = e.screen->insert_mode != 0 && e.edit.picture == nullptr;
    std::uint16_t event = next_event(e);
    if (event == FN_RESIZE) {
      e.view.key = 0;
      e.view.key_code = FN_RESIZE;
      return;
    }
    clear_reason(e, true);
    const std::uint16_t answer = key_action(e, event);
    e.view.key_code = event;
    if (answer & ACTION_REDRAW) e.draw().place_cursor();
    if ((answer & ANSWER_CODE) == ACTION_REFUSE) {
      if ((event >> 8) == 0 && request_leaves_after_check(event)) {
        if (const char* why = leave_refusal_text(e)) show_reason(e, why);
      }
      beep(e);
      continue;
    }
    if ((answer & ANSWER_CODE) != ACTION_ALLOW) continue;
    e.view.key = event >> 8;
    const std::uint16_t code = (event >> 8) != 0 ? 0 : event;
    e.view.key_code = code;
    if (code > MOUSE_RIGHT_PRESS) continue;
    apply_request(e, entry_request(code));
  }
}

void draw_whole_field(Entry& e) {
  FieldView copy = e.view;
  copy.mode = static_cast<std::uint16_t>((copy.mode | DRAW_NO_SAVE) & ~DRAW_RESUME);
  draw_field(e.screen, &copy);
  e.view.level = copy.level;
}

// The cursor where the run starts: a kept position brought inside the field, at the first
// entry position when in column 0, or where the mouse points into the field.
void place_start_cursor(Entry& e) {
  if (!(e.view.mode & ENTRY_RESUME)) e.view.cursor_column = e.view.cursor_row = 0;
  find_positions(e);
  // A position kept from an earlier run (or read with the field) that no longer fits the
  // field would address text outside it.
  e.view.top_occurrence = clamp(e.view.top_occurrence, 0, e.view.occurrences - e.view.height);
  e.view.scroll_column = clamp(e.view.scroll_column, 0, e.max_scroll);
  e.view.cursor_row = clamp(e.view.cursor_row, 0, e.view.height - 1);
  e.view.cursor_column = clamp(e.view.cursor_column, 0, e.edit.length - e.view.scroll_column);
  if (e.view.cursor_column == 0 && e.edit.first > e.view.scroll_column)
    e.view.cursor_column = static_cast<std::int16_t>(e.edit.first - e.view.scroll_column);
  if (mouse_in_field(e.screen, e.view) && e.type != ENTRY_TYPE_CHOICE &&
      e.type != ENTRY_TYPE_CYCLE) {
    const int c = e.screen->input->mouse_column - e.view.column;
    const int p = e.view.scroll_column + c;
    if (e.edit.entry_at(p) && p < e.edit.end) {
      e.view.cursor_column = static_cast<std::int16_t>(c);
      e.view.cursor_row = static_cast<std::int16_t>(e.screen->input->mouse_row - e.view.row);
    }
  }
}

// Key loops until a leave key, or until the cursor leaves the rows with no occurrence to
// scroll in; the cursor is then put back on the nearest row.
void run_key_loops(Entry& e) {
  for (;;) {
    key_loop(e);
    if (!e.changed && e.view.key_code == FN_ENTER) e.view.key_code = KEY_ENTER_UNCHANGED;
    if (request_ends_entry(e.view.key_code)) return;
    if (e.view.cursor_row >= 0 && e.view.cursor_row < e.view.height) {
      if (e.view.cursor_column >= e.view.width) scroll_by(e, e.max_scroll);
      continue;
    }
    const bool above = e.view.cursor_row < 0;
    const bool more = above ? e.view.top_occurrence > 0
                            : e.view.top_occurrence + e.view.height < e.view.occurrences;
    if ((e.view.mode & ENTRY_SCROLL_OCCURRENCES) && more) {
      e.view.top_occurrence = static_cast<std::int16_t>(e.view.top_occurrence + (above ? -1 : 1));
      e.view.cursor_row = static_cast<std::int16_t>(above ? 0 : e.view.height - 1);
      e.draw().draw_all_rows();
      continue;
    }
    e.view.cursor_row = static_cast<std::int16_t>(above ? 0 : e.view.height - 1);
    if (e.view.cursor_column >= e.view.width)
      e.view.cursor_column = static_cast<std::int16_t>(e.view.width - 1);
    return;
  }
}

// The highlights the field had before the run, for putting back at its end.
struct KeptHighlight {
  std::uint16_t highlight;
  std::uint16_t alt_highlight;
  bool changed;  // the entry highlight was put on
};

// Under ENTRY_HIGHLIGHT the field is drawn in the screen's entry highlight for the run.
KeptHighlight put_on_entry_highlight(Entry& e) {
  KeptHighlight kept{e.view.highlight, e.view.alt_highlight, false};
  const std::uint16_t entry_highlight = e.screen->entry_highlight;
  if ((e.view.mode & ENTRY_HIGHLIGHT) && entry_highlight != 0 &&
      entry_highlight != e.view.highlight) {
    e.view.highlight = entry_highlight;
    e.view.alt_highlight = 0;
    kept.changed = true;
    draw_whole_field(e);
  }
  return kept;
}

// The field drawn again in its own highlight (also when the run changed alt_highlight;
// Esc puts that back too), or only scrolled back to the start of its line.
void put_back_highlight(Entry& e, const KeptHighlight& kept, bool esc) {
  if (kept.changed || e.view.alt_highlight != kept.alt_highlight) {
    e.view.highlight = kept.highlight;
    e.view.scroll_column = 0;
    if (esc) e.view.alt_highlight = kept.alt_highlight;
    draw_whole_field(e);
  } else {
    scroll_by(e, -e.view.scroll_column);
  }
}

// Under ENTRY_UNDO: on Esc or F12 the text kept at the start goes back into the caller's
// field and onto the screen (a beep when none could be kept). Frees the copy.
void undo_on_escape(Entry& e, FieldView& caller, char* undo, std::size_t size, bool esc) {
  if (!(caller.mode & ENTRY_UNDO)) return;
  if (esc || e.view.key_code == FN_F12) {
    if (undo != nullptr) {
      std::memcpy(caller.data, undo, size);
      // The text on the screen follows the text restored.
      e.view.mode |= ENTRY_REDRAW_ALL;
      e.draw().draw_rows();
      select_attribute(e.screen, 0);
    } else {
      beep(e);
    }
  }
  mem_free(undo);
}

}  // namespace

int field_entry(Screen* screen, FieldView& caller) {
  screen->entry_active = 1;
  Entry e{};
  e.screen = screen;
  e.view = caller;
  e.type = table_index(screen, e.view.entry_type, 0x7FFF);
  if (const FieldRoutine hook = field_hook(screen->field_types, FIELD_HOOK_ENTRY);
      hook != nullptr && hook(screen, &e.view) != 0) {
    caller.key_code = 0;
    return 0;
  }
  if (e.view.element_size < e.view.width || e.view.occurrences < e.view.height ||
      e.view.width <= 0 || e.view.height <= 0 || e.view.data == nullptr)
    return 0;

  const std::size_t size = std::size_t(e.view.element_size) * e.view.occurrences;
  char* undo = nullptr;
  if (e.view.mode & ENTRY_UNDO) {
    undo = static_cast<char*>(mem_alloc(size));
    if (undo != nullptr) std::memcpy(undo, e.view.data, size);
  }
  if (e.view.mode & ENTRY_HELP_LINE) field_help(screen, e.view, HELP_LINE);
  place_start_cursor(e);
  const KeptHighlight kept = put_on_entry_highlight(e);
  move_to(e, e.pos());

  run_key_loops(e);

  clear_reason(e, false);
  select_attribute(screen, 0);
  const bool esc = e.view.key_code == FN_ESC;
  put_back_highlight(e, kept, esc);
  if (e.view.mode & ENTRY_HELP_LINE) clear_messages(screen, SHOWN_HELP_LINE);
  e.view.entry_word_1 = static_cast<std::uint16_t>(e.edit.first);
  e.view.entry_word_2 = static_cast<std::uint16_t>(e.edit.end);
  caller = e.view;
  undo_on_escape(e, caller, undo, size, esc);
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
