// Initial values that name today's date: TODAY0 (the country's order and separator),
// TODAY1 (day-month-year), TODAY2 (month-day-year), TODAY3 (year.month.day).
#pragma once

namespace vantrel {

constexpr int TODAY_BUFFER_SIZE = 9;

// The text to store for an initial value: text itself when it does not begin with
// "TODAY"; otherwise buffer (at least TODAY_BUFFER_SIZE bytes) holding the date, or "TODAY"
// when the sixth character names no format.
const char* expand_today(const char* text, char* buffer);

}  // namespace vantrel
