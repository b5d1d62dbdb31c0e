/*
 * Checks how expand_today turns a text that starts with upper-case TODAY into a date and returns
 * other texts untouched. The digit after the word picks the order of day, month and year, while 0
 * takes order and separator from the country format. The caller supplies the buffer.
 */
#include "fieldvalue/today.h"

#include "field_value_fixture.h"

namespace vantrel {
namespace {

using TodayTest = FieldValueTest;

TEST_F(TodayTest, FormatsOfTheDate) {
  struct Case {
    int year, month, day;
    const char* text;
    const char* expected;
  } cases[] = {
      {1990, 7, 4, "TODAY1", "04-07-90"},
      {1990, 7, 4, "TODAY2", "07-04-90"},
      {1990, 7, 4, "TODAY3", "90.07.04"},
      {2005, 3, 9, "TODAY2", "03-09-05"},
      {2005, 3, 9, "TODAY3", "05.03.09"},
      {1990, 7, 4, "TODAY0", "07-04-90"},  // no country
      {1990, 7, 4, "TODAY", "TODAY"},
      {1990, 7, 4, "TODAY9x", "TODAY"},
      {1990, 7, 4, "TODAY1 and more", "04-07-90"},
  };
  for (const Case& c : cases) {
    calendar_use_fixed(true, c.year, c.month, c.day);
    char buffer[TODAY_BUFFER_SIZE];
    EXPECT_STREQ(expand_today(c.text, buffer), c.expected) << c.text;
  }
}

TEST_F(TodayTest, OtherTextsAreReturnedAsTheyAre) {
  char buffer[TODAY_BUFFER_SIZE] = "unused";
  for (const char* text : {"today2", "Today1", "TODA", "", "X TODAY1"}) {
    // Compares pointers, not characters: an unmatched text must come back as the same pointer,
    // with the buffer left unwritten.
    EXPECT_EQ(expand_today(text, buffer), text);
  }
  EXPECT_STREQ(buffer, "unused");
}

TEST_F(TodayTest, TodayZeroFollowsTheCountry) {
  // Sets no date itself, so the results rely on 4 July 1990 being in force. Format 7 falls back to
  // month first, like 0.
  struct Case {
    std::uint16_t date_format;
    char separator;
    const char* expected;
  } cases[] = {
      {0, '/', "07/04/90"}, {1, '.', "04.07.90"}, {2, '-', "90-07-04"}, {7, '/', "07/04/90"}};
  for (const Case& c : cases) {
    CountryFormat format = country(c.date_format, c.separator, ',', '.', "$", 0, 2);
    country_format_override(&format);
    char buffer[TODAY_BUFFER_SIZE];
    EXPECT_STREQ(expand_today("TODAY0", buffer), c.expected) << c.date_format;
  }
}

}  // namespace
}  // namespace vantrel
