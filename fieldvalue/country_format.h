// The country's date, separator and currency conventions, from the country information
// service, and the record that the number layout and reading routines share.
#pragma once

#include <cstdint>

namespace vantrel {

struct CountryFormat {
  std::uint16_t valid;        // 1 when the rest was filled
  std::uint16_t date_format;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char date_separator[2];     // each NUL-terminated
  char time_separator[2];
  char thousands_separator[2];
  char decimal_separator[2];
  char currency_symbol[5];
  std::uint16_t
      currency_format;  // bit 0: symbol after; 2: before with a blank; 3: after with a blank
  std::uint16_t time_format;
  std::uint16_t currency_decimals;
};

// Money conventions used when the country information cannot be read.
constexpr CountryFormat DEFAULT_MONEY_FORMAT{0, 0, "", "", ",", ".", "$", 0, 0, 2};

// Fills the record from the country information: 1 with valid = 1, or 0 with valid = 0.
int get_country_format(CountryFormat* format);

// Refreshes the shared record and returns it (valid is 0 when the information is not
// available). The layout and reading routines call this each time they need the country.
const CountryFormat& refresh_country_format();

// The conventions money layout and reading use: the refreshed shared record when valid,
// otherwise DEFAULT_MONEY_FORMAT.
const CountryFormat& money_format();

// Tests: while set, refresh_country_format copies this record instead of asking the
// country information service. Null goes back to the service.
void country_format_override(const CountryFormat* format);

}  // namespace vantrel
