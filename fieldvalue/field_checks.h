// The default checks, by check type, on the view's current occurrence. Answers: 0 valid,
// 1 valid with the contents changed (redraw), 2 invalid (beep), 3 invalid and redraw; bit
// 0x10 resets the highlight first.
#pragma once

#include <cstdint>

#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr std::uint16_t CHECK_VALID = 0;
constexpr std::uint16_t CHECK_CHANGED = 1;
constexpr std::uint16_t CHECK_INVALID = 2;
constexpr std::uint16_t CHECK_INVALID_CHANGED = 3;
constexpr std::uint16_t CHECK_RESET_HIGHLIGHT = 0x10;

// 0: trailing blanks become fill characters; numeric fields are read into their slot.
std::uint16_t check_standard(Screen* screen, FieldView* view);
// 2: the text must be one of the parts of XA item 2, padded with the fill character.
std::uint16_t check_list(Screen* screen, FieldView* view);
// 10 to 13: a date, in the country's order (10), day-month-year (11), month-day-year (12)
// or year-month-day (13).
std::uint16_t check_date(Screen* screen, FieldView* view);

// True when the first `length` characters of a date field, as typed so far, can still
// become a date that check_date accepts: digits, fill characters and punctuation between
// at most three numbers, none of them already out of reach (a month of 13, a 30th of
// February). A letter never fits.
bool date_could_fit(const Screen* screen, const FieldView* view, const char* text, int length);

// The form a date check wants, such as "MM-DD-YY".
constexpr int DATE_PATTERN_SIZE = 9;
void date_pattern(const Screen* screen, const FieldView* view, char* out);

}  // namespace vantrel
