// Browse window marks, hot keys and column editing on the scripted terminal.
#include "components/browse_columns.h"

#include <cstring>
#include <string>
#include <vector>

#include "components/browse_marks.h"
#include "components/browse_window.h"
#include "components/field_entry.h"
#include "fieldvalue/field_types.h"
#include "message_fixture.h"
#include "platform/key_words.h"
#include "platform/memory.h"
#include "runtime/key_table.h"

namespace vantrel {
namespace {

class BrowseColumnsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // The column editors include real field entry, so the field types are installed on the screen
    // before a test starts. An assertion here keeps the test body from running without them.
    ASSERT_EQ(install_field_types(screen_), 0);
    browse_.context = this;
  }
  void TearDown() override {
    // Innermost first: the window is closed while the screen and its field types still exist, and
    // the base class takes the screen down last. Tests that close the window themselves come
    // through here as well.
    browse_close(&browse_);
    release_field_types(screen_);
    MessageTest::TearDown();
  }
  // A window at column 2, row 3, width x height, over the given items.
  void make(const std::vector<std::string>& items, std::uint16_t options, int width = 20,
            int height = 6) {
    window_ = &add(2, 3, width, height, " ");
    // browse_open checks the window field, so the helper gives it the shape of a plain one-element
    // field with a level of its own before a test opens it.
    window_->field.element_size = window_->field.occurrences = 1;
    window_->field.level = 0x7E;
    // The items are copied because the browser writes marks, stars and edits into the texts. The
    // pointers are taken only after the vector is complete: growing or replacing `texts_` later
    // would leave them pointing at freed strings.
    texts_ = items;
    pointers_.clear();
    for (auto& t : texts_) pointers_.push_back(t.data());
    // The list ends with a null pointer in addition to the count, which does not include it.
    pointers_.push_back(nullptr);
    browse_.window = &window_->field;
    browse_.items = pointers_.data();
    browse_.item_count = static_cast<std::int16_t>(items.size());
    browse_.options = options;
  }
  void open() { ASSERT_EQ(browse_open(screen_, &browse_), 0); }
  int run() {
    open();
    return browse_run(screen_, &browse_);
  }
  std::string row(int r, int count = 20) { return buffer_row(3 + r, 2, count); }

  // Public for the callbacks and editors, which are plain routines.
 public:
  TestField* window_ = nullptr;
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  BrowseWindow browse_{};
  int callbacks_ = 0;
};

TEST_F(BrowseColumnsTest, MarksAsFlagsAndTexts) {
  // The first character of an item is the place for the mark. "*two" already starts with the mark
  // text and so counts as marked at opening, while the empty item has no room for a mark.
  make({" one", "*two", " three", "", " five"}, BROWSE_MULTI);
  std::strcpy(browse_.mark_text, "*");
  open();
  browse_mark(screen_, &browse_, 0);
  EXPECT_EQ(texts_[0], "*one");
  EXPECT_EQ(row(0, 1), "*") << "the mark is drawn again";
  browse_mark(screen_, &browse_, 3);
  EXPECT_EQ(browse_.item_flags[3] & ITEM_MARKED, ITEM_MARKED) << "too short: flag only";
  EXPECT_EQ(texts_[3], "");
  browse_unmark(screen_, &browse_, 1);
  EXPECT_EQ(texts_[1], " two");

  // Restore: marked since the start go, unmarked since the start come back.
  browse_restore_marks(screen_, &browse_);
  EXPECT_EQ(texts_[0], " one");
  EXPECT_EQ(texts_[1], "*two");
  EXPECT_EQ(browse_.item_flags[3] & ITEM_MARKED, 0);

  browse_mark_all(screen_, &browse_);
  // Item 3 is left out because it is empty: it has no first character that could show a mark.
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(texts_[i][0], '*') << i;
  browse_unmark_all(screen_, &browse_);
  for (int i : {0, 1, 2, 4}) EXPECT_EQ(texts_[i][0], ' ') << i;
}

TEST_F(BrowseColumnsTest, EmptyMarkTextCountsEveryItemMarked) {
  make({"one", "two"}, BROWSE_MULTI);
  open();
  EXPECT_EQ(browse_.item_flags[0], ITEM_MARKED_AT_OPEN | ITEM_MARKED);
  EXPECT_EQ(browse_.item_flags[1], ITEM_MARKED_AT_OPEN | ITEM_MARKED);
}

TEST_F(BrowseColumnsTest, SingleMarkKeepsTheMarkedItemMarked) {
  make({" one", " two", " three"}, BROWSE_MULTI);
  browse_.more_options = MORE_SINGLE_MARK;
  std::strcpy(browse_.mark_text, ">");
  // Two presses on the first item, then one on the second. When the run ends, the second must be
  // the one with the mark, and the first must have its blank back.
  terminal_.key(' ');
  terminal_.key(' ');
  terminal_.key(Down);
  terminal_.key(' ');
  terminal_.key(Enter);
  run();
  EXPECT_EQ(texts_[0], " one");
  EXPECT_EQ(texts_[1], ">two") << "marking one item unmarks the others";
}

TEST_F(BrowseColumnsTest, F2MarksAllThenUnmarksAll) {
  make({" one", " two", " three"}, BROWSE_MULTI);
  browse_.more_options = MORE_MARK_ALL;
  std::strcpy(browse_.mark_text, "+");
  terminal_.key(F2);
  terminal_.key(Enter);
  run();
  EXPECT_EQ(texts_[0] + texts_[1] + texts_[2], "+one+two+three");
  // The window stays open between runs, so the marks of the first run are still there. F2 does not
  // look at them: its first press in a run marks, its second unmarks. One press here leaves the
  // marks as they are, and two presses in the third run remove them.
  terminal_.key(F2);
  terminal_.key(Enter);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(texts_[0] + texts_[1] + texts_[2], "+one+two+three") << "each run starts marking";
  terminal_.key(F2);
  terminal_.key(F2);
  terminal_.key(Enter);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(texts_[0] + texts_[1] + texts_[2], " one two three");
}

TEST_F(BrowseColumnsTest, HotKeyChoosesItsItem) {
  // A hot key is the first capital letter of an item, wherever it stands: "dates Plum" answers to
  // P, not D. The lower-case p's in "Apple" do not count. Results are item numbers from 1, so
  // Cherry gives 3.
  make({"Apple", "Banana", "Cherry", "dates Plum"}, BROWSE_CHOICE | BROWSE_HOTKEYS);
  terminal_.keys("c");
  EXPECT_EQ(run(), 3) << "folded to upper case, the first item with C";
  terminal_.keys("p");
  EXPECT_EQ(browse_run(screen_, &browse_), 4) << "the first capital letter of the item";
}

TEST_F(BrowseColumnsTest, HotKeyOnTheCurrentItemChooses) {
  make({"Apple", "Banana"}, BROWSE_CHOICE | BROWSE_HOTKEYS);
  browse_.callback = [](Screen*, BrowseWindow*, void* context) -> std::uint16_t {
    auto* self = static_cast<BrowseColumnsTest*>(context);
    ++self->callbacks_;
    return CALLBACK_END;
  };
  open();
  // The flag belongs to the view of the opened window, so this has to come after open().
  browse_.view->flags |= 0x0020;  // hot keys hand the moved-to item to the callback
  terminal_.keys("b");
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(callbacks_, 1);
  EXPECT_EQ(browse_.current, 1);
  // Without this option the next run would not start on Banana. With it, B names the item that is
  // current already, so the key chooses it and returns 2, and the callback count stays at 1.
  browse_.options |= BROWSE_KEEP_POSITION;
  terminal_.keys("b");
  EXPECT_EQ(browse_run(screen_, &browse_), 2) << "already current: chosen";
  EXPECT_EQ(callbacks_, 1);
}

TEST_F(BrowseColumnsTest, HotKeyTogglesInMultiMode) {
  make({" Apple", " Banana", " Cherry"}, BROWSE_MULTI | BROWSE_HOTKEYS);
  std::strcpy(browse_.mark_text, "*");
  terminal_.keys("c");
  terminal_.key(Enter);
  // In multi mode the hot key marks and moves but does not end the run. Enter ends it, and the
  // result is 0 because no single item was chosen.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(texts_[2], "*Cherry");
  EXPECT_EQ(browse_.current, 2);
}

// Under MORE_HOTKEY_CYCLE a key that several items share moves to the next of them, round
// to the first, and neither chooses nor marks; a key of one item acts as ever.
TEST_F(BrowseColumnsTest, SharedHotKeyCycles) {
  // The items used below are Cherry, Banana, Berry and "blue Bell", so B is shared by indexes 1, 2
  // and 3 and C belongs to index 0. "bb" goes 1, 2, and Enter returns item 3. "bbbb" goes 1, 2, 3,
  // 1, and Enter returns item 2.
  struct Case {
    std::uint16_t options;
    const char* keys;
    bool enter;  // then Enter
    int result;
    int current;
    const char* marked;  // the texts' first characters
  } cases[] = {
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT | BROWSE_HOTKEYS, "b", true, 2, 1, "    "},
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT | BROWSE_HOTKEYS, "bb", true, 3, 2, "    "},
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT | BROWSE_HOTKEYS, "bbbb", true, 2, 1,
       "    "},  // round to the first
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT | BROWSE_HOTKEYS, "bc", false, 1, 0,
       "    "},  // C is one item's own
      {BROWSE_MULTI | BROWSE_HOTKEYS, "bb", true, 0, 2, "    "},
      {BROWSE_MULTI | BROWSE_HOTKEYS, "c", true, 0, 0, "*   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    make({" Cherry", " Banana", " Berry", " blue Bell"}, c.options);
    browse_.more_options = MORE_HOTKEY_CYCLE;
    std::strcpy(browse_.mark_text, "*");
    terminal_.keys(c.keys);
    if (c.enter) terminal_.key(Enter);
    EXPECT_EQ(run(), c.result);
    EXPECT_EQ(browse_.current, c.current);
    std::string marks;
    for (const std::string& text : texts_) marks += text[0];
    EXPECT_EQ(marks, c.marked);
    // Shows that the run ended on the last key of the script. For "bc" that means the c itself
    // chose Cherry, with no Enter.
    EXPECT_TRUE(terminal_.script_done());
    // Each case puts new texts and a new window in place through make(), so the browser must let
    // go of the old ones first.
    browse_close(&browse_);
  }
}

TEST_F(BrowseColumnsTest, UnmatchedHotKeyCallsTheCallbackOrBeeps) {
  make({"Apple", "Banana"}, BROWSE_CHOICE | BROWSE_HOTKEYS);
  terminal_.keys("x");
  terminal_.pause();
  terminal_.pause();
  terminal_.key(Esc);
  // No item has an X and there is no callback yet, so the key is answered with one beep and the
  // run goes on until Esc.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.beeps.size(), 1u);
  EXPECT_FALSE(terminal_.ran_out);

  browse_.callback = [](Screen*, BrowseWindow* b, void* context) -> std::uint16_t {
    auto* self = static_cast<BrowseColumnsTest*>(context);
    ++self->callbacks_;
    // An ordinary character arrives in the high byte with a low byte of zero: 'x' is 0x78, so the
    // event is 0x7800.
    EXPECT_EQ(b->last_event, 'x' << 8);
    return CALLBACK_END;
  };
  terminal_.keys("x");
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(callbacks_, 1);
  // Still the one beep from the first run: a callback takes the place of the beep.
  EXPECT_EQ(terminal_.beeps.size(), 1u);
}

// A table: a header line and rows of three columns (name 0-9, amount 10-17, note to the end).
class ColumnEditTest : public BrowseColumnsTest {
 protected:
  void make_table(int width = 30, std::uint16_t extra = 0) {
    // Each text is 32 characters long: ten for the name, eight for the amount and fourteen for the
    // note. The expected cells below are counted from this, so the blanks matter.
    make({"Name      Amount  Note          ", "apples    12      fresh today   ",
          "pears     7       ripe          ", "plums     30      late          "},
         BROWSE_CHOICE | BROWSE_SHOW_CURRENT | BROWSE_COLUMNS | extra, width);
    // The header is item 0 of the same list. The first row of data therefore has index 1 but item
    // number 2, the number the editors are given.
    browse_.header_rows = 1;
    browse_.column_count = 3;
    // The browser gets pointers to the fixture's arrays, not copies, so a test can still change a
    // width or an editor after this call.
    browse_.column_starts = starts_;
    browse_.column_widths = widths_;
    browse_.column_editors = editors_;
    browse_.attr_current = 2;
    edits_.clear();
  }
  struct Edit {
    int item;
    FieldView cell;
    std::string text;
  };
  // Stands in for an editor: it notes what it was given and returns the next prepared answer, or 1
  // once there are none left. The text is copied into the record because the view holds just a
  // pointer, which must not be followed after the call.
  static std::uint16_t record(int item, FieldView* cell, void* context) {
    auto* self_ = static_cast<ColumnEditTest*>(context);
    self_->edits_.push_back({item, *cell, std::string(cell->data)});
    std::uint16_t answer = self_->answers_.empty() ? 1 : self_->answers_.front();
    if (!self_->answers_.empty()) self_->answers_.erase(self_->answers_.begin());
    return answer;
  }
  void SetUp() override {
    BrowseColumnsTest::SetUp();
    // The context travels as a void pointer and is cast back to ColumnEditTest in the editors, so
    // it is set again here from a pointer of exactly that type.
    browse_.context = this;
  }

  std::int16_t starts_[3] = {0, 10, 18};
  std::int16_t widths_[3] = {10, 8, COLUMN_TO_END};
  ColumnEditor editors_[3] = {record, record, record};
  std::vector<Edit> edits_;
  std::vector<std::uint16_t> answers_;
};

TEST_F(ColumnEditTest, TheCellDescribesTheColumn) {
  make_table();
  open();
  // The position is set by hand, as no run has moved it. Item and window row must agree: with
  // nothing scrolled, item 1 stands in row 1.
  browse_.current = 1;
  browse_.cursor_row = 1;
  browse_.column = 1;
  // The result is what the editor answered, here the 1 that `record` gives by default.
  EXPECT_EQ(browse_edit_column(screen_, &browse_, false), 1);
  ASSERT_EQ(edits_.size(), 1u);
  const FieldView& cell = edits_[0].cell;
  EXPECT_EQ(edits_[0].item, 2);
  // The column is eight wide, but its last position separates it from the next one. The cell gets
  // seven characters: "12" and five blanks.
  EXPECT_EQ(edits_[0].text, "12     ");
  EXPECT_EQ(cell.column, 2 + 10);
  EXPECT_EQ(cell.row, 3 + 1);
  EXPECT_EQ(cell.width, 7);
  EXPECT_EQ(cell.element_size, 7);
  EXPECT_EQ(cell.height, 1);
  EXPECT_EQ(cell.occurrences, 1);
  EXPECT_EQ(cell.fill, ' ');
  EXPECT_EQ(cell.level, 0x7F);
  EXPECT_EQ(cell.highlight, 2);
  EXPECT_EQ(cell.flags, 0x0840);
  EXPECT_EQ(cell.mode, 0x5100);
  EXPECT_EQ(screen_->cursor_state & CURSOR_TO_HIDE, CURSOR_TO_HIDE);

  // A column to the item's end: the item's length less the start, less one.
  browse_.column = 2;
  edits_.clear();
  browse_edit_column(screen_, &browse_, false);
  ASSERT_EQ(edits_.size(), 1u);
  EXPECT_EQ(edits_[0].cell.element_size, 32 - 18 - 1);
  EXPECT_EQ(edits_[0].text, "fresh today  ");
}

TEST_F(ColumnEditTest, EditorAnswersMoveAndRepeat) {
  make_table();
  // Traced from item 2: Down moves to 3, 255 edits 3 again, Down moves to 4, Down has nowhere to
  // go and edits 4 again, Up moves back to 3, and 99 ends the editing there.
  answers_ = {FN_DOWN, 255, FN_DOWN, FN_DOWN, FN_UP, 99};
  terminal_.key(Enter);  // the first item after the header is current
  terminal_.key(Esc);
  run();
  std::vector<int> items;
  for (const Edit& e : edits_) items.push_back(e.item);
  EXPECT_EQ(items, (std::vector<int>{2, 3, 3, 4, 4, 3})) << "Down on the last item edits it again";
}

TEST_F(ColumnEditTest, AfterEditSeesTheItemAndMayEndTheRun) {
  make_table();
  // Static because the callback captures nothing, as a plain function pointer requires. It is
  // emptied first, since it would keep its contents if the test were repeated in the same process.
  static std::vector<int> after_items;
  after_items.clear();
  browse_.after_edit = [](int item, void* context) {
    auto* self_ = static_cast<ColumnEditTest*>(context);
    after_items.push_back(item);
    // What an editor typically leaves behind: the item text changed.
    std::strcpy(self_->texts_[std::size_t(item) - 1].data(), "kiwi");
    // Zero lets the run go on. Any other value ends it here and becomes its result, so the second
    // edit returns -5 from run().
    return item == 3 ? -5 : 0;
  };
  terminal_.key(Enter);  // edits item 2
  terminal_.key(Down);
  terminal_.key(Enter);  // edits item 3: after_edit ends the run
  EXPECT_EQ(run(), -5);
  EXPECT_EQ(after_items, (std::vector<int>{2, 3}));
  // strcpy writes "kiwi" and a null into the 32 characters. The browser must measure the text up
  // to the null, giving 4, and not rely on the length taken at opening.
  EXPECT_EQ(browse_.lengths[1], 4) << "the length follows the new text";
  // The header and the last row are still 32 characters long, so the longest length does not
  // shrink with the edited items.
  EXPECT_EQ(browse_.longest, 32);
}

TEST_F(ColumnEditTest, NothingToEdit) {
  make_table();
  open();
  browse_.current = 1;
  browse_.column = 3;  // no such column
  EXPECT_EQ(browse_edit_column(screen_, &browse_, false), 0);
  std::strcpy(texts_[1].data(), "short");
  // The text was changed behind the browser's back, so its stored length is corrected by hand. The
  // note column starts at 18, beyond the 5 characters left, so there is no cell to edit.
  browse_.lengths[1] = 5;
  browse_.column = 2;  // to the end, but the item ends before the column starts
  EXPECT_EQ(browse_edit_column(screen_, &browse_, false), 0);
  EXPECT_TRUE(edits_.empty());
}

TEST_F(ColumnEditTest, OutOfMemoryForTheCopy) {
  make_table();
  open();
  browse_.current = 1;
  browse_.column = 1;
  // Armed only after open(), which allocates too. The next allocation is then the one for the
  // cell's copy, and its failure must give -1 without calling an editor.
  mem_fail_at(1);
  EXPECT_EQ(browse_edit_column(screen_, &browse_, false), -1);
  mem_fail_at(0);
  EXPECT_TRUE(edits_.empty());
}

TEST_F(ColumnEditTest, ColumnUnderTheMouse) {
  make_table(40);
  open();
  browse_.current = 1;
  // Positions are window column 2 plus an offset. The name column covers offsets 0 to 9, but 9 is
  // its separator. The amount starts at 10, the note covers 18 to 31, and 31 again lies outside
  // its cell.
  struct Case {
    int mouse_column, column;
    std::size_t edits;
  } cases[] = {
      {2 + 0, 0, 1},  {2 + 8, 0, 1},  {2 + 9, -1, 0},  // the separator is no column
      {2 + 10, 1, 1}, {2 + 20, 2, 1}, {2 + 31, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouse_column);
    edits_.clear();
    // Put back before each case, so that the column found can only come from the mouse position
    // and not from the case before.
    browse_.column = 0;
    screen_->input->mouse_column = static_cast<std::int16_t>(c.mouse_column);
    browse_edit_column(screen_, &browse_, true);
    ASSERT_EQ(edits_.size(), c.edits);
    if (c.edits) {
      EXPECT_EQ(edits_[0].cell.column, 2 + starts_[c.column]);
    }
    // A press that found a column is used up by setting the mouse column to 0. One that missed
    // leaves it alone.
    EXPECT_EQ(screen_->input->mouse_column, c.edits ? 0 : c.mouse_column);
  }
}

TEST_F(ColumnEditTest, WideColumnScrollsSoItsStartStaysVisible) {
  make_table(12);
  widths_[1] = 20;  // from 10 to 29: wider than the window
  open();
  browse_.current = 1;
  browse_.cursor_row = 1;
  browse_.column = 1;
  EXPECT_EQ(browse_show_column(screen_, &browse_), 1);
  // The column cannot fit into twelve cells. Scrolling by 9 shows characters 9 to 20, so the
  // column starts one cell inside the window, at 10 - 9 = 1.
  EXPECT_EQ(browse_.h_offset, 9);
  EXPECT_EQ(row(1, 12), " 12      fre") << "the column's first character stays visible";
  browse_edit_column(screen_, &browse_, false);
  ASSERT_EQ(edits_.size(), 1u);
  const FieldView& cell = edits_[0].cell;
  EXPECT_EQ(cell.column, 2 + 1);
  // Twelve cells less the one before the column leave 11 to show, while the element keeps its 19
  // characters (20 less the separator). The text is longer than what is visible, and the extra
  // flag goes with that.
  EXPECT_EQ(cell.width, 11) << "cut at the window's edge";
  EXPECT_EQ(cell.element_size, 19);
  EXPECT_EQ(cell.flags, 0x0840 | NO_AUTO_EXIT);

  // Back to a column left of the offset.
  browse_.column = 0;
  EXPECT_EQ(browse_show_column(screen_, &browse_), 0);
  EXPECT_EQ(browse_.h_offset, 0);
}

TEST_F(ColumnEditTest, StarMarksTheCurrentColumnInTheHeader) {
  make_table(40, BROWSE_COLUMN_STAR);
  open();
  // The star is written into the header item itself, not just onto the screen, so a copy of the
  // text is kept and changed in step with what is expected.
  std::string header = texts_[0];
  browse_.column = 1;
  browse_show_column(screen_, &browse_);
  header[16] = '*';  // the last-but-one position of the amount column
  EXPECT_EQ(texts_[0], header);
  EXPECT_EQ(row(0, 32), header) << "the header row is drawn again";
  browse_.column = 2;
  browse_show_column(screen_, &browse_);
  // Moving to another column must also take the old star away, or the header would show two.
  header[16] = ' ';
  header[31] = '*';  // a column to the end: the header line's last character
  EXPECT_EQ(texts_[0], header);
}

TEST_F(ColumnEditTest, TabMovesTheColumnAndEnterEdits) {
  make_table(40);
  // One Tab goes from the name to the amount. After the first edit, two more go to the note and
  // then stay there, so the second Enter edits the note.
  terminal_.key(Tab);
  terminal_.key(Enter);
  terminal_.key(Tab);
  terminal_.key(Tab);
  terminal_.key(Enter);
  terminal_.key(Esc);
  run();
  ASSERT_EQ(edits_.size(), 2u);
  EXPECT_EQ(edits_[0].text, "12     ");
  EXPECT_EQ(edits_[1].text.substr(0, 11), "fresh today") << "Tab stops at the last column";
}

TEST_F(ColumnEditTest, OnlyAQuickSecondPressEdits) {
  make_table(40);
  screen_->input->mouse_event_mask |= MOUSE_REPORT_RELEASE;
  // Screen row 4 is window row 1, which is item 2 below the header, and screen column 4 is offset
  // 2, inside the name column.
  terminal_.mouse(4, 4, 1);  // item 2, column 0
  terminal_.mouse(4, 4, 0);
  // The wait makes the second press too late to count with the first. It does count as the first
  // of a new pair, so the third press, 20 later, completes that pair. The three presses give one
  // edit.
  terminal_.advance(160);
  terminal_.mouse(4, 4, 1);  // too late: starts a new pair
  terminal_.mouse(4, 4, 0);
  terminal_.advance(20);
  terminal_.mouse(4, 4, 1);  // quick: edits
  terminal_.mouse(4, 4, 0);
  terminal_.key(Esc);
  run();
  ASSERT_EQ(edits_.size(), 1u);
  EXPECT_EQ(edits_[0].item, 2);
  EXPECT_EQ(edits_[0].text, "apples   ");
}

// The usual editor: field entry on the cell, the result stored into the item text.
TEST_F(ColumnEditTest, FieldEntryAsTheEditor) {
  make_table(40);
  // The editor captures nothing and its context is already the fixture, so the screen reaches it
  // through a static. It is set anew in each run of the test.
  static Screen* screen = nullptr;
  screen = screen_;
  editors_[1] = [](int item, FieldView* cell, void* context) -> std::uint16_t {
    auto* self_ = static_cast<ColumnEditTest*>(context);
    field_entry(screen, *cell);
    // The editor works on a copy of the cell, so the result has to be written back by hand. The
    // amount starts at 10, and seven characters are copied, which leaves the separator at 17
    // alone.
    std::memcpy(self_->texts_[std::size_t(item) - 1].data() + 10, cell->data, cell->element_size);
    // Enter is handed on as Down, which makes the browser edit the cell below next. Other keys go
    // back unchanged, so Esc ends the editing but not the run.
    return cell->key_code == FN_ENTER ? std::uint8_t{FN_DOWN} : cell->key_code;
  };
  terminal_.key(Tab);
  terminal_.key(Enter);
  terminal_.keys("99");
  terminal_.key(Enter);  // stored, then the item below
  terminal_.keys("5");
  terminal_.key(Esc);  // undone: the cell is put back
  // The first Esc left the editor on item 3. This one ends the run itself.
  terminal_.key(Esc);
  run();
  EXPECT_EQ(texts_[1], "apples    99      fresh today   ");
  EXPECT_EQ(texts_[2], "pears     7       ripe          ");
  EXPECT_EQ(row(1, 32), texts_[1]);
}

}  // namespace
}  // namespace vantrel
