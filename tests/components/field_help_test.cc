/*
 * Checks where a help box lands beside its field and what field_help draws, reports and cleans up.
 * The placement cases call place_help_box with bare views and need no screen; the FieldHelpTest
 * cases draw on a root screen and compare the character buffer. There a test gives a field its
 * help items, turns it into a view, passes that to field_help, and then reads shown_bits, which
 * clear_messages resets. The bits and the save areas belong to the screen, so what one call shows
 * is still there for the next call in the same test.
 */
#include "components/field_help.h"

#include <cstring>
#include <string>

#include "components/messages.h"
#include "message_fixture.h"
#include "runtime/panel_display.h"

namespace vantrel {
namespace {

// Lets the tables use plain ints for the 16-bit members; value-initialization leaves the members
// not set here at zero.
FieldView view_at(int column, int row, int width, int height, std::uint16_t flags = 0) {
  FieldView view{};
  view.column = static_cast<std::int16_t>(column);
  view.row = static_cast<std::int16_t>(row);
  view.width = static_cast<std::int16_t>(width);
  view.height = static_cast<std::int16_t>(height);
  view.flags = flags;
  return view;
}

// The box's inside is 20 x 3 and its frame lies one cell outside. Below a field at row 10 the
// frame takes row 11, so the inside starts at 12; a bordered field uses row 11 itself and pushes
// the box to 13. Right-aligned, the inside covers columns 54 to 73 and the frame ends at 74, the
// field's last column. Below row 20 the lower frame would need row 25, one past the screen, so the
// box goes above.
TEST(PlaceHelpBox, PositionsOnAnEightyByTwentyFiveScreen) {
  struct Case {
    const char* name;
    FieldView field;
    int extra;
    int column, row;  // of the box's inside
  } cases[] = {
      {"below, left-aligned", view_at(10, 10, 5, 1), 0, 11, 12},
      {"below, with the field's border", view_at(10, 10, 5, 1, BORDER), 0, 10, 13},
      {"below, right-aligned", view_at(70, 10, 5, 1), 0, 54, 12},
      {"above", view_at(10, 20, 5, 1), 0, 11, 16},
      {"above, one more row for extra", view_at(10, 20, 5, 1), 1, 11, 15},
      {"left of a tall field, top-aligned", view_at(40, 2, 5, 21), 0, 19, 3},
      {"right of a tall field", view_at(10, 2, 5, 21), 0, 16, 3},
      {"centred", view_at(0, 2, 80, 21), 0, 30, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Column 0 and row 0 together ask for automatic placement.
    FieldView box = view_at(0, 0, 20, 3);
    place_help_box(box, c.field, 80, 25, c.extra);
    EXPECT_EQ(box.column, c.column);
    EXPECT_EQ(box.row, c.row);
  }
}

// One non-zero coordinate is enough to keep both: {0, 7} stays at column 0 and {9, 0} at row 0,
// although the field at (10, 10) would otherwise draw the box to (11, 12).
TEST(PlaceHelpBox, AnExplicitPositionIsKept) {
  for (auto [column, row] : {std::pair{5, 3}, std::pair{0, 7}, std::pair{9, 0}}) {
    FieldView box = view_at(column, row, 20, 3);
    place_help_box(box, view_at(10, 10, 5, 1), 80, 25, 0);
    EXPECT_EQ(box.column, column);
    EXPECT_EQ(box.row, row);
  }
}

class FieldHelpTest : public MessageTest {
 protected:
  // The field is always at (10, 10) with width 5, so a box placed automatically has its frame's
  // corner at column 10, row 11.
  FieldView help_view(const char* help_box) {
    TestField& f = add(10, 10, 5, 1, "field");
    f.set_item(XA_HELP_BOX, help_box);
    FieldView view;
    make_field_view(screen_, view, f.field);
    return view;
  }
};

TEST_F(FieldHelpTest, HelpBoxOpensBelowTheFieldAndGoesAgain) {
  // Marks row 12 before the box opens, so the test can see both that the box stops at column 29
  // and that the covered cells come back.
  set_cursor(screen_, 0, 12, false);
  put_text(screen_, std::string(40, '#').c_str(), 40);
  // The first character is the separator; the next two parts are column and row, and the rest are
  // the lines. The longest line, with 18 characters, sets the inside width.
  FieldView view = help_view("|0|0|line one|line two is longer|three|");
  ASSERT_EQ(field_help(screen_, view, HELP_BOX), 1);
  EXPECT_EQ(screen_->shown_bits, SHOWN_HELP_BOX);
  // The inside is 18 x 3 at column 11, row 12; the frame is one cell outside.
  std::string top = "\xDA\xC4 Help " + std::string(11, '\xC4') + "\xBF";
  // The title sits in the frame: one line character, six for the title with its blanks and eleven
  // more line characters make up the 18 between the corners.
  EXPECT_EQ(buffer_row(11, 10, 20), top);
  EXPECT_EQ(buffer_row(12, 10, 21), "\xB3line one          \xB3#");
  EXPECT_EQ(buffer_row(13, 10, 20), "\xB3line two is longer\xB3");
  EXPECT_EQ(buffer_row(14, 10, 20), "\xB3three             \xB3");
  EXPECT_EQ(buffer_row(15, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
  EXPECT_EQ(screen_->help_box_window->level, LEVEL_POPUP + 0);

  EXPECT_EQ(clear_messages(screen_, SHOWN_HELP_BOX), 1);
  // The marks under the box return from the save area, which must then be given back, as the count
  // of areas in use shows.
  EXPECT_EQ(buffer_row(12, 0, 40), std::string(40, '#'));
  EXPECT_EQ(buffer_row(11, 10, 20), std::string(20, ' '));
  EXPECT_EQ(screen_->shown_bits, 0);
  EXPECT_EQ(screen_->save_areas_in_use, 0);
}

TEST_F(FieldHelpTest, ExplicitBoxPosition) {
  // A blank before the number does not spoil it: the inside starts at column 5, so the frame is
  // read from column 4.
  FieldView view = help_view("| 5|3|Help|");
  ASSERT_EQ(field_help(screen_, view, HELP_BOX), 1);
  EXPECT_EQ(buffer_row(3, 4, 6), "\xB3Help\xB3");
  clear_messages(screen_, 3);
}

TEST_F(FieldHelpTest, NothingShownWithoutUsableHelp) {
  FieldView view = help_view("|1|2|");  // two parts: no lines
  EXPECT_EQ(field_help(screen_, view, HELP_BOX), 0);
  EXPECT_EQ(field_help(screen_, view, HELP_LINE), 0);  // no item 0, item 6 not asked for
  TestField& plain = add(2, 2, 5, 1, "plain");
  FieldView none;
  make_field_view(screen_, none, plain.field);
  EXPECT_EQ(field_help(screen_, none, HELP_LINE | HELP_BOX), 0);
  EXPECT_EQ(screen_->shown_bits, 0);
  // A call that shows nothing must not even create the save areas.
  EXPECT_EQ(screen_->save_areas, nullptr);

  // Out of memory for the split or for the text: nothing shown, nothing left allocated.
  FieldView box = help_view("|0|0|a line|");
  // The first allocation is the split and the second the text, so each round stops field_help one
  // step later.
  for (long n : {1, 2}) {
    mem_fail_at(n);
    EXPECT_EQ(field_help(screen_, box, HELP_BOX), 0) << n;
    mem_fail_at(0);
    EXPECT_EQ(screen_->shown_bits, 0);
  }
}

TEST_F(FieldHelpTest, HelpLineFirstThenBox) {
  TestField& f = add(10, 10, 5, 1, "field");
  f.set_item(XA_HELP_LINE, "The line");
  f.set_item(XA_HELP_BOX, "|0|0|The box|");
  FieldView view;
  make_field_view(screen_, view, f.field);
  // With both kinds asked for, the line wins and the box is left for a second call that asks for
  // it alone.
  EXPECT_EQ(field_help(screen_, view, HELP_LINE | HELP_BOX), 1);
  EXPECT_EQ(screen_->shown_bits, SHOWN_HELP_LINE);
  EXPECT_EQ(field_help(screen_, view, HELP_BOX), 1);
  EXPECT_EQ(screen_->shown_bits, SHOWN_HELP_LINE | SHOWN_HELP_BOX);
  // One call takes away both, and the answer is 1, not a count of what was cleared.
  EXPECT_EQ(clear_messages(screen_, 3), 1);
  EXPECT_EQ(screen_->shown_bits, 0);
}

int help_hook_calls = 0;
// Answers 0 on purpose: field_help still returns 1, so it is the hook's presence that counts as
// help and not its answer.
std::uint16_t help_hook(Screen*, FieldView*) {
  ++help_hook_calls;
  return 0;
}

TEST_F(FieldHelpTest, FieldHookTwoCountsAsHelp) {
  FieldRoutine hooks[4] = {nullptr, nullptr, help_hook, nullptr};
  screen_->field_types.field_hooks = hooks;
  TestField& plain = add(2, 2, 5, 1, "plain");
  FieldView view;
  make_field_view(screen_, view, plain.field);
  // last_field_hook is the highest usable index, not a count. With 1, slot 2 is out of range and
  // must not be called although it is filled; the single call counted below comes from the second
  // try.
  screen_->field_types.last_field_hook = 1;  // slot 2 not in the table
  EXPECT_EQ(field_help(screen_, view, HELP_BOX), 0);
  screen_->field_types.last_field_hook = 3;
  EXPECT_EQ(field_help(screen_, view, HELP_BOX), 1);
  EXPECT_EQ(help_hook_calls, 1);
  // The table is a local array, so the screen must let go of it before the test returns and the
  // fixture tears the screen down.
  screen_->field_types.field_hooks = nullptr;
}

}  // namespace
}  // namespace vantrel
