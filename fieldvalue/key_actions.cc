/*
 * Decides, by entry type, whether a control key may act on the field. Each routine looks at the
 * view's key_code and answers only ACTION_ALLOW or ACTION_REFUSE. Most name the keys they refuse,
 * while keys_choice names the keys it lets through.
 */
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
  // Leaves early so that the description is parsed only for numeric fields with more than one
  // occurrence.
  if (!(view->flags & (AMOUNT | INTEGER)) || view->occurrences <= 1) return false;
  NumberDescription number;
  read_number_description(view, &number);
  // Part 0 holds the slot index. Its text is tested, not its value, so "0" counts as present too.
  return text_split_part(number.split, 0)[0] != '\0';
}

}  // namespace

std::uint16_t keys_default(Screen*, FieldView* view) {
  const std::uint16_t key = view->key_code;
  const bool page = key == FN_PGDN || key == FN_PGUP;
  if (field_has_mask(view) && (page || key == FN_INS || key == FN_DEL)) return ACTION_REFUSE;
  return refuse_if(page && slot_per_occurrence(view));
}

std::uint16_t keys_secret(Screen*, FieldView* view) {
  const std::uint16_t key = view->key_code;
  return refuse_if(key == FN_RIGHT || key == FN_INS || key == FN_DEL || key == FN_PGDN ||
                   key == FN_PGUP || key == FN_TAB);
}

std::uint16_t keys_class(Screen*, FieldView* view) {
  return refuse_if(view->key_code == FN_INS || view->key_code == FN_DEL);
}

std::uint16_t keys_choice(Screen* screen, FieldView* view) {
  switch (view->key_code) {
    case FN_F5:
    case FN_ESC:
    case KEY_NONE:
      return ACTION_ALLOW;
    case FN_F4:
      // F4 passes only on a screen with the alternate keys option.
      return refuse_if(!(screen->option_flags & OPTION_ALTERNATE_KEYS));
    // With fill '_', a field starting with '_' refuses these keys and one starting with 'Y' allows
    // them.
    case FN_ENTER:
    case FN_BACKSPACE:
    case FN_LEFT:
    case FN_UP:
    case FN_DOWN:
      // Refused while no choice has been made.
      return refuse_if(static_cast<unsigned char>(view->data[0]) == view->fill);
    // A key that is to work in a choice field needs a case above.
    default:
      return ACTION_REFUSE;
  }
}

std::uint16_t keys_cycle(Screen*, FieldView* view) {
  const std::uint16_t key = view->key_code;
  return refuse_if(key == FN_LEFT || key == FN_RIGHT || key == FN_END || key == FN_INS ||
                   key == FN_DEL || key == FN_PGDN || key == FN_PGUP);
}

}  // namespace vantrel
