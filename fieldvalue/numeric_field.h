// Numeric fields: the layout of a value slot as the field's text (integer format, plain
// amount with two decimals, or money in the country's conventions) and the reading of a
// typed text back into the slot.
#pragma once

#include <cstdint>

#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr int LAYOUT_LIMIT = 31;  // longer layouts are cut to the slot and do not fit

// check_number modes.
constexpr int NUMBER_INTEGER = 0;
constexpr int NUMBER_AMOUNT = 2;

// Raised by times_ten_checked on overflow; parse_amount starts it at 0.
extern int number_overflow_count;

// value * 10, or 0 with number_overflow_count raised when that leaves 32 bits.
std::int32_t times_ten_checked(std::int32_t value);

// Lays out the stored number of the view's current occurrence and stores it as the
// occurrence's text; sets alt_highlight from the negative style. 0, or 1 when the text does
// not fit. Fields that are not numeric are left alone (0).
int format_number(Screen* screen, FieldView* view);

// Reads an amount: money in the country's conventions when money is nonzero, else plain
// ('.' and two decimals). 1 with the value in units of the decimals, or 0.
int parse_amount(const char* text, std::int32_t* result, int money);

// Reads text (mode NUMBER_AMOUNT or NUMBER_INTEGER), checks it against the number
// description's limits, stores it in the field's slot and lays it out again. 1 when valid,
// 0 otherwise.
int check_number(Screen* screen, FieldView* view, int mode, const char* text);

}  // namespace vantrel
