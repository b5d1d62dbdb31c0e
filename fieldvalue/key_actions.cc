#include "fieldvalue/key_actions.h"

#include "fieldvalue/number_description.h"
#include "fieldvalue/value_text.h"
#include "runtime/key_table.h"

namespace vantrel {

namespace {

constexpr std::uint16_t KEY_NONE = 0;

std::uint16_t refuse_if(bool refused) {
  return refused ? ACTION_REFUSE : ACTION_ALLOW;
}

// A numeric field of several occurrences whose occurrences have slots of their own.
bool slot_per_occurrence(const FieldView* view) {
  if (!(view->flags & (AMOUNT | INTEGER)) || view->occurrences <= 1) return false;
  NumberDescription number;
  read_number_description(view, &number);
  return text_split_part(number.split, 0)[0] != '\0';
}

}  // namespace

std::uint16_t keys_default(Screen*, FieldView* view) {
  const std::uint16_t key = view->key_code;
  const bool page = key == KEY_PGDN || key == KEY_PGUP;
  if (field_has_mask(view) && (page || key == KEY_INS || key == KEY_DEL)) return ACTION_REFUSE;
  return refuse_if(page && slot_per_occurrence(view));
}

std::uint16_t keys_secret(Screen*, FieldView* view) {
  const std::uint16_t key = view->key_code;
  return refuse_if(key == KEY_RIGHT || key == KEY_INS || key == KEY_DEL || key == KEY_PGDN ||
                   key == KEY_PGUP || key == KEY_TAB);
}

std::uint16_t keys_class(Screen*, FieldView* view) {
  return refuse_if(view->key_code == KEY_INS || view->key_code == KEY_DEL);
}

std::uint16_t keys_choice(Screen* screen, FieldView* view) {
  switch (view->key_code) {
    case KEY_F5:
    case KEY_ESC:
    case KEY_NONE:
      return ACTION_ALLOW;
    case KEY_F4:
      return refuse_if(!(screen->option_flags & OPTION_ALTERNATE_KEYS));
    case KEY_ENTER:
    case KEY_BACKSPACE:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_DOWN:
      // Refused while no choice has been made.
      return refuse_if(static_cast<unsigned char>(view->data[0]) == view->fill);
    default:
      return ACTION_REFUSE;
  }
}

std::uint16_t keys_cycle(Screen*, FieldView* view) {
  const std::uint16_t key = view->key_code;
  return refuse_if(key == KEY_LEFT || key == KEY_RIGHT || key == KEY_END || key == KEY_INS ||
                   key == KEY_DEL || key == KEY_PGDN || key == KEY_PGUP);
}

}  // namespace vantrel
