/*
 * Checks the routines that store, read, clear and pad the text of a field's occurrences. Plain
 * storing pads or justifies within the slot and refuses a text that is too long. With a picture,
 * characters go only to the entry positions and the literals are put in between; reading takes
 * them out again. The fill tests compare whole slots, so a byte written outside the intended range
 * shows up.
 */
#include "fieldvalue/value_text.h"

#include "field_value_fixture.h"

namespace vantrel {
namespace {

using ValueTextTest = FieldValueTest;

// Ten entry positions and four literals, 14 characters in all.
constexpr const char* PHONE = "(^^^) ^^^-^^^^";

// Left-justified text is padded with the fill character, right-justified text with blanks in
// front.
TEST_F(ValueTextTest, StoreOccurrenceTextPadsJustifiesOrRefuses) {
  struct Case {
    std::uint16_t flags;
    int element_size;
    const char* text;
    int result;
    const char* slot;
  } cases[] = {
      {NO_TERMINATOR, 6, "42", 0, "42____"},
      {NO_TERMINATOR | RIGHT_JUSTIFY, 6, "42", 0, "    42"},
      {NO_TERMINATOR, 6, "", 0, "______"},
      {NO_TERMINATOR, 6, "123456", 0, "123456"},
      {NO_TERMINATOR, 6, "1234567", 1, "______"},  // too long: nothing written
      {0, 7, "123456", 0, "123456_"},              // the last byte is the terminator's
      {0, 7, "1234567", 1, "_______"},
  };
  for (const Case& c : cases) {
    // The width stays 6 while the slot size varies, and a new field per case makes a refused store
    // visible as untouched fill.
    TestField f(6, 1, c.element_size, 1, '_', c.flags);
    FieldView v = f.view(screen());
    EXPECT_EQ(store_occurrence_text(&v, c.text), c.result) << c.text;
    EXPECT_EQ(f.occurrence(0), c.slot) << c.text;
  }
}

TEST_F(ValueTextTest, StoreIntoTheCurrentOrAGivenOccurrence) {
  TestField f(4, 3, 4, 3, '.');
  // The cursor row selects the occurrence used by the calls that take no index. Occurrences count
  // from 0, so 3 is already outside a field of three.
  f.field.cursor_row = 1;
  EXPECT_EQ(store_field_text(screen(), &f.field, "ab"), 0);
  EXPECT_EQ(store_field_occurrence_text(screen(), &f.field, 2, "cd"), 0);
  EXPECT_EQ(store_field_occurrence_text(screen(), &f.field, 3, "ef"), 1);  // no such occurrence
  EXPECT_EQ(f.occurrence(0), "....");
  EXPECT_EQ(f.occurrence(1), "ab..");
  EXPECT_EQ(f.occurrence(2), "cd..");

  char buffer[8];
  EXPECT_EQ(copy_field_occurrence_text(screen(), &f.field, 2, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "cd..");
  EXPECT_EQ(copy_field_text(screen(), &f.field, buffer, 3), 0);  // cut to size - 1
  EXPECT_STREQ(buffer, "ab");
}

TEST_F(ValueTextTest, MaskedPhoneFieldTakesExactlyTheDigits) {
  TestField f(14, 1, 14, 1, '_');
  f.set_item(XA_PICTURE, PHONE);
  f.set_text("(___) ___-____");

  // The number of characters must match the entry positions: 6 and 11 digits are both refused for
  // a picture with ten, and the field keeps its contents.
  EXPECT_EQ(store_masked_text(screen(), &f.field, "555123"), 1);
  EXPECT_EQ(f.occurrence(0), "(___) ___-____");
  EXPECT_EQ(store_masked_text(screen(), &f.field, "55512345678"), 1);
  EXPECT_EQ(store_masked_text(screen(), &f.field, "5551234567"), 0);
  EXPECT_EQ(f.occurrence(0), "(555) 123-4567");

  char digits[16];
  EXPECT_EQ(copy_masked_text(screen(), &f.field, digits, sizeof digits), 0);
  EXPECT_STREQ(digits, "5551234567");
  // A size of 5 leaves room for four digits and the terminator.
  EXPECT_EQ(copy_masked_text(screen(), &f.field, digits, 5), 0);
  EXPECT_STREQ(digits, "5551");
}

TEST_F(ValueTextTest, MaskedTextStartsAtTheOccurrenceWhateverTheCursor) {
  TestField f(14, 2, 14, 2, '_');
  f.set_item(XA_PICTURE, PHONE);
  f.field.cursor_row = 1;
  // Column and scroll offset must have no influence: only the row counts, and the text starts at
  // the first position of occurrence 1.
  f.field.cursor_column = 6;
  f.field.scroll_column = 2;
  EXPECT_EQ(store_masked_text(screen(), &f.field, "5551234567"), 0);
  EXPECT_EQ(f.occurrence(0), std::string(14, '_'));
  EXPECT_EQ(f.occurrence(1), "(555) 123-4567");
}

TEST_F(ValueTextTest, PositionsPastAShortPictureAreLiteralsGivenTheFill) {
  TestField f(6, 1, 6, 1, '_', NO_TERMINATOR, "xxxxxx");
  // The picture covers three of six positions. Only its two ^ take input, so a third character is
  // refused, and positions 3 to 5 receive the fill.
  f.set_item(XA_PICTURE, "^^-");
  EXPECT_EQ(store_masked_text(screen(), &f.field, "ab"), 0);
  EXPECT_EQ(f.occurrence(0), "ab-___");
  EXPECT_EQ(store_masked_text(screen(), &f.field, "abc"), 1);
}

TEST_F(ValueTextTest, APictureCountsOnlyWithoutNumericOrJustifiedFlags) {
  struct Case {
    std::uint16_t flags;
    bool mask;
  } cases[] = {{0, true}, {AMOUNT, false}, {INTEGER, false}, {RIGHT_JUSTIFY, false}};
  // With any of these flags the picture is ignored and positions 1 and 4 accept input. With the
  // mask, 1 is a literal and 4 lies past the picture.
  for (const Case& c : cases) {
    TestField f(5, 1, 5, 1, '_', NO_TERMINATOR | c.flags);
    f.set_item(XA_PICTURE, "^-^");
    FieldView v = f.view(screen());
    EXPECT_EQ(field_has_mask(&v), c.mask) << c.flags;
    EXPECT_EQ(is_entry_position(&v, -1), c.mask);
    EXPECT_TRUE(is_entry_position(&v, 0));
    EXPECT_EQ(is_entry_position(&v, 1), !c.mask);
    EXPECT_EQ(is_entry_position(&v, 4), !c.mask);  // past the picture
  }
  TestField plain(5, 1, 5, 1);
  FieldView v = plain.view(screen());
  EXPECT_FALSE(field_has_mask(&v));
  EXPECT_TRUE(is_entry_position(&v, 0));
}

TEST_F(ValueTextTest, ClearAndPadKeepPictureLiterals) {
  TestField f(5, 2, 5, 2, '_', NO_TERMINATOR, "a- b c- d ");
  f.set_item(XA_PICTURE, "^-^^ ");
  FieldView v = f.view(screen());
  // In "a- b " the blank at index 2 is an entry position and becomes the fill, while the one at
  // index 4 is a literal and stays.
  pad_field(&v);  // blanks at entry positions only; the whole occurrence is walked
  EXPECT_EQ(f.occurrence(0), "a-_b ");
  EXPECT_EQ(f.occurrence(1), "c-_d ");
  clear_field(&v);
  EXPECT_EQ(f.occurrence(0), "_-__ ");
  EXPECT_EQ(f.occurrence(1), "_-__ ");
}

TEST_F(ValueTextTest, PadWithoutPictureChangesOnlyTheTrailingBlanks) {
  TestField f(6, 1, 6, 1, '^', NO_TERMINATOR);
  // The explicit length keeps the NUL inside the string. It counts as a blank here, so the last
  // three positions are all padded.
  f.set_text(std::string("A B \0 ", 6));
  FieldView v = f.view(screen());
  pad_field(&v);
  EXPECT_EQ(f.occurrence(0), "A B^^^");
}

TEST_F(ValueTextTest, FillingWritesTerminatorsOnlyWhereTheSlotHasOne) {
  // Three columns in a slot of four leave one byte for the terminator in each occurrence.
  TestField terminated(3, 2, 4, 2, '.', 0, "abcdefgh");
  FieldView v = terminated.view(screen());
  fill_field(&v);
  EXPECT_EQ(terminated.occurrence(0), std::string("...\0", 4));
  EXPECT_EQ(terminated.occurrence(1), std::string("...\0", 4));

  TestField wide(4, 1, 4, 1, '.', 0, "abcd");  // as wide as its slot: no terminator
  v = wide.view(screen());
  fill_field(&v);
  EXPECT_EQ(wide.occurrence(0), "....");

  // Same sizes, but NO_TERMINATOR turns the fourth byte into data, so it is filled too.
  TestField kept(3, 1, 4, 1, '.', NO_TERMINATOR, "abcd");
  fill_field_record(screen(), &kept.field);
  EXPECT_EQ(kept.occurrence(0), "....");
}

TEST_F(ValueTextTest, FillShownRowsCoversOnlyWhatTheBoxShows) {
  // The box shows 3 columns and 2 rows of slots that are 5 wide and 3 deep. Columns 3 and 4 and
  // the third occurrence must survive.
  TestField f(3, 2, 5, 3, '.', NO_TERMINATOR, "abcdefghijklmno");
  FieldView v = f.view(screen());
  fill_shown_rows(&v);
  EXPECT_EQ(f.occurrence(0), "...de");
  EXPECT_EQ(f.occurrence(1), "...ij");
  EXPECT_EQ(f.occurrence(2), "klmno");

  TestField narrow(6, 1, 5, 1, '.', NO_TERMINATOR, "abcde");  // slot narrower than the box
  v = narrow.view(screen());
  fill_shown_rows(&v);
  // The box would reach past the slot's end, and nothing is written at all.
  EXPECT_EQ(narrow.occurrence(0), "abcde");

  TestField tall(3, 4, 3, 2, '.', NO_TERMINATOR, "abcdef");  // more rows than occurrences
  v = tall.view(screen());
  fill_shown_rows(&v);
  // The rows stop at the last occurrence, so four rows fill only the two that exist.
  EXPECT_EQ(tall.occurrence(1), "...");
}

}  // namespace
}  // namespace vantrel
