/*
 * Drives field_entry with scripted events and checks the field's data, the key code it ends with,
 * the beeps and the screen buffer. Tests queue events with feed, type and press; the input's key
 * source hands them out one at a time and records the message row and one attribute before each.
 * run builds a view, enters the field, stores the view back and checks that the script was used up
 * exactly. Events therefore have to be queued before the run, and a refused key needs a further
 * key after it that ends the run.
 */
#include "components/field_entry.h"

#include <cstring>
#include <string>
#include <vector>

#include "components/messages.h"
#include "fieldvalue/field_types.h"
#include "message_fixture.h"
#include "platform/input_decoder.h"
#include "platform/memory.h"
#include "runtime/panel_display.h"

namespace vantrel {
namespace {

// Events are fed as function codes (a character as its code times 256) through the input's
// key source.
constexpr std::uint16_t ch(char c) {
  // 'a' is 0x61 and becomes 0x6100. The cast to unsigned char comes first because a plain char may
  // be signed, and a character above 0x7F would then be negative before the shift.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(c) << 8);
}

struct FedEvent {
  std::uint16_t code;
  // A column of -1 leaves the mouse where it was, so key events queued with just a code do not
  // move it. The row is looked at only when the column is not negative.
  int column = -1, row = -1;  // the mouse position of a mouse event
};

class FieldEntryTest : public MessageTest {
 protected:
  // The set-up is split so that the mouse fixture can skip this function and call prepare itself
  // on a screen it has reopened.
  void SetUp() override {
    MessageTest::SetUp();
    prepare();
  }
  void prepare() {
    ASSERT_EQ(install_field_types(screen_), 0);
    screen_->message_row = 24;
    screen_->input->key_source_context = this;
    // The lambda captures nothing and reaches the fixture through the context pointer, so
    // key_source_context has to be set to this before an event is read.
    screen_->input->key_source = [](Screen* screen, void* context) -> std::uint16_t {
      auto* self = static_cast<FieldEntryTest*>(context);
      // Recorded before the event is taken, so entry i shows the screen as the events before i
      // left it. For '?', 'a', Tab, rows_[1] is the row after the '?' and before the 'a'.
      self->rows_.push_back(self->buffer_row(24, 0, 40));
      self->attributes_.push_back(self->attribute_at(10, 5));
      if (self->feed_.empty()) return 0;  // the keyboard, whose empty script gives Esc
      FedEvent e = self->feed_.front();
      self->feed_.erase(self->feed_.begin());
      // The position is written before the code is returned, so that it is already in place when
      // the entry loop handles the press.
      if (e.column >= 0) {
        screen->input->mouse_column = static_cast<std::int16_t>(e.column);
        screen->input->mouse_row = static_cast<std::int16_t>(e.row);
      }
      return e.code;
    };
  }
  void TearDown() override {
    // The field types belong to the screen, so they are released before the base class tears down.
    // The null test covers a set-up that failed before there was a screen.
    if (screen_ != nullptr) release_field_types(screen_);
    MessageTest::TearDown();
  }

  void feed(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t c : codes) feed_.push_back({c});
  }
  // Queues one event for each character and adds no leaving key. Unless the text fills the field,
  // a key such as Tab has to be fed after it.
  void type(const std::string& text) {
    for (char c : text) feed_.push_back({ch(c)});
  }
  void press(std::uint16_t code, int column, int row) { feed_.push_back({code, column, row}); }

  // One entry run on the field with the given mode; the view as it ended.
  FieldView run(TestField& f, std::uint16_t mode = 0) {
    // Cleared at the start and not at the end, so a test can still look at the records after run
    // returns, with index 0 being the first read of that run.
    rows_.clear();
    attributes_.clear();
    FieldView view;
    make_field_view(screen_, view, f.field);
    view.mode = mode;
    EXPECT_EQ(field_entry(screen_, view), 0);
    // Writes the reached position back to the field. A later run with ENTRY_RESUME makes a new
    // view from the field and goes on from there.
    store_field_view(f.field, view);
    // Left-over events mean that the run ended sooner than the test expects. They are reported
    // here and dropped below, so that they do not leak into the next run of the same test.
    EXPECT_TRUE(feed_.empty()) << feed_.size() << " events not read";
    EXPECT_FALSE(terminal_.ran_out) << "the run read past its events";
    feed_.clear();
    return view;
  }

  static std::string text(const TestField& f) {
    // Built with an explicit size because the fields carry NO_TERMINATOR. All occurrences come out
    // in one string: three of three characters give nine.
    return std::string(f.field.data, field_data_size(f.field));
  }

  std::vector<FedEvent> feed_;
  std::vector<std::string> rows_;         // the message row at each read
  std::vector<std::uint8_t> attributes_;  // the attribute at (10, 5) at each read
};

// Holds either characters to type or one key. Empty chars mean that key counts, so a step cannot
// carry both.
struct Step {
  std::string chars;
  std::uint16_t key;
};
Step chars(const std::string& c) {
  return {c, 0};
}
Step key(std::uint16_t k) {
  return {"", k};
}

struct LineCase {
  const char* name;
  int width;
  const char* initial;
  std::uint16_t flags;
  // Run options such as ENTRY_UNDO, which go into the view, as opposed to flags, which belong to
  // the field.
  std::uint16_t mode;
  std::vector<Step> steps;
  // The whole field with its trailing blanks, since it is compared with the full data: "ab" typed
  // into five positions is "ab   ".
  const char* expected;
  std::uint16_t key_code;
  // The exact number, so an extra beep fails as well. With NO_AUTO_EXIT and three positions, the c
  // that takes the last position beeps once and the d that finds no room beeps again, which makes
  // 2.
  std::size_t beeps;
  std::uint16_t entry_type = 0;
};

// The cases run through editing, cursor moves, undo, filters and ways out of a field with a single
// row. In "backspace in insert mode" the cursor is at 2 in "abcde", so the b goes and the rest
// closes up to "acde "; in overwrite mode the same key leaves a blank, "a cde".
TEST_F(FieldEntryTest, EditingOneLine) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  const LineCase cases[] = {
      {"Enter without typing", 5, "abc", F, 0, {key(FN_ENTER)}, "abc  ", KEY_ENTER_UNCHANGED, 0},
      {"typing then Enter", 5, "", F, 0, {chars("ab"), key(FN_ENTER)}, "ab   ", FN_ENTER, 0},
      {"overwrite", 5, "hello", F, 0, {chars("J"), key(FN_TAB)}, "Jello", FN_TAB, 0},
      {"typing the last position leaves as Enter", 3, "", F, 0, {chars("abc")}, "abc", FN_ENTER, 0},
      {"NO_AUTO_EXIT beeps at the end and stays",
       3,
       "",
       F | NO_AUTO_EXIT,
       0,
       {chars("abc"), chars("d"), key(FN_ENTER)},
       "abc",
       FN_ENTER,
       2},
      {"insert pushes the last character off",
       5,
       "hello",
       F,
       0,
       {key(FN_INS), chars("J"), key(FN_TAB)},
       "Jhell",
       FN_TAB,
       0},
      {"insert that would lose text is refused",
       5,
       "hello",
       F,
       ENTRY_KEEP_LINE_END,
       {key(FN_INS), chars("J"), key(FN_TAB)},
       "hello",
       FN_TAB,
       1},
      {"insert into blank room",
       5,
       "helo",
       F,
       ENTRY_KEEP_LINE_END,
       {key(FN_RIGHT), key(FN_RIGHT), key(FN_RIGHT), key(FN_INS), chars("l"), key(FN_TAB)},
       "hello",
       FN_TAB,
       0},
      {"backspace in insert mode",
       5,
       "abcde",
       F,
       0,
       {key(FN_RIGHT), key(FN_RIGHT), key(FN_INS), key(FN_BACKSPACE), key(FN_TAB)},
       "acde ",
       FN_TAB,
       0},
      {"backspace at the first position does nothing",
       5,
       "abcde",
       F,
       0,
       {key(FN_BACKSPACE), key(FN_TAB)},
       "abcde",
       FN_TAB,
       0},
      {"backspace in overwrite mode puts a blank",
       5,
       "abcde",
       F,
       0,
       {key(FN_RIGHT), key(FN_RIGHT), key(FN_BACKSPACE), key(FN_TAB)},
       "a cde",
       FN_TAB,
       0},
      {"del", 5, "abcde", F, 0, {key(FN_RIGHT), key(FN_DEL), key(FN_TAB)}, "acde ", FN_TAB, 0},
      {"ctrl-del blanks to the end",
       5,
       "abcde",
       F,
       0,
       {key(FN_RIGHT), key(FN_RIGHT), key(FN_CTRL_DEL), key(FN_TAB)},
       "ab   ",
       FN_TAB,
       0},
      {"CLEAR_ON_TYPING at the first position",
       5,
       "hello",
       F | CLEAR_ON_TYPING,
       0,
       {chars("x"), key(FN_TAB)},
       "x    ",
       FN_TAB,
       0},
      {"CLEAR_ON_TYPING not in insert mode",
       5,
       "hello",
       F | CLEAR_ON_TYPING,
       0,
       {key(FN_INS), chars("x"), key(FN_TAB)},
       "xhell",
       FN_TAB,
       0},
      {"CLEAR_ON_TYPING not further on",
       5,
       "hello",
       F | CLEAR_ON_TYPING,
       0,
       {key(FN_RIGHT), chars("x"), key(FN_TAB)},
       "hxllo",
       FN_TAB,
       0},
      {"UPPER_CASE", 5, "", F | UPPER_CASE, 0, {chars("ab"), key(FN_TAB)}, "AB   ", FN_TAB, 0},
      {"Right on the last character retypes it and leaves",
       3,
       "abc",
       F,
       0,
       {key(FN_RIGHT), key(FN_RIGHT), key(FN_RIGHT)},
       "abc",
       FN_ENTER,
       0},
      {"Left at the first position leaves", 5, "abc", F, 0, {key(FN_LEFT)}, "abc  ", FN_LEFT, 0},
      {"Home at the first position leaves",
       5,
       "abc",
       F,
       0,
       {key(FN_RIGHT), key(FN_HOME), key(FN_HOME)},
       "abc  ",
       FN_HOME,
       0},
      {"End goes after the text, then leaves",
       5,
       "ab",
       F,
       0,
       {key(FN_END), chars("c"), key(FN_END)},
       "abc  ",
       FN_END,
       0},
      {"words to the right",
       13,
       "one two three",
       F,
       0,
       {key(FN_ALT_RIGHT), key(FN_ALT_RIGHT), chars("T"), key(FN_TAB)},
       "one two Three",
       FN_TAB,
       0},
      {"words to the left",
       13,
       "one two three",
       F,
       0,
       {key(FN_END), key(FN_ALT_LEFT), key(FN_ALT_LEFT), chars("T"), key(FN_TAB)},
       "one Two three",
       FN_TAB,
       0},
      {"Esc with undo restores the text",
       5,
       "hello",
       F,
       ENTRY_UNDO,
       {key(FN_INS), chars("xy"), key(FN_DEL), key(FN_ESC)},
       "hello",
       FN_ESC,
       0},
      {"F12 with undo restores the text",
       5,
       "hello",
       F,
       ENTRY_UNDO,
       {chars("xy"), key(FN_F12)},
       "hello",
       FN_F12,
       0},
      {"Esc without undo keeps the typing",
       5,
       "hello",
       F,
       0,
       {chars("xy"), key(FN_ESC)},
       "xyllo",
       FN_ESC,
       0},
      {"a filter refuses with a beep",
       5,
       "",
       F,
       0,
       {chars("1"), key(FN_TAB)},
       "     ",
       FN_TAB,
       1,
       1},
      {"a choice types itself out and fills the field",
       3,
       "",
       F,
       0,
       {chars("y")},
       "Yes",
       FN_ENTER,
       0,
       5},
      {"a choice field refuses Enter before a choice",
       3,
       "",
       F,
       0,
       {key(FN_ENTER), chars("n")},
       "No ",
       FN_ENTER,
       1,
       5},
      {"control characters are refused",
       5,
       "",
       F,
       0,
       {chars("a\x03"
              "b\x01"),
        key(FN_TAB)},
       "ab   ",
       FN_TAB,
       2},
      {"a digit field refuses a letter",
       5,
       "",
       F,
       0,
       {chars("a7"), key(FN_TAB)},
       "7    ",
       FN_TAB,
       1,
       4},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Insert mode is kept in the screen and outlives a run, so a case that presses Ins would
    // otherwise change how the next one types.
    screen_->insert_mode = 0;
    terminal_.beeps.clear();
    // A new field for each case, so that neither text nor a stored cursor position carries over
    // from the case before.
    TestField& f = add(10, 5, c.width, 1, c.initial, c.flags);
    f.field.entry_type = static_cast<std::uint8_t>(c.entry_type);
    for (const Step& s : c.steps) {
      if (!s.chars.empty())
        type(s.chars);
      else
        feed({s.key});
    }
    FieldView view = run(f, c.mode);
    EXPECT_EQ(text(f), c.expected);
    EXPECT_EQ(view.key_code, c.key_code);
    EXPECT_EQ(terminal_.beeps.size(), c.beeps);
  }
}

TEST_F(FieldEntryTest, WordWrapCarriesTheWordToTheNextRow) {
  TestField& f = add(10, 5, 10, 2, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_text("say  hello");
  f.field.entry_type = 7;
  show_field(screen_, f.field, 0);
  // The word "hello" ends in the last of the ten positions. After Down the x lands at column 5 of
  // the second row, behind the five letters carried there, and not at column 0.
  feed({FN_DOWN});
  type("x");
  feed({FN_TAB});
  run(f);
  EXPECT_EQ(text(f), "say       hellox    ");
  EXPECT_EQ(buffer_row(5, 10, 10), "say       ");
  EXPECT_EQ(buffer_row(6, 10, 10), "hellox    ");
}

TEST_F(FieldEntryTest, WhatIsTypedIsShown) {
  TestField& f = add(10, 5, 5, 1, "hello", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  // The J replaces the h; then Ins turns insert mode on and the x goes in at column 1. "Jello"
  // becomes "Jxello" and loses its last letter, so "Jxell" is left.
  type("J");
  feed({FN_INS});
  type("x");
  feed({FN_TAB});
  run(f);
  EXPECT_EQ(buffer_row(5, 10, 5), "Jxell");
  TestField& hidden = add(10, 6, 5, 1, "", ENTRY | NO_TERMINATOR);
  // The run above left insert mode on.
  screen_->insert_mode = 0;
  type("ab");
  feed({FN_TAB});
  run(hidden);
  EXPECT_EQ(text(hidden), "ab   ");
  EXPECT_EQ(buffer_row(6, 10, 5), "     ") << "an ENTRY field without SHOW_VALUE shows fill";
  TestField& secret = add(10, 7, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  secret.field.entry_type = 2;
  type("ab");
  // Left with Enter and not Tab, because entry type 2 refuses Tab with "Press Enter to go on", and
  // the run would then read past its events.
  feed({FN_ENTER});
  run(secret);
  EXPECT_EQ(text(secret), "ab   ");
  EXPECT_EQ(buffer_row(7, 10, 5), "**   ");
}

TEST_F(FieldEntryTest, KeysFromTheKeyboard) {
  // Without a key source the run reads the terminal's own script, so the decoding of real keys is
  // covered too. Left goes back onto the b, which the c replaces: "ab" becomes "ac".
  screen_->input->key_source = nullptr;
  TestField& f = add(10, 5, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  terminal_.keys("ab");
  terminal_.key(Left);
  terminal_.keys("c");
  terminal_.key(Tab);
  FieldView view = run(f);
  EXPECT_EQ(text(f), "ac   ");
  EXPECT_EQ(view.key_code, FN_TAB);
}

TEST_F(FieldEntryTest, UndoWithoutMemoryBeepsOnEsc) {
  TestField& f = add(10, 5, 5, 1, "hello", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  type("xy");
  feed({FN_ESC});
  // Set after the field and its events exist, so that the failing allocation falls inside the run.
  // The copy for undo is then missing: Esc still leaves, but it beeps and the typed text stays.
  mem_fail_at(1);
  FieldView view = run(f, ENTRY_UNDO);
  // Switched off again at once, so that nothing after the run, such as the tear-down, meets a
  // failing allocation.
  mem_fail_at(0);
  EXPECT_EQ(view.key_code, FN_ESC);
  EXPECT_EQ(text(f), "xyllo");
  EXPECT_EQ(terminal_.beeps.size(), 1u);
}

// Restoring the data alone would leave "xyllo" on the screen, so the buffer is checked here apart
// from the data.
TEST_F(FieldEntryTest, UndoPutsTheShownTextBackToo) {
  TestField& f = add(10, 5, 5, 1, "hello", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  type("xy");
  feed({FN_ESC});
  run(f, ENTRY_UNDO);
  EXPECT_EQ(buffer_row(5, 10, 5), "hello");
}

TEST_F(FieldEntryTest, DatePictureSkipsItsSlashes) {
  TestField& f = add(10, 5, 8, 1, "  /  /  ", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_item(XA_PICTURE, "^^/^^/^^");
  screen_->insert_mode = 1;  // no insert mode with a picture
  type("1234");
  // The four digits fill positions 0, 1, 3 and 4 and leave the cursor at 6. Backspace goes over
  // the slash to 4 and blanks the 4; the two Lefts go to 3 and then, over the other slash, to 1.
  // The 9 replaces the 2 there, giving "19/3 /  ".
  feed({FN_BACKSPACE, FN_LEFT, FN_LEFT});
  type("9");
  feed({FN_TAB});
  FieldView view = run(f);
  EXPECT_EQ(text(f), "19/3 /  ");
  EXPECT_EQ(view.key_code, FN_TAB);

  // From the end position Left goes two positions back, as the cursor is shown on the last.
  type("123456");
  FieldView full = run(f);
  EXPECT_EQ(text(f), "12/34/56");
  EXPECT_EQ(full.key_code, FN_ENTER);
  // Without this flag the sixth digit would end the run, and there would be no end position to
  // press Left from.
  f.field.flags |= NO_AUTO_EXIT;
  type("123456");
  // The cursor stands at the end position 8 but is shown on 7, so Left goes to 6, where the 0
  // replaces the 5.
  feed({FN_LEFT});
  type("0");
  feed({FN_TAB});
  run(f);
  EXPECT_EQ(text(f), "12/34/06");
}

// Required means at least one character that is not blank, but with ZERO_BLANK a single blank
// position is enough to refuse: "ab " is refused where " a " without that flag is accepted.
TEST_F(FieldEntryTest, RequiredFieldRefusesToBeLeftBlank) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  struct Case {
    const char* name;
    const char* initial;
    std::uint16_t flags, mode;
    bool refused;
  } cases[] = {
      {"only blanks", "   ", F | REQUIRED, 0, true},
      {"some text", " a ", F | REQUIRED, 0, false},
      {"ZERO_BLANK and one blank position", "ab ", F | REQUIRED | ZERO_BLANK, 0, true},
      {"ZERO_BLANK and no blank position", "abc", F | REQUIRED | ZERO_BLANK, 0, false},
      {"every ENTRY field required by the mode", "   ", F, ENTRY_ALL_REQUIRED, true},
      {"not required", "   ", F, 0, false},
  };
  // Pairs of the key pressed and the code the run ends with when it may leave. Only Enter differs,
  // as nothing has been typed. Up and Down are here because a field with one row is left by them.
  const std::pair<std::uint16_t, std::uint16_t> keys[] = {
      {FN_ENTER, KEY_ENTER_UNCHANGED}, {FN_TAB, FN_TAB}, {FN_DOWN, FN_DOWN}, {FN_UP, FN_UP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_.beeps.clear();
    TestField& f = add(10, 5, 3, 1, c.initial, c.flags);
    for (auto [k, code] : keys) {
      feed({k});
      // A refused key keeps the run going, so it needs one more event. Esc leaves without the
      // check.
      if (c.refused) feed({FN_ESC});
      FieldView view = run(f, c.mode);
      EXPECT_EQ(view.key_code, c.refused ? std::uint8_t{FN_ESC} : code) << k;
      view.mode = c.mode;
      // field_incomplete has to agree with what the run did. It needs the mode as well, since
      // ENTRY_ALL_REQUIRED makes a field without the REQUIRED flag count.
      EXPECT_EQ(field_incomplete(view), c.refused);
    }
    // One beep for each of the four keys tried on the field.
    EXPECT_EQ(terminal_.beeps.size(), c.refused ? 4u : 0u);
  }
}

TEST_F(FieldEntryTest, RowsAndOccurrences) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  // Two rows over three occurrences of three characters.
  TestField& f = add(10, 5, 3, 2, "", F);
  f.set_size(3, 3, "aaabbbccc");

  // Enter moves to the next row; Down past the last row with scrolling shows the next
  // occurrence; without more occurrences the entry run ends.
  type("x");
  feed({FN_ENTER});
  type("y");
  // The first Down finds the cursor on the last row and scrolls, so rows 0 and 1 show occurrences
  // 1 and 2. The second finds no further occurrence and ends the run, with the cursor still in row
  // 1.
  feed({FN_DOWN, FN_DOWN});
  FieldView view = run(f, ENTRY_SCROLL_OCCURRENCES);
  EXPECT_EQ(text(f), "xaaybbccc");
  EXPECT_EQ(view.key_code, FN_DOWN);
  EXPECT_EQ(view.top_occurrence, 1);
  EXPECT_EQ(view.cursor_row, 1);
  EXPECT_EQ(buffer_row(5, 10, 3), "ybb");
  EXPECT_EQ(buffer_row(6, 10, 3), "ccc");

  // Up above the first row scrolls back.
  feed({FN_UP, FN_UP, FN_UP});
  // Resuming starts at row 1 with occurrence 1 on top. The first Up goes to row 0, the second
  // scrolls occurrence 0 into view, and the third has nowhere to go and leaves.
  view = run(f, ENTRY_SCROLL_OCCURRENCES | ENTRY_RESUME);
  EXPECT_EQ(view.key_code, FN_UP);
  EXPECT_EQ(view.top_occurrence, 0);
  EXPECT_EQ(view.cursor_row, 0);

  // Without scrolling, Down from the last row ends at once.
  feed({FN_DOWN, FN_DOWN});
  view = run(f);
  EXPECT_EQ(view.key_code, FN_DOWN);
  EXPECT_EQ(view.top_occurrence, 0);
  EXPECT_EQ(view.cursor_row, 1);

  // Left at the first position of the second row goes to the end of the first.
  feed({FN_DOWN, FN_LEFT});
  // The z replaces the last a of "xaa", so the end reached by Left is the last position, column 2.
  // The run goes on after it and still reads the Tab.
  type("z");
  feed({FN_TAB});
  run(f);
  EXPECT_EQ(text(f), "xazybbccc");

  // Alt-Left at the start of a row goes to the end of the text of the row above.
  f.set_text("ab ");
  // Down goes to column 0 of the empty second row, and Alt-Left from there to column 2 of the
  // first, just behind "ab".
  feed({FN_DOWN, FN_ALT_LEFT});
  type("c");
  feed({FN_TAB});
  run(f);
  EXPECT_EQ(text(f), "abc      ");
}

// Ctrl-Ins and Ctrl-Del work on whole occurrences at the first position. One position further on,
// Ctrl-Del blanks the rest of that occurrence alone: "bbb" becomes "b  " and "ccc" stays in place.
// ENTRY_KEEP_LINE_END protects the last occurrence just as it protects the end of a line.
TEST_F(FieldEntryTest, OccurrenceInsertAndDelete) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  struct Case {
    const char* name;
    const char* initial;
    std::uint16_t mode;
    std::vector<std::uint16_t> keys;
    const char* expected;
    std::size_t beeps;
  } cases[] = {
      {"ctrl-ins makes room, the last is lost",
       "aaabbbccc",
       0,
       {FN_DOWN, FN_CTRL_INS, FN_TAB},
       "aaa   bbb",
       0},
      {"ctrl-ins refused when the last holds text",
       "aaabbbccc",
       ENTRY_KEEP_LINE_END,
       {FN_CTRL_INS, FN_TAB},
       "aaabbbccc",
       1},
      {"ctrl-ins kept when the last is blank",
       "aaabbb   ",
       ENTRY_KEEP_LINE_END,
       {FN_CTRL_INS, FN_TAB},
       "   aaabbb",
       0},
      {"ctrl-del removes the occurrence",
       "aaabbbccc",
       0,
       {FN_DOWN, FN_CTRL_DEL, FN_TAB},
       "aaaccc   ",
       0},
      {"ctrl-del further on blanks to the end",
       "aaabbbccc",
       0,
       {FN_DOWN, FN_RIGHT, FN_CTRL_DEL, FN_TAB},
       "aaab  ccc",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_.beeps.clear();
    // Three rows for three occurrences, so that all of them are in view and Down moves the cursor
    // without scrolling.
    TestField& f = add(10, 5, 3, 3, "", F);
    f.set_text(c.initial);
    for (std::uint16_t k : c.keys) feed({k});
    FieldView view = run(f, c.mode);
    EXPECT_EQ(text(f), c.expected);
    EXPECT_EQ(view.key_code, FN_TAB);
    EXPECT_EQ(terminal_.beeps.size(), c.beeps);
  }
}

TEST_F(FieldEntryTest, PagingShowsTheNextOccurrences) {
  TestField& f = add(10, 5, 3, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_size(3, 3, "aaabbbccc");
  // With one row a page is one occurrence. Two presses reach the last, and the third neither moves
  // nor leaves. The x goes to column 0 of "ccc" and F7 returns to "bbb" with the cursor at column
  // 1, so the y makes "byb".
  feed({FN_PGDN, FN_PGDN, FN_PGDN});
  type("x");
  feed({FN_F7});
  type("y");
  feed({FN_TAB});
  FieldView view = run(f);
  EXPECT_EQ(view.top_occurrence, 1);
  EXPECT_EQ(text(f), "aaabybxcc") << "the cursor keeps its column";
  EXPECT_EQ(buffer_row(5, 10, 3), "byb");
}

TEST_F(FieldEntryTest, LongLinesScrollSideways) {
  TestField& f = add(10, 5, 4, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  // The data holds ten characters and the window shows four, so the e and f can be typed only if
  // the line scrolls.
  f.set_size(10, 1, "");
  type("abcdef");
  feed({FN_TAB});
  FieldView view = run(f, ENTRY_LONG_LINES);
  EXPECT_EQ(text(f), "abcdef    ");
  EXPECT_EQ(view.key_code, FN_TAB);
  EXPECT_EQ(view.scroll_column, 0) << "the line scrolls back at the end";
  EXPECT_EQ(buffer_row(5, 10, 4), "abcd");

  // Backspace at the window's left edge scrolls back; over fill characters it leaves fill.
  feed({FN_END, FN_CTRL_LEFT, FN_CTRL_RIGHT, FN_BACKSPACE, FN_BACKSPACE, FN_BACKSPACE});
  // Five backspaces in all take the cursor from 6, behind "abcdef", to 1 and blank the letters f
  // to b. The X then goes beside the a that is left.
  feed({FN_BACKSPACE, FN_BACKSPACE});
  type("X");
  feed({FN_TAB});
  view = run(f, ENTRY_LONG_LINES);
  EXPECT_EQ(text(f), "aX        ");

  // Without the mode the line is as long as the window.
  f.set_text("");
  type("abcd");
  // The d takes the fourth and last position of the window, so the run ends as by Enter, though
  // the data has room for ten.
  view = run(f);
  EXPECT_EQ(text(f), "abcd      ");
  EXPECT_EQ(view.key_code, FN_ENTER);
}

TEST_F(FieldEntryTest, LeaveKeysAndF4) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  for (std::uint16_t k : {FN_ESC, FN_F3, FN_F12, FN_SHIFT_TAB, FN_CTRL_HOME, FN_CTRL_END,
                          FN_SHIFT_F3, FN_PAD_ENTER, FN_F4}) {
    TestField& f = add(10, 5, 3, 1, "", F);
    feed({k});
    EXPECT_EQ(run(f).key_code, k);
  }
  TestField& f = add(10, 5, 3, 1, "", F | NO_AUTO_EXIT);
  // F4 is read and changes nothing here, so the Tab is needed to end the run.
  feed({FN_F4, FN_TAB});
  EXPECT_EQ(run(f).key_code, FN_TAB) << "F4 does not leave a NO_AUTO_EXIT field";
}

TEST_F(FieldEntryTest, HelpKeyShowsTheHelpLineUntilTheNextKey) {
  // With the option off, the '?' character itself asks for help; with it on, F1 does and '?' is
  // ordinary text.
  screen_->option_flags &= static_cast<std::uint16_t>(~OPTION_ALTERNATE_KEYS);
  TestField& f = add(10, 5, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_item(XA_HELP_LINE, "Type a name");
  type("?a");
  feed({FN_TAB});
  FieldView view = run(f);
  EXPECT_EQ(view.key_code, FN_TAB);
  EXPECT_EQ(text(f), "a    ") << "the help key is not typed";
  // One read each for '?', 'a' and Tab. The middle one is made while the help line is up, and the
  // 'a' both takes it down and is typed.
  ASSERT_EQ(rows_.size(), 3u);
  EXPECT_EQ(rows_[0].substr(0, 11), std::string(11, ' '));
  EXPECT_EQ(rows_[1].substr(0, 11), "Type a name");
  EXPECT_EQ(rows_[2].substr(0, 11), std::string(11, ' '));
  EXPECT_EQ(screen_->shown_bits, 0);
}

TEST_F(FieldEntryTest, HelpKeyIsTypedWhenThereIsNoHelp) {
  screen_->option_flags &= static_cast<std::uint16_t>(~OPTION_ALTERNATE_KEYS);
  screen_->field_types.last_field_hook = 1;  // no help hook either
  TestField& f = add(10, 5, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  type("?");
  // Both forms type a question mark when there is no help to show: the character itself and the
  // FN_HELP code.
  feed({FN_HELP, FN_TAB});
  run(f);
  EXPECT_EQ(text(f), "??   ");
}

TEST_F(FieldEntryTest, AlternateKeysAskForHelpWithF1) {
  // The test relies on the option being on by default, so a changed default is reported here and
  // not as a puzzling text mismatch.
  ASSERT_TRUE(screen_->option_flags & OPTION_ALTERNATE_KEYS) << "as a screen is created";
  TestField& f = add(10, 5, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_item(XA_HELP_LINE, "Type a name");
  type("?");
  feed({FN_F1, FN_TAB});
  run(f);
  EXPECT_EQ(text(f), "?    ");
  ASSERT_EQ(rows_.size(), 3u);
  // F1 is the second event, so its help line is first seen at the third read.
  EXPECT_EQ(rows_[2].substr(0, 11), "Type a name");
}

// The help key: consumed without a beep when it showed help (a key pressed on a help box
// then only closes the box), typed as "?" when the field has no help.
TEST_F(FieldEntryTest, HelpKeyAnswers) {
  struct Case {
    const char* name;
    const char* help_line;  // XA item 0, or null
    const char* help_box;   // XA item 6, or null
    // In the box cases the key after the '?' is used up in closing the box. Of '?', 'a', 'b', Tab
    // only the b reaches the field, and an Esc in that place does not leave it.
    std::vector<std::uint16_t> keys;
    const char* expected;
    std::uint16_t key_code;
  } cases[] = {
      {"help line", "Type a name", nullptr, {ch('?'), ch('a'), FN_TAB}, "a    ", FN_TAB},
      {"help box: a key only closes it",
       nullptr,
       "|0|0|A name|",
       {ch('?'), ch('a'), ch('b'), FN_TAB},
       "b    ",
       FN_TAB},
      {"help box: Esc only closes it",
       nullptr,
       "|0|0|A name|",
       {ch('?'), FN_ESC, ch('c'), FN_TAB},
       "c    ",
       FN_TAB},
      {"no help: typed", nullptr, nullptr, {ch('?'), FN_TAB}, "?    ", FN_TAB},
  };
  screen_->option_flags &= static_cast<std::uint16_t>(~OPTION_ALTERNATE_KEYS);
  screen_->field_types.last_field_hook = 1;  // no help hook
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_.beeps.clear();
    TestField& f = add(10, 5, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
    if (c.help_line != nullptr) f.set_item(XA_HELP_LINE, c.help_line);
    if (c.help_box != nullptr) f.set_item(XA_HELP_BOX, c.help_box);
    for (std::uint16_t k : c.keys) feed({k});
    FieldView view = run(f);
    EXPECT_EQ(text(f), c.expected);
    EXPECT_EQ(view.key_code, c.key_code);
    // Neither showing help nor typing the '?' counts as a refusal, so no case may beep.
    EXPECT_TRUE(terminal_.beeps.empty());
    EXPECT_EQ(screen_->shown_bits, 0);
  }
}

// A refusal to leave the field beeps and says why on the message line until the next key.
TEST_F(FieldEntryTest, RefusalsSayWhy) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  struct Case {
    const char* name;
    std::uint16_t flags;
    int check_type;
    int entry_type;
    const char* typed;
    const char* message;
  } cases[] = {
      {"required and empty", F | REQUIRED, 0, 0, "", "Please complete this field"},
      {"not a date", F, 12, 0, "12-25", "Not a valid date: MM-DD-YY"},
      {"not a date in day order", F, 11, 0, "29-02-25", "Not a valid date: DD-MM-YY"},
      {"a number out of range", F | INTEGER | RIGHT_JUSTIFY, 0, 4, "200",
       "Not a number from 0 to 150"},
      {"a choice not made", F, 0, 5, "", "Type the first letter of a choice"},
      {"a secret field left by Tab", F, 0, 2, "ab", "Press Enter to go on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_.beeps.clear();
    TestField& f = add(10, 5, 10, 1, "", c.flags);
    f.field.check_type = static_cast<std::uint8_t>(c.check_type);
    f.field.entry_type = static_cast<std::uint8_t>(c.entry_type);
    // Gives the number case its range of 0 to 150, which the typed 200 exceeds and the message
    // repeats.
    if (c.flags & INTEGER) f.set_item(XA_NUMBER, "|2|0|150|");
    type(c.typed);
    // Tab is refused and puts up the message; Esc then ends the run without a check.
    feed({FN_TAB, FN_ESC});
    FieldView view = run(f);
    EXPECT_EQ(view.key_code, FN_ESC);
    EXPECT_EQ(terminal_.beeps.size(), 1u);
    ASSERT_GE(rows_.size(), 2u);
    // The last read is the one that fetched Esc, straight after the refusal. The size is asserted
    // first because the index is counted back from the end.
    EXPECT_EQ(rows_[rows_.size() - 1].substr(0, std::strlen(c.message)), c.message)
        << "shown when the next key is read";
    EXPECT_EQ(buffer_row(24, 0, 20), std::string(20, ' ')) << "gone once the field is left";
  }
}

TEST_F(FieldEntryTest, UntypableCharacterIsRefused) {
  // A character code page 437 lacks arrives from the keyboard as a word no key binds.
  screen_->input->key_source = nullptr;
  TestField& g = add(10, 6, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  terminal_.keys("Zo");
  terminal_.key(KEY_WORD_UNTYPABLE);
  terminal_.keys("e");
  terminal_.key(Tab);
  run(g);
  // The word is refused with one beep and takes up no position, so the e follows the o directly.
  EXPECT_EQ(text(g), "Zoe  ");
  EXPECT_EQ(terminal_.beeps.size(), 1u);
}

// A date field refuses, as they are typed, the characters that can never make a date.
TEST_F(FieldEntryTest, DateFieldRefusesWhatCannotFit) {
  TestField& f = add(10, 5, 8, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.field.check_type = 12;
  type("x132-321-99");  // x, the 3 of a thirteenth month and the 2 of a 32nd day cannot fit
  FieldView view = run(f);
  // A refused character leaves the cursor where it is, so the next one is tried at the same
  // position. The eight accepted characters fill the field exactly, and no leaving key is needed.
  EXPECT_EQ(text(f), "12-31-99");
  EXPECT_EQ(view.key_code, FN_ENTER) << "typed full, it is left as by Enter";
  EXPECT_EQ(terminal_.beeps.size(), 3u);
}

TEST_F(FieldEntryTest, HelpLineModeShowsItForTheWholeRun) {
  TestField& f = add(10, 5, 5, 1, "", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_item(XA_HELP_LINE, "Type a name");
  type("ab");
  feed({FN_TAB});
  run(f, ENTRY_HELP_LINE);
  ASSERT_EQ(rows_.size(), 3u);
  // Unlike help asked for by key, the line is already up at the first read, before anything is
  // pressed, and typing does not take it down.
  for (const std::string& row : rows_) EXPECT_EQ(row.substr(0, 11), "Type a name");
  EXPECT_EQ(buffer_row(24, 0, 11), std::string(11, ' '));
  EXPECT_EQ(screen_->shown_bits, 0);
}

TEST_F(FieldEntryTest, EntryHighlightWhileEntered) {
  screen_->entry_highlight = 3;
  // If the two attributes were equal, the checks below would pass without any highlight.
  ASSERT_NE(attribute_byte(screen_, 3), attribute_byte(screen_, 1));
  TestField& f = add(10, 5, 5, 1, "abc", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  feed({FN_TAB});
  run(f, ENTRY_HIGHLIGHT);
  ASSERT_EQ(attributes_.size(), 1u);
  // Sampled while the run was waiting for Tab, hence during entry; the checks after it show that
  // the field's own look and highlight_type are back afterwards.
  EXPECT_EQ(attributes_[0], attribute_byte(screen_, 3));
  EXPECT_EQ(attribute_at(10, 5), attribute_byte(screen_, 1));
  EXPECT_EQ(f.field.highlight_type, 1);
}

class FieldEntryMouseTest : public FieldEntryTest {
 protected:
  void SetUp() override {
    // Calls the base of the base on purpose: prepare has to work on the screen opened below, and
    // the screen opened here is closed again.
    MessageTest::SetUp();
    // Reopened with an item map, so that a press finds the field under the mouse.
    message_release(screen_);
    close_root();
    first_screen = 1;
    open_root("", true);
    // The messages were released with the first screen and are set up again for the new one,
    // before prepare installs the field types and the key source on it.
    ASSERT_EQ(message_setup(screen_), 0);
    prepare();
    screen_->input->mouse_event_mask = MOUSE_REPORT_LEFT | MOUSE_REPORT_RIGHT;
  }
};

TEST_F(FieldEntryMouseTest, PressesInsideAndOutside) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  TestField& a = add(10, 5, 5, 1, "abcde", F);
  add(10, 7, 5, 1, "label", NO_TERMINATOR);
  add(10, 9, 5, 1, "other", F);
  draw_field_list(screen_, list(), 0, 0);
  // Unlike run, this does not store the view back, so the runs share the field's data but not a
  // cursor position.
  auto entry = [&](bool with_list) {
    FieldView view;
    make_field_view(screen_, view, a.field);
    // The list is what lets a press outside the field be matched to another field. Without it such
    // a press has no target and counts as Enter.
    if (with_list) view.list = list();
    field_entry(screen_, view);
    EXPECT_TRUE(feed_.empty());
    return view;
  };

  // Inside on an entry position: the cursor goes there.
  press(MOUSE_LEFT_PRESS, 13, 5);
  feed({MOUSE_RELEASE, MOUSE_DRAG});
  // The press at column 13 is three positions into a field that starts at 10, so the X replaces
  // the d. The release and the drag before it are read and ignored.
  type("X");
  feed({FN_TAB});
  entry(true);
  EXPECT_EQ(std::string(a.field.data, 5), "abcXe");
  EXPECT_EQ(terminal_.beeps.size(), 0u);

  // Outside, on a field that is not ENTRY: refused; on an ENTRY field: the run ends there.
  press(MOUSE_LEFT_PRESS, 11, 7);
  press(MOUSE_LEFT_PRESS, 11, 9);
  EXPECT_EQ(entry(true).key_code, MOUSE_LEFT_PRESS);
  // The beep comes from the press on the label, which has no ENTRY flag and does not end the run.
  // The press on the other field ends it without a beep.
  EXPECT_EQ(terminal_.beeps.size(), 1u);

  // Without a list a press outside is Enter; a right press or both buttons are Esc.
  press(MOUSE_LEFT_PRESS, 11, 9);
  EXPECT_EQ(entry(false).key_code, KEY_ENTER_UNCHANGED);
  press(MOUSE_RIGHT_PRESS, 11, 9);
  EXPECT_EQ(entry(false).key_code, FN_ESC);
  // Column 12 of row 5 lies inside the field, yet pressing both buttons leaves and does not move
  // the cursor.
  press(MOUSE_BOTH_PRESS, 12, 5);
  EXPECT_EQ(entry(false).key_code, FN_ESC);

  // The entry run starts at the mouse when it lies on the field.
  screen_->input->mouse_column = 11;
  screen_->input->mouse_row = 5;
  // With no key source there is no event to carry a mouse position, so the one set directly above
  // is what the run starts from. Column 11 is position 1, and the Y replaces the b.
  screen_->input->key_source = nullptr;
  terminal_.keys("Y");
  terminal_.key(Tab);
  entry(false);
  EXPECT_EQ(std::string(a.field.data, 5), "aYcXe");
}

TEST_F(FieldEntryTest, EnterFieldKeepsThePositionForResume) {
  TestField& f = add(10, 5, 5, 1, "abcde", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  feed({FN_RIGHT, FN_RIGHT, FN_TAB});
  // enter_field makes and stores the view itself and returns the key code. The cursor went two to
  // the right before Tab, so column 2 is kept in the field.
  EXPECT_EQ(enter_field(screen_, f.field, 0), FN_TAB);
  EXPECT_EQ(f.field.cursor_column, 2);
  type("X");
  feed({FN_TAB});
  EXPECT_EQ(enter_field(screen_, f.field, ENTRY_RESUME), FN_TAB);
  EXPECT_EQ(std::string(f.field.data, 5), "abXde");
  type("Y");
  feed({FN_TAB});
  enter_field(screen_, f.field, 0);
  EXPECT_EQ(std::string(f.field.data, 5), "YbXde") << "without resume the cursor starts at 0";

  // A kept position outside the field is brought back inside it: the end position of the
  // first row, where typing makes the field full.
  f.field.cursor_column = 200;
  f.field.cursor_row = 9;
  f.field.top_occurrence = 3;
  f.field.scroll_column = 7;
  type("Z");
  // The Z finds no position left, so the data stays as it was and the run ends as an Enter with
  // nothing changed.
  EXPECT_EQ(enter_field(screen_, f.field, ENTRY_RESUME), KEY_ENTER_UNCHANGED);
  EXPECT_EQ(std::string(f.field.data, 5), "YbXde");
  EXPECT_EQ(f.field.top_occurrence, 0);
  EXPECT_EQ(f.field.scroll_column, 0);
}

TEST_F(FieldEntryTest, FieldsThatCannotBeEntered) {
  TestField& f = add(10, 5, 5, 2, "abcde", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  f.set_size(5, 1, "abcde");  // two rows over one occurrence
  FieldView view;
  make_field_view(screen_, view, f.field);
  // A value the run would not give by itself, so that a key code left alone can be told from one
  // set to 0.
  view.key_code = 0x77;
  EXPECT_EQ(field_entry(screen_, view), 0);
  EXPECT_EQ(view.key_code, 0x77);
  // The key source adds a row at each read, so an empty list proves that none was made.
  EXPECT_TRUE(rows_.empty()) << "no key read";

  // Field hook 1 taking the field over.
  static int hook_calls = 0;
  // A hook that returns 1 handles the field in place of the entry loop. The count is a static so
  // that the lambda can reach it without a capture.
  screen_->field_types.field_hooks[1] = [](Screen*, FieldView*) -> std::uint16_t {
    ++hook_calls;
    return 1;
  };
  TestField& g = add(10, 7, 5, 1, "abcde", ENTRY | SHOW_VALUE | NO_TERMINATOR);
  make_field_view(screen_, view, g.field);
  view.key_code = 0x77;
  field_entry(screen_, view);
  // Here the code is set to 0, whereas the field that could not be entered above left it
  // untouched.
  EXPECT_EQ(view.key_code, 0);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_TRUE(rows_.empty());
}

TEST_F(FieldEntryTest, FirstIncompleteField) {
  constexpr std::uint16_t F = ENTRY | SHOW_VALUE | NO_TERMINATOR;
  add(0, 1, 3, 1, "abc", F | REQUIRED);
  add(0, 2, 3, 1, "", REQUIRED | NO_TERMINATOR);  // not ENTRY: not looked at
  TestField& third = add(0, 3, 3, 1, "", F | REQUIRED);
  add(0, 4, 3, 1, "", F | REQUIRED);
  // The result is the field's number counted from 1, with 0 for none. The second field is passed
  // over but still counted, so the third field gives 3.
  EXPECT_EQ(first_incomplete_in_list(screen_, list(), 0, 0), 3);
  third.set_text("x");
  EXPECT_EQ(first_incomplete_in_list(screen_, list(), 0, 0), 4);
  add(0, 5, 3, 1, "", F);
  // fields_ counts from 0, so index 3 is the fourth field, the last one still both required and
  // empty.
  fields_[3]->set_text("y");
  EXPECT_EQ(first_incomplete_in_list(screen_, list(), 0, 0), 0);
  // The mode makes the fifth field count although it lacks REQUIRED. The second is empty too but
  // stays out, as it is not an ENTRY field.
  EXPECT_EQ(first_incomplete_in_list(screen_, list(), ENTRY_ALL_REQUIRED, 0), 5);

  Panel panel{};
  panel.field_count = 5;
  // A panel numbers its fields from 1, so slot k + 1 takes the field at index k.
  for (int k = 0; k < 5; ++k) panel.fields[k + 1] = &fields_[k]->field;
  EXPECT_EQ(first_incomplete_field(screen_, panel, ENTRY_ALL_REQUIRED, 0), 5);
  // The search stops at field_count. The fifth field is still in its slot but is no longer looked
  // at.
  panel.field_count = 4;
  EXPECT_EQ(first_incomplete_field(screen_, panel, ENTRY_ALL_REQUIRED, 0), 0);
}

TEST_F(FieldEntryTest, ShortAnswerAtTheEndOfTheMessageLine) {
  show_message(screen_, "Replace the file? N");
  char answer[] = "N";
  type("y");
  // The answer is one character long, so its field lies over the last character of the message,
  // the N at column 18. The y fills it, which ends the run without Enter, and UPPER_CASE turns it
  // into Y.
  EXPECT_EQ(ask_on_message_line(screen_, answer, ENTRY | SHOW_VALUE | UPPER_CASE), 0);
  EXPECT_STREQ(answer, "Y");
  EXPECT_EQ(buffer_row(24, 0, 19), "Replace the file? Y");
  EXPECT_TRUE(feed_.empty());

  char too_long[] = "a much longer answer than the message";
  show_message(screen_, "Sure? ");
  // An answer longer than the message has no room on it, so nothing is asked and the text is left
  // alone, while the result is still 0.
  EXPECT_EQ(ask_on_message_line(screen_, too_long, ENTRY), 0);
  EXPECT_STREQ(too_long, "a much longer answer than the message");
  EXPECT_EQ(rows_.size(), 1u) << "only the first question read a key";
}

}  // namespace
}  // namespace vantrel
