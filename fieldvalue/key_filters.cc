/*
 * Judges typed characters by entry type and, for some types, changes what is typed. filter_choice
 * and filter_wrap feed further characters through pending_key, one per call, and remember their
 * place in file-level state, so the calls must follow the typing of a single field. filter_cycle
 * instead writes the field's text and the screen itself and keeps the current choice inside the
 * value list.
 */
#include "fieldvalue/key_filters.h"

#include <cstring>

#include "fieldvalue/case_helpers.h"
#include "fieldvalue/value_text.h"
#include "fieldvalue/xa_item.h"
#include "panelfile/text_split.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

// Sizes both the split buffer in filter_choice and the text a choice is copied to, so a part of
// the split fits the copy.
constexpr int CHOICE_BUFFER_SIZE = 40;
constexpr int WRAP_BUFFER_SIZE = 256;

// filter_choice: the choice being typed out (one field at a time in the whole program).
struct ChoiceState {
  bool selected;
  char text[CHOICE_BUFFER_SIZE];
};
ChoiceState choice_state{};

// filter_wrap: the characters of a wrapped word still to be fed, and the blanks ignored at
// the start of a continuation row.
struct WrapState {
  bool waiting;
  int next;
  char text[WRAP_BUFFER_SIZE];
  int ignored_blanks;
};
WrapState wrap_state{};

bool numeric(const FieldView* view) {
  return view->flags & (AMOUNT | INTEGER);
}

bool in_set(const char* set, std::uint16_t key) {
  // strchr would find the ending zero for key 0 and would cut a key above 0xFF down to a char, so
  // both are ruled out first.
  return set != nullptr && key != 0 && key <= 0xFF && std::strchr(set, key) != nullptr;
}

std::uint16_t accept_if(bool accepted) {
  return accepted ? FILTER_ACCEPT : FILTER_REFUSE;
}

std::uint16_t pending(char c) {
  // Goes through unsigned char so that a character above 0x7F is not sign-extended: 'e' (0x65)
  // gives 0x6500.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(c) << 8);
}

// Writes characters at a buffer position, keeping the cells' attributes.
void show_characters(Screen* screen, int column, int row, const char* text, int count) {
  if (screen->cells == nullptr || count <= 0 || column < 0 || row < 0 ||
      row > screen->virtual_last_row)
    return;
  const int columns = screen->virtual_last_column + 1;
  // Cut at the row's end: 20 characters at column 70 of 80 become 10.
  if (column + count > columns) count = columns - column;
  if (count <= 0) return;
  std::uint8_t pairs[2 * WRAP_BUFFER_SIZE];
  if (count > WRAP_BUFFER_SIZE) count = WRAP_BUFFER_SIZE;
  // A cell is two bytes, character then attribute; the attributes are read back from here so that
  // put_cells leaves them as they were.
  const std::uint8_t* cells = screen->cells + 2 * (row * columns + column);
  for (int i = 0; i < count; ++i) {
    pairs[2 * i] = static_cast<std::uint8_t>(text[i]);
    pairs[2 * i + 1] = cells[2 * i + 1];
  }
  set_cursor(screen, column, row, false);
  put_cells(screen, pairs, -2 * count, count);
}

// Puts the screen cursor back on the view's cursor position and shows what was written.
void show_done(Screen* screen, const FieldView* view) {
  set_cursor(screen, view->column + view->cursor_column, view->row + view->cursor_row, false);
  screen_refresh(screen, REFRESH_FIELD);
}

}  // namespace

std::uint16_t filter_default(Screen* screen, FieldView* view) {
  if (numeric(view)) return accept_if(in_set(screen->field_types.number_set, view->key));
  return FILTER_ACCEPT;
}

std::uint16_t filter_set(Screen* screen, FieldView* view) {
  if (numeric(view)) return accept_if(in_set(screen->field_types.number_set, view->key));
  // The field's own list replaces the letter set, but a numeric field never gets this far.
  if (const char* allowed = xa_item(view, XA_ALLOWED)) return accept_if(in_set(allowed, view->key));
  return accept_if(in_set(screen->field_types.letter_set, view->key));
}

std::uint16_t filter_secret(Screen*, FieldView* view) {
  // Only the shown character changes; key keeps what was typed.
  view->shown_char = '*';
  return FILTER_ACCEPT;
}

std::uint16_t filter_class(Screen* screen, FieldView* view) {
  const char* classes = xa_item(view, XA_CLASS_MASK);
  if (classes == nullptr) return FILTER_REFUSE;
  // The mask counts positions in the text, not on the screen: cursor column 2 with 3 columns
  // scrolled off is mask position 5. Positions past the mask's end are refused.
  const int p = view->cursor_column + view->scroll_column;
  if (p < 0 || p >= static_cast<int>(std::strlen(classes))) return FILTER_REFUSE;
  const std::uint16_t key = view->key;
  switch (classes[p]) {
    case '9':
      return accept_if(key >= '0' && key <= '9');
    case 'A':
      return accept_if(is_upper_char(screen, key));
    case 'a':
      return accept_if(is_lower_char(screen, key));
    case 'X':
      return FILTER_ACCEPT;
    default:
      return FILTER_REFUSE;
  }
}

std::uint16_t filter_digit(Screen*, FieldView* view) {
  return accept_if(view->key >= '0' && view->key <= '9');
}

// The key typed in column 0 picks a choice, and each accepted character then queues the next one.
// For "Yes" in a field of width 3, 'Y' queues 'e', 'e' queues 's', and 's' in the last column ends
// the choice.
std::uint16_t filter_choice(Screen*, FieldView* view) {
  if (view->cursor_column == 0) {
    choice_state.selected = false;
    const char* list = xa_item(view, XA_VALUE_LIST);
    char buffer[CHOICE_BUFFER_SIZE];
    TextSplit split{};
    split.source = list != nullptr ? list : DEFAULT_CHOICES;
    split.buffer = buffer;
    split.buffer_size = sizeof buffer;
    text_split(split);
    for (int i = 0; i < split.count; ++i) {
      const char* part = text_split_part(split, i);
      // Case counts: 'y' does not pick "Yes". Empty parts are skipped, and of two parts with the
      // same first character the earlier one wins.
      if (part[0] != '\0' && static_cast<unsigned char>(part[0]) == view->key) {
        std::strcpy(choice_state.text, part);
        choice_state.selected = true;
        break;
      }
    }
  }
  // Past column 0 this refuses typing that no choice started.
  if (!choice_state.selected) return FILTER_REFUSE;
  if (view->cursor_column < view->width - 1) {
    const int next = view->cursor_column + 1;
    // Beyond the choice's end the fill character is fed, so a shorter choice overwrites the whole
    // width.
    const char c = next < static_cast<int>(std::strlen(choice_state.text))
                       ? choice_state.text[next]
                       : static_cast<char>(view->fill);
    view->pending_key = pending(c);
  } else {
    choice_state.selected = false;
    view->pending_key = 0;
  }
  return FILTER_ACCEPT;
}

std::uint16_t filter_unshift(Screen*, FieldView* view) {
  // Sets key and shown_char together so that the stored and the displayed character agree.
  if (view->key == '<') view->key = view->shown_char = ',';
  if (view->key == '>') view->key = view->shown_char = '.';
  return FILTER_ACCEPT;
}

// Moves an unfinished word to the next row when typing runs over a row's end. One call cuts the
// word out of the previous row; the following calls, with waiting set, feed it back character by
// character.
std::uint16_t filter_wrap(Screen* screen, FieldView* view) {
  WrapState& wrap = wrap_state;
  if (wrap.waiting) {
    // Each call queues the character after the one it accepts; the call for the last one finds the
    // ending zero and clears waiting.
    if (wrap.text[wrap.next] != '\0') {
      view->pending_key = pending(wrap.text[wrap.next++]);
    } else {
      wrap.waiting = false;
    }
    return FILTER_ACCEPT;
  }
  // A wrap can start only in the first column of a row below the first.
  if (view->height <= 1 || view->cursor_column != 0 || view->cursor_row == 0) return FILTER_ACCEPT;
  if (view->key == ' ') {
    ++wrap.ignored_blanks;
    return FILTER_IGNORE;
  }
  // A blank typed at the row's start means the previous word was complete, so this character
  // begins a new word and nothing is moved.
  if (wrap.ignored_blanks != 0) {
    wrap.ignored_blanks = 0;
    return FILTER_ACCEPT;
  }

  // The previous row, as far as it is shown.
  const int last = view->scroll_column + view->width - 1;
  if (last >= view->element_size || view->scroll_column < 0) return FILTER_ACCEPT;
  char* previous = view->data + (view->top_occurrence + view->cursor_row - 1) * view->element_size;
  const char fill = static_cast<char>(view->fill);
  if (previous[last] == ' ' || previous[last] == fill) return FILTER_ACCEPT;
  // Width 10 with "hello worl" and 'd' typed next: last is 9, blank 5 and length 4. wrap.text
  // becomes "world", and positions 5 to 9 turn into fill.
  int blank = last;
  while (blank >= view->scroll_column && previous[blank] != ' ') --blank;
  if (blank < view->scroll_column) return FILTER_ACCEPT;  // the word fills the row

  const int length = last - blank;  // the word after the blank
  std::memcpy(wrap.text, previous + blank + 1, length);
  wrap.text[length] = static_cast<char>(view->key);
  wrap.text[length + 1] = '\0';
  std::memset(previous + blank, fill, length + 1);
  char fills[WRAP_BUFFER_SIZE];
  std::memset(fills, fill, length + 1);
  show_characters(screen, view->column + blank - view->scroll_column,
                  view->row + view->cursor_row - 1, fills, length + 1);
  show_done(screen, view);

  view->pending_key = pending(wrap.text[0]);
  wrap.next = 1;
  wrap.waiting = true;
  // The typed key is dropped here because it is the last character of wrap.text and comes round
  // again through pending_key.
  return FILTER_IGNORE;
}

std::uint16_t filter_cycle(Screen* screen, FieldView* view) {
  if (view->cursor_column != 0) return FILTER_ACCEPT;
  char* list = xa_item(view, XA_VALUE_LIST);
  if (list == nullptr) return FILTER_REFUSE;
  TextSplit split{};
  split.source = list;
  if (text_split(split) < 0) return FILTER_REFUSE;
  const int count = split.count;
  std::uint16_t answer = FILTER_REFUSE;
  if (count >= 2) {
    // Part 0 stores the current choice as one character, 64 plus its number: 'B' (66) means choice
    // 2. Anything out of range counts as choice 1.
    int k = static_cast<unsigned char>(text_split_part(split, 0)[0]) - 64;
    if (k < 1 || k >= count) k = 1;
    if (view->key == ' ' || view->key == '+' || view->key == '-') {
      // With count 4 the choices are 1 to 3: '+' goes from 3 to 1, '-' from 1 to 3.
      k += view->key == '-' ? -1 : 1;
      if (k >= count) k = 1;
      if (k < 1) k = count - 1;
      // Written into the list itself, behind its leading separator, so that the next call starts
      // from this choice.
      list[1] = static_cast<char>(64 + k);
      // The chosen part over occurrence 0, padded to the width, in the text and on screen.
      const char* part = text_split_part(split, k);
      const int shown = view->width < view->element_size ? view->width : view->element_size;
      int length = static_cast<int>(std::strlen(part));
      if (length > shown) length = shown;
      std::memcpy(view->data, part, length);
      std::memset(view->data + length, static_cast<char>(view->fill), shown - length);
      // Occurrence 0 is on screen only while it is the top one.
      if (view->top_occurrence == 0)
        show_characters(screen, view->column, view->row, view->data + view->scroll_column,
                        shown - view->scroll_column);
      show_done(screen, view);
      // The text is already in place, so the key itself must not be stored.
      answer = FILTER_REDRAW | FILTER_IGNORE;
    } else {
      // Other characters may be typed only when the current choice is an empty part.
      answer = accept_if(text_split_part(split, k)[0] == '\0');
    }
  }
  // The split was given no buffer of its own, so every path after a successful text_split has to
  // come through here.
  text_split_release(split);
  return answer;
}

}  // namespace vantrel
