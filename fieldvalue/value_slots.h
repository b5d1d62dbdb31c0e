// The value slots of a screen: two tables of 32-bit signed integers (integer slots and
// amount slots) through which numbers pass to and from numeric fields.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

constexpr std::uint16_t DEFAULT_VALUE_SLOTS = 16;
constexpr int VALUE_SLOTS_NO_MEMORY = -1;

// Gives the screen integer_count integer slots and amount_count amount slots, all 0. A table
// whose count does not change is only zeroed; a count of 0 releases the table. Returns 0, or
// -1 when a table cannot be allocated (that table is then absent, with count 0).
int set_value_slots(Screen* screen, std::uint16_t integer_count, std::uint16_t amount_count);

}  // namespace vantrel
