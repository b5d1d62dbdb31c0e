// A numeric field's number description (XA item 5): slot index, limits, display format
// and negative style.
#pragma once

#include <cstdint>

#include "panelfile/text_split.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr int NUMBER_DESCRIPTION_BUFFER_SIZE = 40;  // only the first 39 characters count

struct NumberDescription {
  std::int16_t slot_index;           // 0 when missing or not a number
  const char* minimum;               // "" when none
  const char* maximum;               // "" when none
  const char* format;                // integer display format, "" when none
  char negative_style;               // 'P', 'C', 'N' or 0 (a leading '-')
  std::uint16_t negative_highlight;  // 0 for a field of more than one occurrence
  TextSplit split;
  char buffer[NUMBER_DESCRIPTION_BUFFER_SIZE];
};

// Reads the view's number description; a field without item 5 gets an empty one.
void read_number_description(const FieldView* view, NumberDescription* number);

// The slot that the current occurrence of a numeric field uses, in the integer or the
// amount table: the slot index plus the occurrence when the index is nonzero, 0 when that
// is past the table. Null when the screen has no such table.
std::int32_t* value_slot(Screen* screen, const FieldView* view, const NumberDescription* number,
                         bool amount);

}  // namespace vantrel
