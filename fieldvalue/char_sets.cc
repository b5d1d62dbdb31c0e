/*
 * Builds the characters a numeric field accepts from a freshly refreshed country record, so a
 * changed convention shows at the next call.
 */
#include "fieldvalue/char_sets.h"

#include <cstring>

#include "fieldvalue/country_format.h"

namespace vantrel {

void build_number_set(char* buffer) {
  const CountryFormat& country = refresh_country_format();
  if (!country.valid) {
    std::strcpy(buffer, PLAIN_NUMBER_SET);
    return;
  }
  // 12 + 1 + 1 + 4 + 2 characters and the NUL: always inside the set's 28 bytes.
  std::strcpy(buffer, " 0123456789-");
  // The separators "," and "." with the symbol "$" give " 0123456789-,.$()", 17 characters; an
  // empty one adds nothing.
  char* end = buffer + std::strlen(buffer);
  if (country.thousands_separator[0] != '\0') *end++ = country.thousands_separator[0];
  if (country.decimal_separator[0] != '\0') *end++ = country.decimal_separator[0];
  for (const char* s = country.currency_symbol; *s != '\0' && s < country.currency_symbol + 4; ++s)
    *end++ = *s;
  *end++ = '(';
  *end++ = ')';
  *end = '\0';
}

}  // namespace vantrel
