/*
 * Checks how a field's stored characters are prepared before display. Each test builds a TestField
 * from box width, rows, slot size, occurrences, fill character, flags and old text, attaches
 * attribute items and then compares the occurrences. Most go through a temporary view; the
 * highlight and panel tests start from the field record, which shows what is written back and
 * which fields are visited. Initial values, pictures, choice lists and number slots all end up in
 * the same storage, so the order of these steps decides what remains visible.
 */
#include "fieldvalue/value_preparation.h"

#include "field_value_fixture.h"
#include "runtime/field_walk.h"

namespace vantrel {
namespace {

using PreparationTest = FieldValueTest;

// The view is a local that is dropped on return, so callers can see only the result code and what
// reached the field's storage, its items or the screen. The mode has to be set after the view is
// built and before the call.
std::uint16_t prepare(Screen* screen, TestField& f, std::uint16_t mode = 0) {
  FieldView v = f.view(screen);
  v.mode = mode;
  return prepare_field_value(screen, &v);
}

TEST_F(PreparationTest, TodayInitialValues) {
  struct Case {
    const char* initial;
    const char* expected;
  } cases[] = {
      {"TODAY1", "04-07-90"}, {"TODAY3", "90.07.04"}, {"TODAY", "TODAY___"},
      {"today2", "today2__"}, {"SPACES", "________"},
  };
  for (const Case& c : cases) {
    TestField f(8, 1, 8, 1, '_', NO_TERMINATOR, "old text");
    f.set_item(XA_INITIAL_VALUE, c.initial);
    EXPECT_EQ(prepare(screen(), f), 0);
    EXPECT_EQ(f.occurrence(0), c.expected) << c.initial;
  }
}

TEST_F(PreparationTest, ListInitialValueFillsOccurrencesInOrder) {
  TestField f(3, 3, 3, 3, '.', NO_TERMINATOR, "xxxyyyzzz");
  // The first character is the delimiter, so the list has the parts A and B. They go to
  // occurrences 0 and 1, each padded with the fill, and occurrence 2 keeps its old text because no
  // part is left for it.
  f.set_item(XA_INITIAL_VALUE, ".A.B.");
  prepare(screen(), f);
  EXPECT_EQ(f.occurrence(0), "A..");
  EXPECT_EQ(f.occurrence(1), "B..");
  EXPECT_EQ(f.occurrence(2), "zzz");

  TestField spaces(3, 3, 3, 3, '.', NO_TERMINATOR, "xxxyyyzzz");
  spaces.set_item(XA_INITIAL_VALUE, "SPACES");
  prepare(screen(), spaces);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(spaces.occurrence(i), "...");
}

TEST_F(PreparationTest, AListThatCannotBeSplitLeavesTheField) {
  TestField f(3, 2, 3, 2, '.', NO_TERMINATOR | ENTRY, "xx yy ");
  f.set_item(XA_INITIAL_VALUE, ".A.B.");
  // Makes the next allocation fail, which is the one needed to split the list. The call still
  // reports 0, and the entry field is neither cleared nor padded.
  mem_fail_at(1);
  EXPECT_EQ(prepare(screen(), f), 0);
  EXPECT_EQ(f.occurrence(0), "xx ");  // not even reset
  EXPECT_EQ(f.occurrence(1), "yy ");
}

TEST_F(PreparationTest, TooLongAnInitialValueKeepsTheOldContents) {
  TestField f(4, 1, 4, 1, '.', NO_TERMINATOR, "abcd");
  // TODAY1 expands to the eight characters of a date, which do not fit the slot of four. Nothing
  // is stored, not even a shortened text.
  f.set_item(XA_INITIAL_VALUE, "TODAY1");
  prepare(screen(), f);
  EXPECT_EQ(f.occurrence(0), "abcd");
}

TEST_F(PreparationTest, EntryPictureShowsItsLiterals) {
  TestField f(14, 2, 14, 2, '_', NO_TERMINATOR | ENTRY, "(555) 123-4567");
  // Each ^ is a position the user can type into; the other characters are literals. With mode 0
  // the typed digits are replaced by the fill while brackets, blank and hyphen stay.
  f.set_item(XA_PICTURE, "(^^^) ^^^-^^^^");
  prepare(screen(), f);
  EXPECT_EQ(f.occurrence(0), "(___) ___-____");
  EXPECT_EQ(f.occurrence(1), "(___) ___-____");

  TestField kept(14, 1, 14, 1, '_', NO_TERMINATOR | ENTRY, "(555) 123-45  ");
  kept.set_item(XA_PICTURE, "(^^^) ^^^-^^^^");
  prepare(screen(), kept, KEEP_CONTENTS);  // contents kept, blanks padded
  // The blank at index 5 is a picture literal and survives; the two at 12 and 13 are entry
  // positions and take the fill.
  EXPECT_EQ(kept.occurrence(0), "(555) 123-45__");
}

TEST_F(PreparationTest, KeepContentsPadsTrailingBlanksElseClears) {
  struct Case {
    const char* text;
    std::uint16_t mode;
    const char* expected;
  } cases[] = {
      {"AB   ", KEEP_CONTENTS, "AB^^^"},
      {"A B  ", KEEP_CONTENTS, "A B^^"},
      {"A B  ", 0, "^^^^^"},
  };
  for (const Case& c : cases) {
    TestField f(5, 1, 5, 1, '^', NO_TERMINATOR | ENTRY, c.text);
    prepare(screen(), f, c.mode);
    EXPECT_EQ(f.occurrence(0), c.expected) << c.text;
  }
  TestField shown(5, 1, 5, 1, '^', NO_TERMINATOR, "A B  ");  // not an entry field: left alone
  prepare(screen(), shown);
  EXPECT_EQ(shown.occurrence(0), "A B  ");
}

TEST_F(PreparationTest, ChoiceFieldShowsOrSelectsItsPart) {
  TestField empty(6, 1, 6, 1, '_', NO_TERMINATOR);
  empty.field.entry_type = 8;
  // The first part is a letter that numbers the current choice from A, so B means the second one,
  // Green. A field that holds only fill is given that choice.
  empty.set_item(XA_VALUE_LIST, ".B.Red.Green.Blue.");
  prepare(screen(), empty);
  EXPECT_EQ(empty.occurrence(0), "Green_");
  EXPECT_EQ(empty.item(XA_VALUE_LIST), ".B.Red.Green.Blue.");

  TestField blue(6, 1, 6, 1, '_', NO_TERMINATOR, "Blue__");
  blue.field.entry_type = 8;
  blue.set_item(XA_VALUE_LIST, ".B.Red.Green.Blue.");
  prepare(screen(), blue);
  // Here the contents win: Blue matches the third choice, so the field stays and the letter in the
  // list is rewritten from B to C.
  EXPECT_EQ(blue.occurrence(0), "Blue__");
  EXPECT_EQ(blue.item(XA_VALUE_LIST), ".C.Red.Green.Blue.");

  TestField narrow(3, 1, 6, 1, '_', NO_TERMINATOR);  // at most width characters
  narrow.field.entry_type = 8;
  narrow.set_item(XA_VALUE_LIST, ".B.Red.Green.Blue.");
  prepare(screen(), narrow);
  EXPECT_EQ(narrow.occurrence(0), "Gre___");
}

TEST_F(PreparationTest, ChoiceLetterOutOfRangeOrShortListLeavesTheField) {
  // E points past the third choice, @ is the character just before A, and the last list offers a
  // single choice. In each case both field and list must stay as they were.
  for (const char* list : {".E.Red.Green.Blue.", ".@.Red.Green.", ".A.Red."}) {
    TestField f(6, 1, 6, 1, '_', NO_TERMINATOR);
    f.field.entry_type = 8;
    f.set_item(XA_VALUE_LIST, list);
    prepare(screen(), f);
    EXPECT_EQ(f.occurrence(0), "______") << list;
    EXPECT_EQ(f.item(XA_VALUE_LIST), list);
  }
  TestField unsplit(6, 1, 6, 1, '_', NO_TERMINATOR | ENTRY, "Red   ");
  unsplit.field.entry_type = 8;
  unsplit.set_item(XA_VALUE_LIST, ".A.Red.Green.");
  mem_fail_at(1);  // the list cannot be split: only the choice step is skipped
  prepare(screen(), unsplit, KEEP_CONTENTS);
  // The trailing blanks are still padded, which shows that the later steps run after the failed
  // split.
  EXPECT_EQ(unsplit.occurrence(0), "Red___");
  EXPECT_EQ(unsplit.item(XA_VALUE_LIST), ".A.Red.Green.");

  TestField other_type(6, 1, 6, 1, '_', NO_TERMINATOR);  // entry type 5 is no choice list
  other_type.field.entry_type = 5;
  other_type.set_item(XA_VALUE_LIST, ".B.Red.Green.Blue.");
  prepare(screen(), other_type);
  EXPECT_EQ(other_type.occurrence(0), "______");
}

TEST_F(PreparationTest, LowTypesOptionReducesTheEntryType) {
  TestField f(6, 1, 6, 1, '_', NO_TERMINATOR);
  f.field.entry_type = 0x18;
  f.set_item(XA_VALUE_LIST, ".A.Red.Green.");
  prepare(screen(), f);
  EXPECT_EQ(f.occurrence(0), "______");
  // Without the option 0x18 is not taken as a choice list. With it the field behaves as type 8,
  // the value of the low four bits, and the letter A shows Red.
  screen()->option_flags |= OPTION_LOW_TYPES;
  prepare(screen(), f);
  EXPECT_EQ(f.occurrence(0), "Red___");
}

TEST_F(PreparationTest, NumericFieldsAreLaidOutFromTheirSlots) {
  TestField f(8, 2, 8, 2, ' ', NO_TERMINATOR | AMOUNT, "garbage garbage ");
  f.set_item(XA_NUMBER, ".1......N7.");  // slot 1 and 2; highlight 7 ignored: 2 occurrences
  // Amounts are held in hundredths: -1234 is laid out as -12.34 and 7 as 0.07. The old text is
  // replaced completely.
  screen()->amount_slots[1] = -1234;
  screen()->amount_slots[2] = 7;
  FieldView v = f.view(screen());
  v.cursor_row = 1;  // reset before the layout
  prepare_field_value(screen(), &v);
  EXPECT_EQ(f.occurrence(0), "-12.34  ");
  EXPECT_EQ(f.occurrence(1), "0.07    ");
  EXPECT_EQ(v.cursor_row, 1);  // only alt_highlight comes back
  EXPECT_EQ(v.alt_highlight, 0);
}

TEST_F(PreparationTest, NegativeHighlightReachesTheRecordThroughTheWalker) {
  TestField f(10, 1, 10, 1, ' ', NO_TERMINATOR | AMOUNT | INTEGER);
  f.set_item(XA_NUMBER, ".2......P5.");
  // A leftover modifier that must not survive: a negative amount replaces it with 5 from the
  // number item, and a positive one sets it to 0.
  f.field.highlight_modifier = 3;
  screen()->amount_slots[2] = -5;
  EXPECT_EQ(prepare_one_field(screen(), &f.field, 0), 0);
  EXPECT_EQ(f.occurrence(0), "($0.05)   ");
  EXPECT_EQ(f.field.highlight_modifier, 5);
  screen()->amount_slots[2] = 5;
  prepare_one_field(screen(), &f.field, 0);
  EXPECT_EQ(f.occurrence(0), "$0.05     ");
  EXPECT_EQ(f.field.highlight_modifier, 0);
}

TEST_F(PreparationTest, CheckAfterInitReadsANumericInitialValueIntoItsSlot) {
  TestField f(8, 1, 8, 1, ' ', NO_TERMINATOR | INTEGER);
  f.set_item(XA_NUMBER, ".4.");
  // The initial text reaches slot 4 only with CHECK_AFTER_INIT, which reads it before the layout.
  // Otherwise the layout writes the slot's 0 over the text.
  f.set_item(XA_INITIAL_VALUE, "42");
  prepare(screen(), f);
  EXPECT_EQ(screen()->integer_slots[4], 0);
  EXPECT_EQ(f.occurrence(0), "0       ");  // the slot's value replaces the initial text
  prepare(screen(), f, CHECK_AFTER_INIT);
  EXPECT_EQ(screen()->integer_slots[4], 42);
  EXPECT_EQ(f.occurrence(0), "42      ");
}

TEST_F(PreparationTest, PanelWalkVisitsTheSelectedFieldsOfTheVisibleLevels) {
  TestField entry(3, 1, 3, 1, '_', NO_TERMINATOR | ENTRY, "ab ");
  TestField upper(3, 1, 3, 1, '_', NO_TERMINATOR | ENTRY, "cd ");
  upper.field.level = 2;
  TestField shown(3, 1, 3, 1, '_', NO_TERMINATOR, "ef ");
  shown.set_item(XA_INITIAL_VALUE, "X");
  auto panel = std::make_unique<Panel>();
  // Panel fields are numbered from 1, so index 0 stays unused.
  panel->fields[1] = &entry.field;
  panel->fields[2] = &upper.field;
  panel->fields[3] = &shown.field;
  panel->field_count = 3;
  screen()->lowest_level = 0;
  screen()->highest_level = 1;

  // Selects only fields without the ENTRY flag: the entry field keeps its trailing blank, while
  // the other one receives its initial value.
  prepare_panel_values(screen(), panel.get(), KEEP_CONTENTS, PREPARE_OTHER_FIELDS);
  EXPECT_EQ(entry.occurrence(0), "ab ");
  EXPECT_EQ(shown.occurrence(0), "X__");
  prepare_panel_values(screen(), panel.get(), KEEP_CONTENTS,
                       PREPARE_ENTRY_FIELDS | PREPARE_OTHER_FIELDS);
  EXPECT_EQ(entry.occurrence(0), "ab_");
  EXPECT_EQ(upper.occurrence(0), "cd ");  // level 2 is not visible

  // The list ends with a null pointer instead of carrying a count. Mode 0 then clears the entry
  // field rather than padding it.
  PanelField* list[] = {&upper.field, nullptr};
  screen()->highest_level = 2;
  prepare_field_list_values(screen(), list, 0, PREPARE_ENTRY_FIELDS);
  EXPECT_EQ(upper.occurrence(0), "___");
}

}  // namespace
}  // namespace vantrel
