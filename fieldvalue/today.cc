/*
 * Turns an initial value such as TODAY2 into a date text in the caller's buffer. The sixth
 * character picks order and separator, the calendar supplies the numbers, and the date comes out
 * eight characters long. Text with another beginning comes back as the same pointer, with the
 * buffer untouched.
 */
#include "fieldvalue/today.h"

#include <cstdio>
#include <cstring>

#include "fieldvalue/country_format.h"
#include "platform/calendar.h"

namespace vantrel {

const char* expand_today(const char* text, char* buffer) {
  if (std::strncmp(text, "TODAY", 5) != 0) return text;
  enum Order { MONTH_DAY_YEAR, DAY_MONTH_YEAR, YEAR_MONTH_DAY };
  Order order;
  char separator;
  switch (text[5]) {
    case '0': {
      const CountryFormat& country = refresh_country_format();
      // These defaults stand when the country data is not valid; a date_format other than 1 or 2
      // also leaves the month first.
      order = MONTH_DAY_YEAR;
      separator = '-';
      if (country.valid) {
        if (country.date_format == 1) order = DAY_MONTH_YEAR;
        if (country.date_format == 2) order = YEAR_MONTH_DAY;
        if (country.date_separator[0] != '\0') separator = country.date_separator[0];
      }
      break;
    }
    case '1':
      order = DAY_MONTH_YEAR;
      separator = '-';
      break;
    case '2':
      order = MONTH_DAY_YEAR;
      separator = '-';
      break;
    case '3':
      order = YEAR_MONTH_DAY;
      separator = '.';
      break;
    default:
      std::memcpy(buffer, "TODAY", 6);
      return buffer;
  }
  const CalendarDate today = calendar_today();
  const int year = today.year % 100;
  int first = today.month, second = today.day, third = year;
  if (order == DAY_MONTH_YEAR) {
    first = today.day;
    second = today.month;
  } else if (order == YEAR_MONTH_DAY) {
    first = year;
    second = today.month;
    third = today.day;
  }
  char date[32];
  std::snprintf(date, sizeof date, "%02d%c%02d%c%02d  ", first, separator, second, separator,
                third);
  // For 5 March 2024, TODAY1 gives "05-03-24"; the two blanks after it are cut off here.
  std::memcpy(buffer, date, 8);
  buffer[8] = '\0';
  return buffer;
}

}  // namespace vantrel
