/*
 * Drives the filters that judge each typed character: they accept, refuse or ignore it, may
 * replace it, and may hand back a further character in pending_key. The helper filter() makes a
 * single call and writes nothing to the field, which suits the plain character tests. The helper
 * type() plays the part of the entry loop, storing accepted characters and feeding back pending
 * ones, and the choice and wrap tests need it to see whole words appear. Some filters keep state
 * between calls, so the order of calls within a test matters.
 */
#include "fieldvalue/key_filters.h"

#include "field_value_fixture.h"
#include "fieldvalue/case_helpers.h"
#include "fieldvalue/key_actions.h"
#include "fieldvalue/value_text.h"
#include "runtime/key_table.h"

namespace vantrel {
namespace {

using KeyFiltersTest = FieldValueTest;

// key and shown_char start equal, so a later difference is the filter's doing, and a character
// left pending by an earlier call is cleared. The cast keeps characters above 127 from being
// sign-extended.
std::uint16_t filter(Screen* screen, FieldRoutine routine, FieldView& v, char key) {
  v.key = v.shown_char = static_cast<unsigned char>(key);
  v.pending_key = 0;
  return routine(screen, &v);
}

// Types a key the way the entry loop does: upper-cased in column 0 of entry type 5, then
// the filter; an accepted character is written at the cursor, which moves on; then the
// character the filter left pending is fed the same way.
void type(Screen* screen, FieldRoutine routine, FieldView& v, char key) {
  std::uint16_t c = static_cast<unsigned char>(key);
  while (c != 0) {
    if (v.entry_type == 5 && v.cursor_column == 0) c = to_upper_char(screen, c);
    v.key = v.shown_char = c;
    v.pending_key = 0;
    // The decision is in the low four bits; an answer such as 0x12 carries more above them.
    if ((routine(screen, &v) & 0x0F) == FILTER_ACCEPT) {
      current_occurrence(&v)[v.scroll_column + v.cursor_column] = static_cast<char>(v.shown_char);
      // The cursor stays in the last column, so after "Yes" in a field of width 3 it is at column
      // 2.
      if (v.cursor_column < v.width - 1) ++v.cursor_column;
    }
    // The pending character sits in the high byte. The loop ends when a call leaves none.
    c = v.pending_key >> 8;
  }
}

// Each character of accepted and refused is tried by itself, and text is used only when item names
// an XA item.
struct Accepts {
  std::uint16_t flags;
  int item;  // an XA item to set, or -1
  const char* text;
  const char* accepted;
  const char* refused;
};

void expect_accepts(Screen* screen, FieldRoutine routine, const Accepts& c) {
  TestField f(6, 1, 6, 1, '_', NO_TERMINATOR | c.flags);
  if (c.item >= 0) f.set_item(c.item, c.text);
  FieldView v = f.view(screen);
  for (const char* k = c.accepted; *k != '\0'; ++k)
    EXPECT_EQ(filter(screen, routine, v, *k), FILTER_ACCEPT) << "'" << *k << "' " << c.flags;
  for (const char* k = c.refused; *k != '\0'; ++k)
    EXPECT_EQ(filter(screen, routine, v, *k), FILTER_REFUSE) << "'" << *k << "' " << c.flags;
}

TEST_F(KeyFiltersTest, CharacterSets) {
  // Without numeric flags every character tried passes. With them only the number set does, and
  // with no country record that set lacks '$', '(' and ','.
  const Accepts default_cases[] = {
      {0, -1, "", "a$(~7 ", ""},
      {INTEGER, -1, "", "7- .", "a$(,"},
      {AMOUNT | INTEGER, -1, "", "7-.", "$()"},
  };
  for (const Accepts& c : default_cases) expect_accepts(screen(), filter_default, c);
  // With no allowed list the letters pass. A list is matched by exact case, so "abc1" refuses 'A'.
  const Accepts set_cases[] = {
      {0, -1, "", "aQz", "1 -"},
      {0, XA_ALLOWED, "abc1", "abc1", "dA "},
      {AMOUNT, XA_ALLOWED, "abc", "12.", "ab"},  // numeric fields take the number set
  };
  for (const Accepts& c : set_cases) expect_accepts(screen(), filter_set, c);
  expect_accepts(screen(), filter_digit, {0, -1, "", "0379", "a -."});
}

TEST_F(KeyFiltersTest, MoneyCharactersOnlyWithTheCountry) {
  CountryFormat dollars = country(0, '/', ',', '.', "$", 0, 2);
  country_format_override(&dollars);
  // The override alone would change nothing here: the filter reads the number set stored at
  // install time.
  release_field_types(screen());
  ASSERT_EQ(install_field_types(screen()), 0);
  expect_accepts(screen(), filter_default, {AMOUNT | INTEGER, -1, "", "7$(),.-", "a%"});
}

TEST_F(KeyFiltersTest, SecretAndUnshift) {
  TestField f(6, 1, 6, 1);
  FieldView v = f.view(screen());
  EXPECT_EQ(filter(screen(), filter_secret, v, 'k'), FILTER_ACCEPT);
  // Only the shown character is masked; key keeps what was typed.
  EXPECT_EQ(v.shown_char, '*');
  EXPECT_EQ(v.key, 'k');
  // Here key and shown_char change together, unlike in the secret filter. Characters other than
  // '<' and '>' pass unchanged.
  struct Case {
    char key, becomes;
  } cases[] = {{'<', ','}, {'>', '.'}, {'a', 'a'}, {',', ','}};
  for (const Case& c : cases) {
    EXPECT_EQ(filter(screen(), filter_unshift, v, c.key), FILTER_ACCEPT);
    EXPECT_EQ(v.key, c.becomes);
    EXPECT_EQ(v.shown_char, c.becomes);
  }
}

TEST_F(KeyFiltersTest, ClassMaskByPosition) {
  TestField f(6, 1, 8, 1);
  f.set_item(XA_CLASS_MASK, "9AaX-");
  FieldView v = f.view(screen());
  // The class is taken at scroll plus column: scroll 1, column 2 gives index 3, the 'X', which
  // takes a blank as well. The '-' at index 4 is no class and refuses even a '-'. Scroll 2, column
  // 3 gives index 5, one past the five-character mask.
  struct Case {
    int scroll, column;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {0, 0, "07", "aA "}, {0, 1, "AZ", "a7"}, {0, 2, "az", "A7"},
      {1, 2, "a7A ", ""},  {0, 4, "", "-a7"},  {2, 3, "", "a7"},  // past the class text
  };
  for (const Case& c : cases) {
    v.scroll_column = static_cast<std::int16_t>(c.scroll);
    v.cursor_column = static_cast<std::int16_t>(c.column);
    for (const char* k = c.accepted; *k != '\0'; ++k)
      EXPECT_EQ(filter(screen(), filter_class, v, *k), FILTER_ACCEPT) << *k << c.column;
    for (const char* k = c.refused; *k != '\0'; ++k)
      EXPECT_EQ(filter(screen(), filter_class, v, *k), FILTER_REFUSE) << *k << c.column;
  }
  // A field with no mask at all refuses as a position past the mask does.
  TestField no_classes(6, 1, 6, 1);
  v = no_classes.view(screen());
  EXPECT_EQ(filter(screen(), filter_class, v, '7'), FILTER_REFUSE);
}

TEST_F(KeyFiltersTest, ChoiceTypesItselfOut) {
  TestField f(3, 1, 3, 1, '_');
  f.field.entry_type = 5;
  FieldView v = f.view(screen());
  EXPECT_EQ(filter(screen(), filter_choice, v, 'X'), FILTER_REFUSE);
  v.key_code = FN_ENTER;
  EXPECT_EQ(keys_choice(screen(), &v), ACTION_REFUSE);  // nothing chosen yet
  // type() turns 'y' into 'Y' in column 0, the filter accepts it and leaves 'e' pending, then 's',
  // so one key fills in the whole word.
  type(screen(), filter_choice, v, 'y');
  EXPECT_EQ(f.occurrence(0), "Yes");
  EXPECT_EQ(keys_choice(screen(), &v), ACTION_ALLOW);
  v.cursor_column = 1;  // the selection ended in the last column
  // The same 'e' in column 1 was accepted when the filter had fed it. The answer depends on a
  // selection being under way, not on the character alone.
  EXPECT_EQ(filter(screen(), filter_choice, v, 'e'), FILTER_REFUSE);

  TestField wide(5, 1, 5, 1, '_');
  wide.field.entry_type = 5;
  wide.set_item(XA_VALUE_LIST, ".Red.Green.Rose.");
  v = wide.view(screen());
  type(screen(), filter_choice, v, 'r');
  EXPECT_EQ(wide.occurrence(0), "Red__");  // the first choice with that letter
  v.cursor_column = 0;
  // A new choice starts in column 0 and writes over the old one, here "Red__".
  type(screen(), filter_choice, v, 'G');
  EXPECT_EQ(wide.occurrence(0), "Green");
  v.cursor_column = 0;
  EXPECT_EQ(filter(screen(), filter_choice, v, 'Y'), FILTER_REFUSE);  // not in item 2's list
}

TEST_F(KeyFiltersTest, ChoiceInOneColumn) {
  TestField f(1, 1, 1, 1, '_');
  FieldView v = f.view(screen());
  // There is no column left for the rest of the word, so one letter is the whole choice.
  EXPECT_EQ(filter(screen(), filter_choice, v, 'N'), FILTER_ACCEPT);
  EXPECT_EQ(v.pending_key, 0);
}

TEST_F(KeyFiltersTest, CycleThroughTheList) {
  TestField f(4, 1, 4, 1, '_');
  // The filter draws the new choice itself, at this column and row, which screen_text reads back
  // below.
  f.field.column = 10;
  f.field.row = 5;
  f.field.entry_type = 8;
  f.set_item(XA_VALUE_LIST, ".A.Low.High.");
  FieldView v = f.view(screen());
  // The first part of the list is a letter naming the current choice: A is "Low", B is "High". The
  // rows share one field, so each starts from the list the previous row left. From A, '+' gives B;
  // the next '+' wraps to A and pads "Low" with the fill character. With two choices, '-' lands on
  // the other one too.
  struct Case {
    char key;
    std::uint16_t answer;
    const char* text;
    const char* list;
  } cases[] = {
      {'+', 0x12, "High", ".B.Low.High."},          {'+', 0x12, "Low_", ".A.Low.High."},
      {'-', 0x12, "High", ".B.Low.High."},          {' ', 0x12, "Low_", ".A.Low.High."},
      {'x', FILTER_REFUSE, "Low_", ".A.Low.High."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter(screen(), filter_cycle, v, c.key), c.answer) << c.key;
    EXPECT_EQ(f.occurrence(0), c.text);
    EXPECT_EQ(screen_text(10, 5, 4), c.text);
    EXPECT_EQ(f.item(XA_VALUE_LIST), c.list);
  }
  v.cursor_column = 2;
  // The 'x' refused above passes here, because the cursor is no longer at the start of the field.
  EXPECT_EQ(filter(screen(), filter_cycle, v, 'x'), FILTER_ACCEPT);
}

TEST_F(KeyFiltersTest, CycleEdgeCases) {
  // In the ".Z" row the letter is read as A, so '+' moves on to B and the list is stored with a
  // valid letter. With a single choice the step comes back to A but still answers 0x12.
  struct Case {
    const char* list;  // null: no item 2
    char key;
    std::uint16_t answer;
    const char* letter_after;
  } cases[] = {
      {nullptr, '+', FILTER_REFUSE, ""},
      {".A.", '+', FILTER_REFUSE, ".A."},            // fewer than 2 parts
      {".A.Only.", '+', 0x12, ".A.Only."},           // one choice wraps to itself
      {".Z.Low.High.", '+', 0x12, ".B.Low.High."},   // a bad letter counts as A
      {".B.Low..", 'q', FILTER_ACCEPT, ".B.Low.."},  // an empty choice is free entry
  };
  for (const Case& c : cases) {
    TestField f(4, 1, 4, 1, '_');
    if (c.list != nullptr) f.set_item(XA_VALUE_LIST, c.list);
    FieldView v = f.view(screen());
    EXPECT_EQ(filter(screen(), filter_cycle, v, c.key), c.answer) << (c.list ? c.list : "none");
    EXPECT_EQ(f.item(XA_VALUE_LIST), c.letter_after);
  }
  TestField f(4, 1, 4, 1, '_');
  f.set_item(XA_VALUE_LIST, ".A.Low.High.");
  FieldView v = f.view(screen());
  // Armed after the field and its list are set up, so that the failure falls inside the filter.
  // TearDown switches it off.
  mem_fail_at(1);
  EXPECT_EQ(filter(screen(), filter_cycle, v, '+'), FILTER_REFUSE);  // cannot be split
}

// view_ points at the text owned by field_, so make() must rebuild both together.
class WrapTest : public KeyFiltersTest {
 protected:
  // A two-row field of width 10 at column 2, row 3, its rows also drawn on the screen.
  void make(const std::string& first_row) {
    field_ = std::make_unique<TestField>(10, 2, 10, 2, '_', NO_TERMINATOR, first_row);
    field_->field.column = 2;
    field_->field.row = 3;
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 10; ++i) {
        screen_->cells[2 * ((3 + row) * 80 + 2 + i)] =
            static_cast<std::uint8_t>(field_->occurrence(row)[i]);
        // This differs from the 0x07 the fixture puts in every cell, so a filter that reset
        // attributes would be noticed.
        screen_->cells[2 * ((3 + row) * 80 + 2 + i) + 1] = 0x1E;
      }
    view_ = field_->view(screen());
    view_.cursor_row = 1;
  }
  std::unique_ptr<TestField> field_;
  FieldView view_{};
};

TEST_F(WrapTest, LastWordMovesToTheNextRow) {
  make("abcd hello");
  // The 'x' arrives at the start of row 1 while row 0 ends in "hello". The filter holds it back,
  // blanks "hello" and the space before it with the fill character, and leaves 'h' pending.
  EXPECT_EQ(filter(screen(), filter_wrap, view_, 'x'), FILTER_IGNORE);
  EXPECT_EQ(view_.pending_key, 'h' << 8);
  EXPECT_EQ(field_->occurrence(0), "abcd______");
  EXPECT_EQ(screen_text(2, 3, 10), "abcd______");
  EXPECT_EQ(screen_->cells[2 * (3 * 80 + 8) + 1], 0x1E);  // attributes kept
  // The screen cursor goes to the first column of the field's second row: column 2, row 3 + 1.
  EXPECT_EQ(screen_->cursor_column, 2);
  EXPECT_EQ(screen_->cursor_row, 4);
  // Feeding 'h' brings "ello" and then the held-back 'x', so the typed character ends up behind
  // the moved word.
  type(screen(), filter_wrap, view_, 'h');
  EXPECT_EQ(field_->occurrence(1), "hellox____");
  EXPECT_EQ(view_.cursor_column, 6);
  // The wait is over: the next character at the start of a row wraps again.
  view_.cursor_column = 0;
  field_->set_text("abcd efghi");
  // The view is pointed at the field's data again, since set_text has replaced the value.
  view_.data = field_->field.data;
  EXPECT_EQ(filter(screen(), filter_wrap, view_, 'y'), FILTER_IGNORE);
  type(screen(), filter_wrap, view_, 'e');
  EXPECT_EQ(field_->occurrence(1), "efghiy____");
}

TEST_F(WrapTest, CasesThatAcceptNormally) {
  struct Case {
    const char* first_row;
    int row, column;
    char key;
  } cases[] = {
      {"abcd hello", 0, 0, 'x'},  // the first row
      {"abcd hello", 1, 3, 'x'},  // not the start of the row
      {"abcd hell ", 1, 0, 'x'},  // the previous row ends in a blank
      {"abcd hell_", 1, 0, 'x'},  // or in the fill character
      {"helloworld", 1, 0, 'x'},  // a word as long as the row
  };
  for (const Case& c : cases) {
    make(c.first_row);
    view_.cursor_row = static_cast<std::int16_t>(c.row);
    view_.cursor_column = static_cast<std::int16_t>(c.column);
    EXPECT_EQ(filter(screen(), filter_wrap, view_, c.key), FILTER_ACCEPT) << c.first_row;
    // Accepting has no side effects: the row above stays whole and nothing is pending.
    EXPECT_EQ(field_->occurrence(0), c.first_row);
    EXPECT_EQ(view_.pending_key, 0);
  }
  // The same text and cursor row do not wrap when the field is only one row high.
  TestField one_row(10, 1, 10, 2, '_', NO_TERMINATOR, "abcd hello");
  FieldView v = one_row.view(screen());
  v.cursor_row = 1;
  EXPECT_EQ(filter(screen(), filter_wrap, v, 'x'), FILTER_ACCEPT);
}

TEST_F(WrapTest, BlanksAtTheStartOfAContinuationRowAreIgnored) {
  make("abcd hello");
  EXPECT_EQ(filter(screen(), filter_wrap, view_, ' '), FILTER_IGNORE);
  EXPECT_EQ(filter(screen(), filter_wrap, view_, ' '), FILTER_IGNORE);
  EXPECT_EQ(filter(screen(), filter_wrap, view_, 'x'), FILTER_ACCEPT);  // no wrap after blanks
  EXPECT_EQ(field_->occurrence(0), "abcd hello");
  // filter() does not move the cursor, so this call is again at column 0 below "hello". It wraps
  // because the accepted 'x' ended the run of blanks.
  EXPECT_EQ(filter(screen(), filter_wrap, view_, 'x'), FILTER_IGNORE);  // the count was cleared
}

}  // namespace
}  // namespace vantrel
