// The calls into the screen's field type tables, the completeness test and the searches
// built on it, and where the mouse lies.
#include <cstring>

#include "components/field_entry.h"
#include "fieldvalue/case_helpers.h"
#include "fieldvalue/field_checks.h"
#include "fieldvalue/key_filters.h"
#include "fieldvalue/value_text.h"
#include "runtime/field_walk.h"
#include "runtime/input.h"

namespace vantrel {

namespace {

constexpr std::uint16_t FIRST_TYPED_CHARACTER = 0x20;

// A date field takes a character only when the line up to it, with it, can still become a
// date: a letter, a thirteenth month or a 30th of February is refused as it is typed.
bool date_fits_with_key(const Screen* screen, const FieldView* view) {
  char text[256];
  int position = view->scroll_column + view->cursor_column;
  if (position < 0) position = 0;
  if (position > view->element_size) position = view->element_size;
  if (position > static_cast<int>(sizeof text) - 1) position = static_cast<int>(sizeof text) - 1;
  std::memcpy(text, current_occurrence(view), static_cast<std::size_t>(position));
  text[position] = static_cast<char>(view->key);
  return date_could_fit(screen, view, text, position + 1);
}

}  // namespace

int table_index(const Screen* screen, std::uint16_t type, std::int16_t last) {
  int t = (screen->option_flags & OPTION_LOW_TYPES) ? (type & 0x0F) : type;
  return t > last ? 0 : t;
}

std::uint16_t run_key_filter(Screen* screen, FieldView* view) {
  const FieldTypeTables& types = screen->field_types;
  const int t = table_index(screen, view->entry_type, types.last_key_filter);
  if ((view->flags & UPPER_CASE) || (t == ENTRY_TYPE_CHOICE && view->cursor_column == 0)) {
    view->key = to_upper_char(screen, view->key);
    view->shown_char = to_upper_char(screen, view->shown_char);
  }
  // A control character (Ctrl-A, Ctrl-C, ...) is a key, never data: it is refused like a
  // zero character. Codes 1 to 31 also stand for glyphs of code page 437, but typed they
  // are not told apart from the control keys.
  if (view->key < FIRST_TYPED_CHARACTER || types.key_filters == nullptr ||
      types.key_filters[t] == nullptr)
    return FILTER_REFUSE;
  const std::uint16_t answer = types.key_filters[t](screen, view);
  if ((answer & ~FILTER_REDRAW) == FILTER_ACCEPT && check_routine(screen, view) == check_date &&
      !date_fits_with_key(screen, view))
    return static_cast<std::uint16_t>((answer & FILTER_REDRAW) | FILTER_REFUSE);
  return answer;
}

FieldRoutine check_routine(const Screen* screen, const FieldView* view) {
  const FieldTypeTables& types = screen->field_types;
  if (types.checks == nullptr) return nullptr;
  return types.checks[table_index(screen, view->check_type, types.last_check)];
}

bool field_incomplete(const FieldView& view) {
  if (!(view.flags & REQUIRED) && !((view.mode & ENTRY_ALL_REQUIRED) && (view.flags & ENTRY)))
    return false;
  const int length = usable_length(&view);
  const bool every_position = (view.flags & ZERO_BLANK) != 0;
  for (int k = 0; k < view.occurrences; ++k) {
    const char* text = view.data + k * view.element_size;
    for (int p = 0; p < length; ++p) {
      if (!is_entry_position(&view, p)) continue;
      const unsigned char c = static_cast<unsigned char>(text[p]);
      const bool blank = c == ' ' || c == view.fill;
      if (blank && every_position) return true;
      if (!blank && !every_position) return false;
    }
  }
  return !every_position;
}

std::uint16_t run_check(Screen* screen, FieldView* view) {
  if (field_incomplete(*view)) return CHECK_INVALID;
  const FieldTypeTables& types = screen->field_types;
  const int t = table_index(screen, view->check_type, types.last_check);
  if (types.checks == nullptr || types.checks[t] == nullptr) return CHECK_VALID;
  return types.checks[t](screen, view);
}

std::uint16_t pointer_item(Screen* screen, FieldView* view) {
  const FieldTypeTables& types = screen->field_types;
  if (types.pointer_items == nullptr || types.pointer_items[0] == nullptr) return 0;
  return types.pointer_items[0](screen, view);
}

namespace {

std::uint16_t incomplete_answer(Screen*, FieldView* view) {
  return field_incomplete(*view) ? 1 : 0;
}

std::uint16_t first_incomplete(Screen* screen, PanelField** list, std::uint16_t mode,
                               std::uint16_t extra_select, int limit) {
  if (for_each_field(screen, list, incomplete_answer, mode, WALK_ENTRY | WALK_STOP, extra_select,
                     limit) == 0)
    return 0;
  // The walk clears the current item number as it ends; the field it stopped at is kept.
  return screen->last_field;
}

}  // namespace

std::uint16_t first_incomplete_field(Screen* screen, Panel& panel, std::uint16_t mode,
                                     std::uint16_t extra_select) {
  if (panel.field_count <= 0) return 0;
  return first_incomplete(screen, &panel.fields[1], mode, extra_select, panel.field_count);
}

std::uint16_t first_incomplete_in_list(Screen* screen, PanelField** list, std::uint16_t mode,
                                       std::uint16_t extra_select) {
  if (list == nullptr) return 0;
  return first_incomplete(screen, list, mode, extra_select, 0);
}

bool mouse_in_field(const Screen* screen, const FieldView& view) {
  const InputState* input = screen->input;
  if (input == nullptr || input->mouse_event_mask == 0) return false;
  const int c = input->mouse_column - view.column, r = input->mouse_row - view.row;
  return c >= 0 && c < view.width && r >= 0 && r < view.height;
}

bool mouse_in_field(Screen* screen, const PanelField& field) {
  FieldView view;
  make_field_view(screen, view, field);
  return mouse_in_field(screen, view);
}

}  // namespace vantrel
