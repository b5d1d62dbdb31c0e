/*
 * Checks the routines that judge a field's text: dates, lists of values, and the standard check,
 * which also tidies text and stores numbers. Each test builds a TestField, sets its type, flags or
 * items, and runs one routine on a view of it through check. The answer is valid, invalid or
 * changed; after changed, the field's own text has been rewritten, so the tests read it back.
 * Numbers go to slots on the screen, which keep their values from one check to the next.
 */
#include "fieldvalue/field_checks.h"

#include <cstring>
#include <string>
#include <utility>

#include "field_value_fixture.h"

namespace vantrel {
namespace {

using FieldChecksTest = FieldValueTest;

// The routine gets a view of the caller's field and writes through it, so the caller can look at
// the stored text afterwards.
std::uint16_t check(Screen* screen, TestField& f, FieldRoutine routine) {
  FieldView v = f.view(screen);
  return routine(screen, &v);
}

// Type 12 reads month, day, year; 11 day, month, year; 13 year, month, day; 10 the country's
// order, with month first when there is no country. "1_2-3_1-90" reads as 12-31-90. The
// eleven-digit month must be refused, not wrapped into range. ZERO_BLANK accepts an empty field or
// zeros in all three parts, but "00-01-00" is only partly zero and stays invalid.
TEST_F(FieldChecksTest, Dates) {
  struct Case {
    int check_type;
    std::uint16_t flags;
    const char* text;
    std::uint16_t answer;
  } cases[] = {
      {12, 0, "02-29-88", CHECK_VALID},
      {12, 0, "02-29-89", CHECK_INVALID},
      {12, 0, "02-28-89", CHECK_VALID},
      {12, 0, "13-01-90", CHECK_INVALID},
      {12, 0, "00-10-90", CHECK_INVALID},
      {12, 0, "10-00-90", CHECK_INVALID},
      {12, 0, "1-2", CHECK_INVALID},
      {12, 0, "1-2-3-4", CHECK_INVALID},
      {12, 0, "04-31-90", CHECK_INVALID},
      {12, 0, "12/31/90", CHECK_VALID},
      {12, 0, "  7-4-90", CHECK_VALID},
      {12, 0, "1_2-3_1-90", CHECK_VALID},  // fill skipped
      {12, 0, "99999999999-1-1", CHECK_INVALID},
      {12, 0, "", CHECK_INVALID},
      {12, ZERO_BLANK, "", CHECK_VALID},
      {12, 0, "00-00-00", CHECK_INVALID},
      {12, ZERO_BLANK, "00-00-00", CHECK_VALID},
      {12, ZERO_BLANK, "00-01-00", CHECK_INVALID},
      {11, 0, "31-12-90", CHECK_VALID},
      {11, 0, "31-11-90", CHECK_INVALID},
      {11, 0, "29.2.1900", CHECK_VALID},  // divisible by 4, as typed
      {13, 0, "88-02-29", CHECK_VALID},
      {13, 0, "89-02-29", CHECK_INVALID},
      {10, 0, "12-31-90", CHECK_VALID},
      {10, 0, "31.12.90", CHECK_INVALID},  // no country
  };
  for (const Case& c : cases) {
    TestField f(10, 1, 16, 1, '_', NO_TERMINATOR | c.flags, c.text);
    f.field.check_type = static_cast<std::uint8_t>(c.check_type);
    EXPECT_EQ(check(screen(), f, check_date), c.answer) << c.check_type << " " << c.text;
  }
}

// Format 0 puts the month first, 1 the day and 2 the year. Format 3 names no order, so even
// "12/31/90", valid under 0, is refused.
TEST_F(FieldChecksTest, DatesInTheCountryOrder) {
  struct Case {
    std::uint16_t date_format;
    const char* text;
    std::uint16_t answer;
  } cases[] = {
      {1, "31.12.90", CHECK_VALID}, {1, "12.31.90", CHECK_INVALID}, {0, "12/31/90", CHECK_VALID},
      {2, "90-12-31", CHECK_VALID}, {2, "31-12-90", CHECK_INVALID}, {3, "12/31/90", CHECK_INVALID},
  };
  for (const Case& c : cases) {
    CountryFormat format = country(c.date_format, '.', '.', ',', "Kr", 3, 2);
    country_format_override(&format);
    TestField f(8, 1, 8, 1, '_', NO_TERMINATOR, c.text);
    f.field.check_type = 10;
    EXPECT_EQ(check(screen(), f, check_date), c.answer) << c.date_format << " " << c.text;
  }
}

// What is typed so far can still become a date, or never can: each text is a line up to
// and with the character just typed.
TEST_F(FieldChecksTest, DatesAsTheyAreTyped) {
  // A part is refused as soon as no further typing can save it. Month "1" may still become 10 to
  // 12, but "13" cannot be a month. "02-29" passes while the year is open, whereas "89-02-29"
  // fails because the year is already known. In day-first order "31-0" can still become 31-01, but
  // "31-02" is settled.
  struct Case {
    int check_type;
    std::uint16_t flags;
    const char* text;
    bool fits;
  } cases[] = {
      {12, 0, "0", true},          {12, 0, "1", true},        {12, 0, "13", false},
      {12, 0, "12-3", true},       {12, 0, "12-31-9", true},  {12, 0, "02-30", false},
      {12, 0, "02-29", true},      {12, 0, "02-29-8", true},  {12, 0, "04-31", false},
      {12, 0, "12-25-26-", false}, {12, 0, "x", false},       {12, 0, "1x", false},
      {12, 0, "-", false},         {12, 0, "  7/4", true},    {12, 0, "1_2", true},
      {12, 0, "1\x82", false},     {12, 0, "00-", false},     {12, ZERO_BLANK, "00-00-0", true},
      {11, 0, "31-0", true},       {11, 0, "31-02", false},   {11, 0, "31-1", true},
      {13, 0, "89-02-29", false},  {13, 0, "88-02-29", true}, {13, 0, "90-13", false},
  };
  for (const Case& c : cases) {
    // The field stays empty because date_could_fit judges the text and length it is given, not
    // what the field holds.
    TestField f(10, 1, 16, 1, '_', NO_TERMINATOR | c.flags, "");
    f.field.check_type = static_cast<std::uint8_t>(c.check_type);
    FieldView v = f.view(screen());
    EXPECT_EQ(date_could_fit(screen(), &v, c.text, static_cast<int>(std::strlen(c.text))), c.fits)
        << c.check_type << " " << c.text;
  }
  char pattern[DATE_PATTERN_SIZE];
  for (auto [type, expected] : {std::pair{11, "DD-MM-YY"}, {12, "MM-DD-YY"}, {13, "YY-MM-DD"}}) {
    TestField f(10, 1, 8, 1, '_', NO_TERMINATOR, "");
    f.field.check_type = static_cast<std::uint8_t>(type);
    FieldView v = f.view(screen());
    date_pattern(screen(), &v, pattern);
    EXPECT_EQ(std::string(pattern), expected);
  }
}

// The list's first character is its separator. Trailing fill is dropped before comparing, so "W__"
// matches W; the rest must equal a whole entry with the same case, which rules out "EE" and "e".
TEST_F(FieldChecksTest, ListOfValues) {
  struct Case {
    const char* text;
    std::uint16_t answer;
  } cases[] = {
      {"E", CHECK_VALID},  {"N", CHECK_VALID},     {"W__", CHECK_VALID}, {"EE", CHECK_INVALID},
      {"", CHECK_INVALID}, {"E x", CHECK_INVALID}, {"e", CHECK_INVALID},
  };
  for (const Case& c : cases) {
    TestField f(3, 1, 5, 1, '_', NO_TERMINATOR, c.text);
    f.set_item(XA_VALUE_LIST, ".N.S.E.W.");
    EXPECT_EQ(check(screen(), f, check_list), c.answer) << c.text;
  }
  TestField beyond_width(3, 1, 5, 1, '_', NO_TERMINATOR, "E__zz");  // only the shown width
  beyond_width.set_item(XA_VALUE_LIST, ".N.S.E.W.");
  EXPECT_EQ(check(screen(), beyond_width, check_list), CHECK_VALID);

  // Without a list nothing can match, so the answer is invalid and not a pass.
  TestField no_list(3, 1, 3, 1, '_', NO_TERMINATOR, "E");
  EXPECT_EQ(check(screen(), no_list, check_list), CHECK_INVALID);
  TestField f(3, 1, 3, 1, '_', NO_TERMINATOR, "E");
  f.set_item(XA_VALUE_LIST, ".N.S.E.W.");
  // Set only after the field is complete, so the failure hits the check itself. "E" is in the
  // list; the invalid answer can only come from the failed split.
  mem_fail_at(1);
  EXPECT_EQ(check(screen(), f, check_list), CHECK_INVALID);  // cannot be split
}

// Trailing blanks become fill, and the answer is changed only if that alters the text: "ab  __"
// turns into "ab____", while "ab____" and the inner blank of "a b___" are left alone.
// Right-justifying pads on the left with blanks, not with the fill character.
TEST_F(FieldChecksTest, StandardCheckOfText) {
  struct Case {
    std::uint16_t flags;
    int entry_type;
    const char* text;
    std::uint16_t answer;
    const char* stored;
  } cases[] = {
      {0, 0, "ab  __", CHECK_CHANGED, "ab____"},
      {0, 0, "ab____", CHECK_VALID, "ab____"},
      {0, 0, "a b___", CHECK_VALID, "a b___"},
      {0, 2, "ab  __", CHECK_VALID, "ab  __"},  // secret text keeps its blanks
      {RIGHT_JUSTIFY, 0, "ab____", CHECK_CHANGED, "    ab"},
  };
  for (const Case& c : cases) {
    TestField f(6, 1, 6, 1, '_', NO_TERMINATOR | c.flags, c.text);
    f.field.entry_type = static_cast<std::uint8_t>(c.entry_type);
    EXPECT_EQ(check(screen(), f, check_standard), c.answer) << c.text;
    EXPECT_EQ(f.occurrence(0), c.stored) << c.text;
  }
  // With a picture, the trailing blank stays too; in a plain field it would have become fill and
  // the answer would be changed.
  TestField masked(5, 1, 5, 1, '_', NO_TERMINATOR, "1- 2 ");
  masked.set_item(XA_PICTURE, "^-^^^");
  EXPECT_EQ(check(screen(), masked, check_standard), CHECK_VALID);
  EXPECT_EQ(masked.occurrence(0), "1- 2 ");
}

TEST_F(FieldChecksTest, StandardCheckOfNumbers) {
  TestField integer(6, 1, 6, 1, '_', NO_TERMINATOR | INTEGER, "42  __");
  // The item names the slot that receives the value, here 3.
  integer.set_item(XA_NUMBER, ".3.");
  EXPECT_EQ(check(screen(), integer, check_standard), CHECK_CHANGED);
  EXPECT_EQ(screen()->integer_slots[3], 42);
  EXPECT_EQ(integer.occurrence(0), "42____");
  // The blank inside makes this no number. The slot must keep the 42 of the check before, so a
  // refused entry never overwrites a good value.
  integer.set_text("4 2");
  EXPECT_EQ(check(screen(), integer, check_standard), CHECK_INVALID);
  EXPECT_EQ(screen()->integer_slots[3], 42);

  // Amounts are stored in hundredths: 1234.5 becomes 123450. The text is then rewritten in the
  // money format, nine characters and one fill blank. With no number item the value goes to slot
  // 0.
  TestField money(10, 1, 10, 1, ' ', NO_TERMINATOR | AMOUNT | INTEGER, "1234.5");
  EXPECT_EQ(check(screen(), money, check_standard), CHECK_CHANGED);
  EXPECT_EQ(screen()->amount_slots[0], 123450);
  EXPECT_EQ(money.occurrence(0), "$1,234.50 ");
  // Its own layout, trailing blank and all, reads back.
  TestField styled(10, 1, 10, 1, '_', NO_TERMINATOR | AMOUNT | INTEGER, "$5.00 ");
  styled.set_item(XA_NUMBER, ".0......P.");
  EXPECT_EQ(check(screen(), styled, check_standard), CHECK_CHANGED);
  // Slot 0 still held 123450 from the field above, so 500 shows that this check stored its own
  // value.
  EXPECT_EQ(screen()->amount_slots[0], 500);
}

}  // namespace
}  // namespace vantrel
