/*
 * Tests the way between the text of a numeric field and the 32-bit value slot behind it.
 * format_number lays a slot out as text, parse_amount reads text into a value, and check_number
 * joins the two: it reads the text, compares it with the limits, stores the value and lays it out
 * again. XA item 5 supplies the slot index, limits, format and negative style. Amounts are whole
 * numbers scaled by the decimals, so 12.34 is 1234. Unless a test overrides the country record,
 * money uses '$', ',' and '.' with two decimals.
 */
#include "fieldvalue/numeric_field.h"

#include <climits>

#include "field_value_fixture.h"
#include "fieldvalue/number_description.h"

namespace vantrel {
namespace {

using NumericFieldTest = FieldValueTest;

// The two flags together mean money, with symbol and grouping. AMOUNT alone is a plain amount with
// two decimals, INTEGER alone a whole number.
constexpr std::uint16_t MONEY = AMOUNT | INTEGER;

struct Layout {
  std::uint16_t flags;
  const char* number;  // XA item 5, or null
  std::int32_t value;
  const char* text;  // the 16-byte slot, trailing fill characters left off
  std::uint16_t alt_highlight;
};

// Useful only for fields filled with blanks. It also hides blanks that belong to a layout, so
// those are tested separately below.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(NumericFieldTest, LayoutOfTheStoredNumber) {
  // The first character of a description separates its parts. The fourth part is the format of an
  // integer, the seventh the style of negative money: P for parentheses, C for " CR", n for no
  // sign, and a digit for the highlight used when the value is negative. INT32_MIN is included
  // because its magnitude does not fit in 32 signed bits.
  const Layout cases[] = {
      {MONEY, nullptr, 123456789, "$1,234,567.89", 0},
      {MONEY, ".0......P.", -5, "($0.05)", 0},
      {MONEY, ".0......p3.", -5, "($0.05)", 3},
      {MONEY, ".0......P3.", 5, "$0.05", 0},  // followed by one blank
      {MONEY, ".0......C.", -5, "$0.05 CR", 0},
      {MONEY, ".0......n.", -5, "$0.05", 0},
      {MONEY, ".0......-9.", -5, "-$0.05", 9},  // no letter: a leading '-'
      {MONEY, nullptr, 0, "$0.00", 0},
      {MONEY, nullptr, 100000000, "$1,000,000.00", 0},
      {MONEY, nullptr, 100000, "$1,000.00", 0},
      {MONEY, nullptr, INT32_MIN, "-$21,474,836.48", 0},
      {MONEY | ZERO_BLANK, nullptr, 0, "", 0},
      {AMOUNT, nullptr, -1234, "-12.34", 0},
      {AMOUNT, nullptr, 7, "0.07", 0},
      {AMOUNT, ".0......P4.", -7, "-0.07", 4},  // the letters are for money only
      {AMOUNT | ZERO_BLANK, nullptr, 0, "", 0},
      {INTEGER, nullptr, 42, "42", 0},
      {INTEGER, nullptr, -42, "-42", 0},
      {INTEGER, nullptr, 0, "0", 0},
      {INTEGER | ZERO_BLANK, nullptr, 0, "", 0},
      {INTEGER, ".0...%05ld.", 42, "00042", 0},
      {INTEGER, ".0...[%4ld].", 42, "[  42]", 0},
      {INTEGER, ".0...%lx.", -1, "ffffffff", 0},  // the value's 32 bits
      {INTEGER, ".0...%ld%%.", 42, "42%", 0},
      {INTEGER, ".0...%ld %ld.", 42, "42", 0},  // two conversions: the default format
      {INTEGER, ".0...%d.", 42, "42", 0},       // not a long conversion
      {INTEGER, ".0...%*ld.", 42, "42", 0},
      {INTEGER, ".0...%s.", 42, "42", 0},
      {INTEGER, ".0...%.", 42, "42", 0},
      {INTEGER, ".0...no conversion.", 42, "42", 0},
  };
  for (const Layout& c : cases) {
    // The old text shows that a layout replaces the whole occurrence, even when the result is
    // empty.
    TestField f(16, 1, 16, 1, ' ', NO_TERMINATOR | c.flags, "old");
    if (c.number != nullptr) f.set_item(XA_NUMBER, c.number);
    // Both arrays get the value, so the field's flags alone decide which one is read.
    screen()->amount_slots[0] = screen()->integer_slots[0] = c.value;
    FieldView v = f.view(screen());
    // A value no case expects, to prove that the highlight is set, and reset to 0 where none
    // applies.
    v.alt_highlight = 99;
    EXPECT_EQ(format_number(screen(), &v), 0) << c.text;
    EXPECT_EQ(trimmed(f.occurrence(0)), c.text);
    EXPECT_EQ(v.alt_highlight, c.alt_highlight) << c.text;
  }
}

// A positive amount is followed by as many blanks as the negative mark takes at the end: one for
// ')' and three for " CR". The '_' fill tells these blanks from unused columns.
TEST_F(NumericFieldTest, PositiveMoneyLinesUpWithTheNegativeStyle) {
  struct Case {
    const char* number;
    const char* text;
  } cases[] = {{".0......P.", "$0.05 "}, {".0......C.", "$0.05   "}};
  for (const Case& c : cases) {
    TestField f(10, 1, 10, 1, '_', NO_TERMINATOR | MONEY);
    f.set_item(XA_NUMBER, c.number);
    screen()->amount_slots[0] = 5;
    FieldView v = f.view(screen());
    format_number(screen(), &v);
    EXPECT_EQ(f.occurrence(0).substr(0, std::strlen(c.text)), c.text);
  }
}

TEST_F(NumericFieldTest, LayoutThatDoesNotFit) {
  TestField f(8, 1, 8, 1, ' ', NO_TERMINATOR | MONEY, "keep me!");
  // This lays out as "$1,234,567.89", 13 characters for a field of 8, so the old text is kept.
  screen()->amount_slots[0] = 123456789;
  FieldView v = f.view(screen());
  EXPECT_EQ(format_number(screen(), &v), 1);
  EXPECT_EQ(f.occurrence(0), "keep me!");

  // Longer than any layout may be: what fits goes into the slot, still reported.
  TestField wide(10, 1, 10, 1, ' ', NO_TERMINATOR | INTEGER);
  // The format yields 41 characters: 42 padded to 40, then the bar. Unlike the case above, the
  // first ten are written.
  wide.set_item(XA_NUMBER, ".0...%-40ld|.");
  screen()->integer_slots[0] = 42;
  v = wide.view(screen());
  EXPECT_EQ(format_number(screen(), &v), 1);
  EXPECT_EQ(wide.occurrence(0), "42        ");

  // Forty decimals turn 5 into "$0." followed by 39 zeros and the 5; the field takes the first 20
  // characters.
  CountryFormat many_decimals = country(0, '/', ',', '.', "$", 0, 40);
  country_format_override(&many_decimals);
  TestField money(20, 1, 20, 1, ' ', NO_TERMINATOR | MONEY);
  screen()->amount_slots[0] = 5;
  v = money.view(screen());
  EXPECT_EQ(format_number(screen(), &v), 1);
  EXPECT_EQ(money.occurrence(0), "$0." + std::string(17, '0'));
}

// Without a numeric flag the call succeeds and leaves even the highlight as it was.
TEST_F(NumericFieldTest, NonNumericFieldsAreLeftAlone) {
  TestField f(4, 1, 4, 1, ' ', NO_TERMINATOR, "text");
  FieldView v = f.view(screen());
  v.alt_highlight = 3;
  EXPECT_EQ(format_number(screen(), &v), 0);
  EXPECT_EQ(f.occurrence(0), "text");
  EXPECT_EQ(v.alt_highlight, 3);
}

TEST_F(NumericFieldTest, SlotOfAnOccurrence) {
  // The occurrence under the cursor is added to the index: 3 + 0 + 2 and 3 + 1 + 1 both give 5.
  // Index 0 is not advanced, so all occurrences share slot 0, as they do when the index is missing
  // or unreadable. With 16 slots, 15 + 2 is out of range and falls back to 0, and so does a
  // negative index.
  struct Case {
    const char* number;
    int top_occurrence, cursor_row;
    int slot;
  } cases[] = {
      {".3.", 0, 2, 5},  {".3.", 1, 1, 5}, {".3.", 0, 0, 3},  {".0.", 0, 2, 0},
      {"", 0, 2, 0},     {".x.", 0, 2, 0}, {".15.", 0, 2, 0},  // past the count: slot 0
      {".-4.", 0, 1, 0},
  };
  for (const Case& c : cases) {
    TestField f(4, 1, 4, 4, ' ', NO_TERMINATOR | INTEGER);
    if (c.number[0] != '\0') f.set_item(XA_NUMBER, c.number);
    FieldView v = f.view(screen());
    v.top_occurrence = static_cast<std::int16_t>(c.top_occurrence);
    v.cursor_row = static_cast<std::int16_t>(c.cursor_row);
    NumberDescription number;
    read_number_description(&v, &number);
    EXPECT_EQ(value_slot(screen(), &v, &number, false), &screen()->integer_slots[c.slot])
        << c.number << " " << c.cursor_row;
    EXPECT_EQ(value_slot(screen(), &v, &number, true), &screen()->amount_slots[c.slot]);
  }
  set_value_slots(screen(), 0, 0);
  TestField f(4, 1, 4, 1, ' ', NO_TERMINATOR | INTEGER, "old ");
  FieldView v = f.view(screen());
  NumberDescription number;
  read_number_description(&v, &number);
  EXPECT_EQ(value_slot(screen(), &v, &number, false), nullptr);
  EXPECT_EQ(format_number(screen(), &v), 0);  // no slots: laid out as 0
  EXPECT_EQ(f.occurrence(0), "0   ");
  // The text is accepted as a number, but there is no slot to hold the 7, so the field is laid out
  // as 0 again.
  EXPECT_EQ(check_number(screen(), &v, NUMBER_INTEGER, "7"), 1);
  EXPECT_EQ(f.occurrence(0), "0   ");
}

TEST_F(NumericFieldTest, ReadingAmounts) {
  // Values are in hundredths. The third decimal rounds and may carry, so 1.9999 becomes 200.
  // 21474836.47 is the largest amount that fits; 2147483647 fits by itself but not once multiplied
  // by 100.
  struct Case {
    const char* text;
    int money;
    int result;
    std::int32_t value;
  } cases[] = {
      {"1.5", 0, 1, 150},
      {"1.555", 0, 1, 156},
      {"1.554", 0, 1, 155},
      {"1.9999", 0, 1, 200},
      {"12", 0, 1, 1200},
      {".5", 0, 1, 50},
      {"", 0, 1, 0},
      {"-1.5", 0, 1, -150},
      {"1.5-", 0, 1, -150},
      {"1.2.3", 0, 0, 0},
      {"1,000", 0, 0, 0},  // plain amounts have no grouping
      {"$1", 0, 0, 0},
      {"(1)", 0, 0, 0},
      {"1 CR", 0, 0, 0},
      {"21474836.47", 0, 1, INT32_MAX},
      {"21474836.48", 0, 0, 0},
      {"2147483647", 0, 0, 0},  // overflows when scaled to two decimals
      {"99999999999", 0, 0, 0},
      {"($1,234.50)", 1, 1, -123450},
      {"$1,234,567.89", 1, 1, 123456789},
      {"12.00 CR", 1, 1, -1200},
      {"$0.05 CR", 1, 1, -5},
      {"12-", 1, 1, -1200},
      {"--1", 1, 0, 0},
      {"-(1)", 1, 0, 0},
      {"(1) CR", 1, 0, 0},
      {"(12", 1, 0, 0},
      {"12)", 1, 0, 0},
      {"(12)3", 1, 0, 0},
      {"12 CR ", 1, 0, 0},
      {"12 C", 1, 0, 0},
      {"1a", 1, 0, 0},
      {"99999999999", 1, 0, 0},
  };
  // Negative money may be marked only once, by a minus at either end, a closed pair of parentheses
  // or a final " CR"; two marks or an unpaired parenthesis are refused.
  for (const Case& c : cases) {
    std::int32_t value = -99;
    EXPECT_EQ(parse_amount(c.text, &value, c.money), c.result) << c.text;
    // What the value holds after a refusal is left open.
    if (c.result == 1) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST_F(NumericFieldTest, CurrencySymbolPlacesAndOtherSeparators) {
  // Bit 0 of the currency format puts the symbol behind the amount and bit 1 adds a blank between
  // them. Each text is both laid out from 1050 and read back to it.
  struct Case {
    std::uint16_t currency_format;
    const char* text;
  } cases[] = {{3, "10.50 Kr"}, {2, "Kr 10.50"}, {1, "10.50Kr"}, {0, "Kr10.50"}};
  for (const Case& c : cases) {
    CountryFormat format = country(1, '.', ',', '.', "Kr", c.currency_format, 2);
    country_format_override(&format);
    TestField f(12, 1, 12, 1, ' ', NO_TERMINATOR | MONEY);
    screen()->amount_slots[0] = 1050;
    FieldView v = f.view(screen());
    EXPECT_EQ(format_number(screen(), &v), 0);
    EXPECT_EQ(trimmed(f.occurrence(0)), c.text);
    std::int32_t value = 0;
    EXPECT_EQ(parse_amount(c.text, &value, 1), 1) << c.text;
    EXPECT_EQ(value, 1050) << c.text;
  }

  CountryFormat european = country(1, '.', '.', ',', "DM", 3, 2);
  country_format_override(&european);
  std::int32_t value = 0;
  EXPECT_EQ(parse_amount("1.234,5 DM", &value, 1), 1);
  EXPECT_EQ(value, 123450);
  EXPECT_EQ(parse_amount("1.5", &value, 0), 1);  // plain amounts keep their own rules
  EXPECT_EQ(value, 150);
  // Part of the symbol is not accepted in its place.
  EXPECT_EQ(parse_amount("1 D", &value, 1), 0);

  // With no decimals the value counts whole units: "Y1,234" is 1234, and a layout has no decimal
  // separator.
  CountryFormat whole = country(0, '/', ',', '.', "Y", 0, 0);
  country_format_override(&whole);
  EXPECT_EQ(parse_amount("Y1,234", &value, 1), 1);
  EXPECT_EQ(value, 1234);
  EXPECT_EQ(parse_amount("Y1,234.5", &value, 1), 1);  // the first extra digit rounds
  EXPECT_EQ(value, 1235);
  TestField f(12, 1, 12, 1, ' ', NO_TERMINATOR | MONEY);
  screen()->amount_slots[0] = 1234567;
  FieldView v = f.view(screen());
  format_number(screen(), &v);
  EXPECT_EQ(trimmed(f.occurrence(0)), "Y1,234,567");
}

// 214748364 is the largest value that can be multiplied: one more gives 2147483650, above
// INT32_MAX. An overflow answers 0, which is also the product of 0, so only the counter tells the
// two apart.
TEST_F(NumericFieldTest, TimesTenChecked) {
  struct Case {
    std::int32_t value, product;
    int overflows;
  } cases[] = {
      {0, 0, 0},          {214748364, 2147483640, 0},
      {214748365, 0, 1},  {-214748364, -2147483640, 0},
      {-214748365, 0, 1}, {INT32_MAX, 0, 1},
  };
  for (const Case& c : cases) {
    // The counter adds up over calls, so it is cleared for each case.
    number_overflow_count = 0;
    EXPECT_EQ(times_ten_checked(c.value), c.product) << c.value;
    EXPECT_EQ(number_overflow_count, c.overflows) << c.value;
  }
}

TEST_F(NumericFieldTest, CheckNumberAgainstTheLimits) {
  struct Case {
    const char* text;
    int valid;
    std::int32_t slot;
  } cases[] = {
      {"0", 0, 99},  {"11", 0, 99},  {"10", 1, 10},          {"1", 1, 1},
      {"  7", 1, 7}, {"5 7", 0, 99}, {"5x", 1, 5},           {"", 0, 99},
      {"x", 0, 99},  {"-3", 0, 99},  {"99999999999", 0, 99},
  };
  for (const Case& c : cases) {
    TestField f(6, 1, 6, 1, '_', NO_TERMINATOR | INTEGER);
    // Slot 2, with limits 1 and 10 that are themselves allowed. The 99 put in the slot must
    // survive each refusal.
    f.set_item(XA_NUMBER, ".2.1.10.");
    screen()->integer_slots[2] = 99;
    FieldView v = f.view(screen());
    EXPECT_EQ(check_number(screen(), &v, NUMBER_INTEGER, c.text), c.valid) << c.text;
    EXPECT_EQ(screen()->integer_slots[2], c.slot) << c.text;
    if (c.valid) {
      // An accepted value is laid out afresh from the slot, so "  7" becomes "7_____" and "5x"
      // becomes "5_____".
      EXPECT_EQ(f.occurrence(0), (std::to_string(c.slot) + "______").substr(0, 6));
    }
  }
}

TEST_F(NumericFieldTest, CheckNumberForAmounts) {
  TestField f(12, 1, 12, 1, ' ', NO_TERMINATOR | MONEY);
  // The separator is '/' here because the limits contain '.' and ','. They are read as money, 100
  // and 1000000, so 10000.01 is one hundredth too high, and "(5)" and "12 CR" are negative and too
  // low.
  f.set_item(XA_NUMBER, "/1/$1.00/$10,000.00/");
  screen()->amount_slots[1] = 77;
  FieldView v = f.view(screen());
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, "$0.50"), 0);
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, "10000.01"), 0);
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, "(5)"), 0);
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, "12 CR"), 0);
  EXPECT_EQ(screen()->amount_slots[1], 77);
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, " 1234.5"), 1);
  EXPECT_EQ(screen()->amount_slots[1], 123450);
  EXPECT_EQ(trimmed(f.occurrence(0)), "$1,234.50");

  TestField empty(6, 1, 6, 1, ' ', NO_TERMINATOR | AMOUNT | ZERO_BLANK, "1.00  ");
  screen()->amount_slots[0] = 100;
  v = empty.view(screen());
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, ""), 1);  // empty is 0
  EXPECT_EQ(screen()->amount_slots[0], 0);
  EXPECT_EQ(empty.occurrence(0), "      ");

  // The slot is written before the layout is found too long.
  TestField narrow(5, 1, 5, 1, ' ', NO_TERMINATOR | MONEY, "old  ");
  v = narrow.view(screen());
  // 1234500 lays out as "$12,345.00", ten characters for a field of five. An answer of 0 therefore
  // does not mean that the slot still has its old value.
  EXPECT_EQ(check_number(screen(), &v, NUMBER_AMOUNT, "12345"), 0);
  EXPECT_EQ(screen()->amount_slots[0], 1234500);
  EXPECT_EQ(narrow.occurrence(0), "old  ");
}

}  // namespace
}  // namespace vantrel
