// The country information (date order, separators, currency) in the layout of the DOS
// country record, taken from the process locale.
#pragma once

#include <cstdint>

namespace vantrel {

struct CountryInfo {
  std::uint16_t date_format;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char currency_symbol[5];    // NUL-terminated
  char thousands_separator[2];
  char decimal_separator[2];
  char date_separator[2];
  char time_separator[2];
  std::uint8_t currency_format;  // bit 0: symbol after the amount; bit 1: one blank between
  std::uint8_t currency_decimals;
  std::uint8_t time_format;  // bit 0: 24-hour clock
  std::uint32_t case_map;    // not used here: 0
  char data_separator[2];
  std::uint8_t reserved[10];
};

// Fills the record and returns 1 when the locale's monetary category is neither C nor
// POSIX (C.UTF-8 counts as C); otherwise returns 0 and leaves the record alone.
int country_info(CountryInfo* buffer);

}  // namespace vantrel
