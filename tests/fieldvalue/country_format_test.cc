/*
 * Checks what the country record holds with and without a usable country, and that money_format
 * falls back to dollar defaults when there is none. The record comes from the process locale or
 * from an override set by the test.
 */
#include "fieldvalue/country_format.h"

#include <clocale>

#include "field_value_fixture.h"

namespace vantrel {
namespace {

using CountryFormatTest = FieldValueTest;

TEST_F(CountryFormatTest, NotAvailableInTheCLocale) {
  for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
    // A locale the system does not have is skipped.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    CountryFormat format{};
    // Set beforehand, so the 0 found afterwards must have been written by the call.
    format.valid = 1;
    EXPECT_EQ(get_country_format(&format), 0) << locale;
    EXPECT_EQ(format.valid, 0);
    EXPECT_EQ(refresh_country_format().valid, 0);
    const CountryFormat& money = money_format();
    EXPECT_STREQ(money.thousands_separator, ",");
    EXPECT_STREQ(money.decimal_separator, ".");
    EXPECT_STREQ(money.currency_symbol, "$");
    EXPECT_EQ(money.currency_decimals, 2);
    EXPECT_EQ(money.currency_format, 0);
  }
  // The locale belongs to the whole process, so later tests need it put back.
  std::setlocale(LC_ALL, "C");
}

TEST_F(CountryFormatTest, SharedRecordFollowsEachRefresh) {
  CountryFormat kronor = country(1, '.', '.', ',', "Kr", 3, 2);
  country_format_override(&kronor);
  EXPECT_EQ(refresh_country_format().valid, 1);
  EXPECT_STREQ(money_format().currency_symbol, "Kr");
  // A zeroed record has valid 0 and counts as no country, so the symbol falls back from "Kr" to
  // "$".
  CountryFormat unavailable{};
  country_format_override(&unavailable);
  EXPECT_STREQ(money_format().currency_symbol, "$");
}

}  // namespace
}  // namespace vantrel
