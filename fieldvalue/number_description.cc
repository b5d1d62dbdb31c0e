/*
 * Turns a numeric field's description text into a NumberDescription and finds the screen slot
 * holding the field's value. The text pointers refer to parts of a split whose buffer lies in the
 * same struct, so they are good only while that struct stays in place.
 */
#include "fieldvalue/number_description.h"

#include <cstring>

#include "fieldvalue/xa_item.h"

namespace vantrel {

void read_number_description(const FieldView* view, NumberDescription* number) {
  std::memset(number, 0, sizeof *number);
  const char* text = xa_item(view, XA_NUMBER);
  number->split.source = text != nullptr ? text : "";
  number->split.buffer = number->buffer;
  number->split.buffer_size = NUMBER_DESCRIPTION_BUFFER_SIZE;
  text_split(number->split);  // a caller buffer: cannot fail

  std::int16_t index = 0;
  // A missing or unreadable index becomes 0, which value_slot takes as slot 0 for every
  // occurrence.
  if (parse_int_field(text_split_part(number->split, 0), index) == 0) index = 0;
  number->slot_index = index;
  number->minimum = text_split_part(number->split, 1);
  number->maximum = text_split_part(number->split, 2);
  number->format = text_split_part(number->split, 3);

  const char* style = text_split_part(number->split, 6);
  switch (style[0]) {
    case 'P':
    case 'p':
    case 'C':
    case 'c':
    case 'N':
    case 'n':
      // Clearing bit 0x20 makes the letter a capital; the rest is the highlight, so "c112" gives
      // 'C' and 112.
      number->negative_style = static_cast<char>(style[0] & ~0x20);
      ++style;
      break;
    default:
      break;
  }
  std::int16_t highlight = 0;
  if (parse_int_field(style, highlight) == 0) highlight = 0;
  int positive = highlight < 0 ? -highlight : highlight;
  number->negative_highlight = view->occurrences > 1 ? 0 : static_cast<std::uint16_t>(positive);
}

std::int32_t* value_slot(Screen* screen, const FieldView* view, const NumberDescription* number,
                         bool amount) {
  std::int32_t* table = amount ? screen->amount_slots : screen->integer_slots;
  int count = amount ? screen->amount_slot_count : screen->integer_slot_count;
  if (table == nullptr || count == 0) return nullptr;
  int slot = 0;
  // Index 3, top occurrence 2 and cursor row 1 give slot 6; in a table of 5 that falls back to
  // slot 0.
  if (number->slot_index != 0) slot = number->slot_index + view->top_occurrence + view->cursor_row;
  if (slot < 0 || slot >= count) slot = 0;
  return &table[slot];
}

}  // namespace vantrel
