/*
 * Gives the local date from the system clock, unless the file-level switch is on, in which case
 * the stored date is returned unchanged.
 */
#include "platform/calendar.h"

#include <ctime>

namespace vantrel {

namespace {
bool fixed = false;
CalendarDate fixed_date{1990, 1, 1};
}  // namespace

CalendarDate calendar_today() {
  if (fixed) return fixed_date;
  time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
  return CalendarDate{static_cast<std::int16_t>(local.tm_year + 1900),
                      static_cast<std::uint8_t>(local.tm_mon + 1),
                      static_cast<std::uint8_t>(local.tm_mday)};
}

void calendar_use_fixed(bool on, int year, int month, int day) {
  fixed = on;
  fixed_date = CalendarDate{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                            static_cast<std::uint8_t>(day)};
}

}  // namespace vantrel
