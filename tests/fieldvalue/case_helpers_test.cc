/*
 * Checks the case tests and conversions for plain letters and for the national pairs in the
 * screen's case_pairs table. The table is a run of bytes, lower case then upper case, that the
 * helpers look up through the screen on each call, so the tests change it in place. The same
 * functions take a character or a key code.
 */
#include "fieldvalue/case_helpers.h"

#include "field_value_fixture.h"

namespace vantrel {
namespace {

using CaseHelpersTest = FieldValueTest;

TEST_F(CaseHelpersTest, LettersAndNationalPairs) {
  // a umlaut, u umlaut, and sharp s, which has no upper case.
  const std::uint8_t pairs[] = {0x84, 0x8E, 0x81, 0x9A, 0xE1, 0x00};
  // Only the first three pairs are written. 0x84 and 0x8E convert into each other; the zero after
  // 0xE1 leaves that character without a partner, so it is neither upper nor lower and converts to
  // itself, like 0x94, which is not in the table.
  std::memcpy(screen()->field_types.case_pairs, pairs, sizeof pairs);
  struct Case {
    std::uint8_t c;
    bool upper, lower;
    std::uint8_t to_upper, to_lower;
  } cases[] = {
      {'a', false, true, 'A', 'a'},     {'Z', true, false, 'Z', 'z'},
      {'5', false, false, '5', '5'},    {0x84, false, true, 0x8E, 0x84},
      {0x8E, true, false, 0x8E, 0x84},  {0x9A, true, false, 0x9A, 0x81},
      {0xE1, false, false, 0xE1, 0xE1}, {0x94, false, false, 0x94, 0x94},
  };
  for (const Case& c : cases) {
    const Screen* s = screen();
    EXPECT_EQ(is_upper_char(s, c.c), c.upper) << int(c.c);
    EXPECT_EQ(is_lower_char(s, c.c), c.lower) << int(c.c);
    EXPECT_EQ(to_upper_char(s, c.c), c.to_upper) << int(c.c);
    EXPECT_EQ(to_lower_char(s, c.c), c.to_lower) << int(c.c);
    // The same as key codes, the character in the high byte.
    const std::uint16_t key = static_cast<std::uint16_t>(c.c << 8);
    EXPECT_EQ(is_upper_char(s, key), c.upper) << int(c.c);
    EXPECT_EQ(is_lower_char(s, key), c.lower) << int(c.c);
    // The result keeps the key form: 'a' as 0x6100 gives 0x4100, not 0x41.
    EXPECT_EQ(to_upper_char(s, key), c.to_upper << 8) << int(c.c);
    EXPECT_EQ(to_lower_char(s, key), c.to_lower << 8) << int(c.c);
  }
}

TEST_F(CaseHelpersTest, TheTableEndsAtAZeroByteOrAfterSixteenPairs) {
  std::uint8_t* pairs = screen()->field_types.case_pairs;
  // Fills all 32 bytes, so no zero ends the table and only the limit of sixteen pairs can stop the
  // search.
  for (int i = 0; i < 16; ++i) {
    pairs[2 * i] = static_cast<std::uint8_t>(0xA0 + i);
    pairs[2 * i + 1] = static_cast<std::uint8_t>(0xC0 + i);
  }
  EXPECT_EQ(to_upper_char(screen(), 0xAF), 0xCF);  // the sixteenth pair
  pairs[2 * 3] = 0;                                // ends the table at the fourth pair
  // 0xA2 is in the third pair, before the end mark, and still converts; 0xA5 in the sixth is no
  // longer found, in either direction.
  EXPECT_EQ(to_upper_char(screen(), 0xA2), 0xC2);
  EXPECT_EQ(to_upper_char(screen(), 0xA5), 0xA5);
  EXPECT_FALSE(is_upper_char(screen(), 0xC5));

  screen()->field_types.case_pairs = nullptr;  // a screen without the table
  EXPECT_EQ(to_upper_char(screen(), 'q'), 'Q');
  EXPECT_FALSE(is_lower_char(screen(), 0xA0));
  // Gives the screen its table back before the fixture takes over again.
  screen()->field_types.case_pairs = pairs;
}

}  // namespace
}  // namespace vantrel
