// Today's date as the DOS date service gives it. Tests can switch to a fixed date.
#pragma once

#include <cstdint>

namespace vantrel {

struct CalendarDate {
  std::int16_t year;   // four digits
  std::uint8_t month;  // 1-12
  std::uint8_t day;    // 1-31
};

// The local date from the system clock, or the fixed date while one is set.
CalendarDate calendar_today();

// Tests: while on, calendar_today returns the given date.
void calendar_use_fixed(bool on, int year = 1990, int month = 1, int day = 1);

}  // namespace vantrel
