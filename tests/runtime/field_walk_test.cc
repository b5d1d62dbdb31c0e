/*
 * Walks four one-character fields with a recording routine and checks which are visited, under
 * what numbers, and whether changes to the view reach the field. The routine shares visits and
 * answer_at with the tests; SetUp resets both, and walk() clears the visits before each run. A
 * walk's result reads as a string, "ac" meaning the first and third fields.
 */
#include "runtime/field_walk.h"

#include "display_fixture.h"
#include "runtime/panel_display.h"

namespace vantrel {
namespace {

// What the recording routine saw.
struct Visit {
  std::uint16_t field_number;
  std::uint16_t current_item;
  std::uint16_t mode;
  char first_char;
};
std::vector<Visit> visits;
std::uint16_t answer_at = 0;  // the field number whose visit answers 1

std::uint16_t record(Screen* screen, FieldView* view) {
  visits.push_back({view->field_number, screen->current_item, view->mode, view->data[0]});
  view->alt_highlight = 9;  // shows whether the view was written back
  // Numbers start at 1, so an answer_at of 0 matches no field in an ordinary walk. A walk limited
  // to one field passes number 0 and does get the answer 1.
  return view->field_number == answer_at ? 1 : 0;
}

std::string visited() {
  std::string text;
  for (const Visit& v : visits) text += v.first_char;
  return text;
}

class FieldWalkTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    visits.clear();
    answer_at = 0;
    open_root();
    // a: entry, level 0; b: other, level 1; c: entry, level 2; d: amount, level 0.
    add(1, 1, 1, 1, "a", NO_TERMINATOR | ENTRY);
    add(1, 2, 1, 1, "b").field.level = 1;
    add(1, 3, 1, 1, "c", NO_TERMINATOR | ENTRY).field.level = 2;
    add(1, 4, 1, 1, "d", NO_TERMINATOR | AMOUNT);
  }
  std::string walk(std::uint16_t select, std::uint16_t extra = 0, int limit = 0) {
    visits.clear();
    for_each_field(screen_, list(), record, 0, select, extra, limit);
    return visited();
  }
};

TEST_F(FieldWalkTest, KindsAndLevels) {
  // The range now takes in levels 0 to 2, so the kind alone decides in this table. The amount
  // field d counts as other.
  screen_->highest_level = 2;
  struct Case {
    std::uint16_t select, extra;
    const char* expected;
  } cases[] = {
      {0, 0, "abcd"},  // no kind named: both
      {WALK_ENTRY, 0, "ac"},
      {WALK_OTHER, 0, "bd"},
      {WALK_ENTRY | WALK_OTHER, 0, "abcd"},
      {WALK_ENTRY, WALK_OTHER, "bd"},  // the extra kinds replace
      {WALK_ENTRY, WALK_STORE, "ac"},  // other extra bits are added
  };
  for (const Case& c : cases) EXPECT_EQ(walk(c.select, c.extra), c.expected) << c.select;

  // With the range at 1 to 1 only b qualifies, unless WALK_ALL_LEVELS sets the range aside.
  screen_->lowest_level = 1;
  screen_->highest_level = 1;
  EXPECT_EQ(walk(0), "b");
  EXPECT_EQ(walk(WALK_ALL_LEVELS), "abcd");
  screen_->lowest_level = 2;
  screen_->highest_level = 5;
  EXPECT_EQ(walk(0), "c");
}

TEST_F(FieldWalkTest, PopUpLevelsAreFoundThroughTheirArea) {
  ASSERT_EQ(find_free_save_area(screen_), 0);
  ASSERT_EQ(save_area(screen_, 3, 2, 0, 0, 1, 1), 0);
  // A pop-up level stands for the level its area was saved with, so a counts as level 2, like c.
  // Area 4 holds nothing and gives -1, which stays below the range even when that starts at 0.
  fields_[0]->field.level = LEVEL_POPUP + 3;   // saved with level 2
  fields_[1]->field.level = LEVEL_POPUP + 4;   // a free area: never visible
  fields_[3]->field.level = LEVEL_POPUP + 40;  // no such area
  screen_->lowest_level = screen_->highest_level = 2;
  EXPECT_EQ(walk(0), "ac");
  screen_->lowest_level = 0;
  EXPECT_EQ(walk(0), "ac");
  EXPECT_EQ(walk_level(screen_, LEVEL_POPUP + 4), -1);
  EXPECT_EQ(walk_level(screen_, 5), 5);
}

TEST_F(FieldWalkTest, NumbersWriteBackAndStop) {
  screen_->highest_level = 2;
  screen_->item_map_enable = 1;
  // The 77 and the enabled map are there to be overwritten: the walk puts each field's number in
  // current_item and leaves both at 0.
  screen_->current_item = 77;
  walk(0);
  ASSERT_EQ(visits.size(), 4u);
  for (std::uint16_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(visits[k - 1].field_number, k);
    EXPECT_EQ(visits[k - 1].current_item, k);
  }
  EXPECT_EQ(screen_->current_item, 0);
  EXPECT_EQ(screen_->item_map_enable, 0);
  for (auto& f : fields_) EXPECT_EQ(f->field.highlight_modifier, 0);  // not written back

  walk(WALK_STORE_NUMERIC);
  // WALK_STORE_NUMERIC writes the view back for the amount field d but not for c, an entry field
  // without that flag.
  EXPECT_EQ(fields_[2]->field.highlight_modifier, 0);
  EXPECT_EQ(fields_[3]->field.highlight_modifier, 9);  // the amount field
  walk(WALK_STORE);
  for (auto& f : fields_) EXPECT_EQ(f->field.highlight_modifier, 9);

  answer_at = 2;
  EXPECT_EQ(walk(WALK_STOP), "ab");
  // A stopped walk leaves last_field at the field that answered, here 2. One ended by its limit of
  // 3 leaves it one past the last visited, at 4.
  EXPECT_EQ(screen_->last_field, 2);
  EXPECT_EQ(walk(0), "abcd");  // without 20h a nonzero answer does not stop
  EXPECT_EQ(walk(0, 0, 3), "abc");
  EXPECT_EQ(screen_->last_field, 4);
}

TEST_F(FieldWalkTest, LimitOneKeepsTheCurrentItem) {
  screen_->current_item = 77;
  screen_->item_map_enable = 1;
  // A limit of one visits the first field without numbering it, so the caller's current item and
  // map setting survive, unlike in the longer walks.
  EXPECT_EQ(walk(0, 0, 1), "a");
  EXPECT_EQ(visits[0].field_number, 0);
  EXPECT_EQ(visits[0].current_item, 77);
  EXPECT_EQ(screen_->current_item, 77);
  EXPECT_EQ(screen_->item_map_enable, 1);
}

TEST_F(FieldWalkTest, TheWalkModeReachesTheView) {
  visits.clear();
  // Called directly because walk() passes a mode of 0.
  for_each_field(screen_, list(), record, 0x1234, 0, 0, 0);
  ASSERT_FALSE(visits.empty());
  EXPECT_EQ(visits[0].mode, 0x1234);
}

TEST_F(FieldWalkTest, SuppressionBytes) {
  screen_->highest_level = 2;
  ASSERT_EQ(set_field_suppression(screen_, 3), 0);
  // The bytes are indexed by field number, with no shift for numbers starting at 1.
  screen_->field_suppression[2] = 1;  // field 2 (b)
  EXPECT_EQ(walk(0), "acd");          // field 4 lies past the bytes: not suppressed
  EXPECT_FALSE(field_suppressed(screen_, 4));
  // A size of 0 releases the bytes and shows b again. A failed allocation answers 1 and leaves the
  // pointer null, which suppresses nothing.
  ASSERT_EQ(set_field_suppression(screen_, 0), 0);
  EXPECT_EQ(screen_->field_suppression, nullptr);
  EXPECT_EQ(walk(0), "abcd");
  mem_fail_at(1);
  EXPECT_EQ(set_field_suppression(screen_, 10), 1);
  mem_fail_at(0);
  EXPECT_EQ(screen_->field_suppression, nullptr);
}

}  // namespace
}  // namespace vantrel
