/*
 * Keeps one shared country record that is filled again at each refresh, from the override when one
 * is set and otherwise from the country information service. money_format builds on that refresh
 * and falls back to fixed conventions. The references returned point at the shared record or at
 * that constant, so a later refresh changes what an earlier caller still holds.
 */
#include "fieldvalue/country_format.h"

#include <cstring>

#include "platform/country.h"

namespace vantrel {

namespace {

CountryFormat shared_format{};
const CountryFormat* override_format = nullptr;

// Copies source into the zero-filled destination, cut to leave its last byte a NUL.
void copy_text(char* destination, const char* source, std::size_t size) {
  std::memset(destination, 0, size);
  std::memcpy(destination, source, strnlen(source, size - 1));
}

}  // namespace

int get_country_format(CountryFormat* format) {
  CountryInfo info;
  if (country_info(&info) == 0) {
    // Only valid is cleared: the other fields keep what they held, so valid must be tested before
    // they are used.
    format->valid = 0;
    return 0;
  }
  format->date_format = info.date_format;
  copy_text(format->date_separator, info.date_separator, sizeof format->date_separator);
  copy_text(format->time_separator, info.time_separator, sizeof format->time_separator);
  copy_text(format->thousands_separator, info.thousands_separator,
            sizeof format->thousands_separator);
  copy_text(format->decimal_separator, info.decimal_separator, sizeof format->decimal_separator);
  copy_text(format->currency_symbol, info.currency_symbol, sizeof format->currency_symbol);
  format->currency_format = info.currency_format;
  format->time_format = info.time_format;
  format->currency_decimals = info.currency_decimals;
  format->valid = 1;
  return 1;
}

const CountryFormat& refresh_country_format() {
  if (override_format != nullptr) {
    shared_format = *override_format;
  } else {
    get_country_format(&shared_format);
  }
  return shared_format;
}

const CountryFormat& money_format() {
  const CountryFormat& format = refresh_country_format();
  return format.valid ? format : DEFAULT_MONEY_FORMAT;
}

void country_format_override(const CountryFormat* format) {
  // The pointer is kept, not the record, so the record must live until the override is replaced or
  // set to null.
  override_format = format;
}

}  // namespace vantrel
