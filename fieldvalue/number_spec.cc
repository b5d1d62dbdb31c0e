/*
 * Reads a numeric field's description into a NumberSpec, taking the same parts in the same order
 * as read_number_description, and finds the value's slot from it. The struct holds both the split
 * buffer and the pointers to its parts, so it must outlive their use.
 */
#include "fieldvalue/number_spec.h"

#include <cstring>

#include "fieldvalue/xa_item.h"

namespace vantrel {

void read_number_spec(const FieldView* view, NumberSpec* spec) {
  std::memset(spec, 0, sizeof *spec);
  const char* text = xa_item(view, XA_NUMBER);
  spec->split.source = text != nullptr ? text : "";
  spec->split.buffer = spec->buffer;
  spec->split.buffer_size = NUMBER_SPEC_BUFFER_SIZE;
  text_split(spec->split);  // a caller buffer: cannot fail

  std::int16_t index = 0;
  if (parse_int_field(text_split_part(spec->split, 0), index) == 0) index = 0;
  spec->slot_index = index;
  spec->minimum = text_split_part(spec->split, 1);
  spec->maximum = text_split_part(spec->split, 2);
  spec->format = text_split_part(spec->split, 3);

  const char* style = text_split_part(spec->split, 6);
  // The style letter is optional: "n7" gives 'N' and highlight 7, while "7" leaves the style 0.
  switch (style[0]) {
    case 'P':
    case 'p':
    case 'C':
    case 'c':
    case 'N':
    case 'n':
      spec->negative_style = static_cast<char>(style[0] & ~0x20);
      ++style;
      break;
    default:
      break;
  }
  std::int16_t highlight = 0;
  if (parse_int_field(style, highlight) == 0) highlight = 0;
  // Widened to int first, so that -32768 can be negated.
  int positive = highlight < 0 ? -highlight : highlight;
  spec->negative_highlight = view->occurrences > 1 ? 0 : static_cast<std::uint16_t>(positive);
}

std::int32_t* value_slot(Screen* screen, const FieldView* view, const NumberSpec* spec,
                         bool amount) {
  std::int32_t* table = amount ? screen->amount_slots : screen->integer_slots;
  int count = amount ? screen->amount_slot_count : screen->integer_slot_count;
  if (table == nullptr || count == 0) return nullptr;
  int slot = 0;
  // Only a nonzero index spreads the occurrences over slots: index 1 puts the first three in slots
  // 1, 2 and 3.
  if (spec->slot_index != 0) slot = spec->slot_index + view->top_occurrence + view->cursor_row;
  if (slot < 0 || slot >= count) slot = 0;
  return &table[slot];
}

}  // namespace vantrel
