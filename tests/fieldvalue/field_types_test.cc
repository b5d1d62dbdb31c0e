/*
 * Checks the routine tables that install_field_types builds in a screen, the character sets kept
 * beside them, and the clean-up after a failed allocation. The fixture has already installed the
 * tables when a test body starts, so a test that changes what they depend on releases them and
 * installs them again. The later tests call routines through the tables or directly, with a view
 * built from a small field in memory.
 */
#include "fieldvalue/field_types.h"

#include "field_value_fixture.h"
#include "fieldvalue/field_checks.h"
#include "fieldvalue/key_actions.h"
#include "fieldvalue/key_filters.h"
#include "fieldvalue/slot_routines.h"
#include "runtime/input.h"
#include "runtime/key_table.h"
#include "support/allocation_failures.h"

namespace vantrel {
namespace {

using FieldTypesTest = FieldValueTest;

TEST_F(FieldTypesTest, DefaultRoutinesByIndex) {
  const FieldTypeTables& t = screen()->field_types;
  // The position in each array is the entry type. Types 2, 3, 5 and 8 have key actions of their
  // own; the other types below 9 share keys_default.
  const FieldRoutine filters[] = {filter_default, filter_set,   filter_secret,
                                  filter_class,   filter_digit, filter_choice,
                                  filter_unshift, filter_wrap,  filter_cycle};
  const FieldRoutine actions[] = {keys_default, keys_default, keys_secret,
                                  keys_class,   keys_default, keys_choice,
                                  keys_default, keys_default, keys_cycle};
  // The three tables are filled independently: type 12 has a date check but slot_unused as its
  // filter and key action, while type 9 has slot_unused in all three.
  for (int i = 0; i < FIELD_TYPE_SLOTS; ++i) {
    EXPECT_EQ(t.key_filters[i], i < 9 ? filters[i] : slot_unused) << i;
    EXPECT_EQ(t.key_actions[i], i < 9 ? actions[i] : slot_unused) << i;
    FieldRoutine check = slot_unused;
    if (i == 0) check = check_standard;
    if (i == 2) check = check_list;
    if (i >= 10 && i <= 13) check = check_date;
    EXPECT_EQ(t.checks[i], check) << i;
  }
  EXPECT_EQ(t.pointer_items[0], item_at_pointer);
  for (int i = 0; i < FIELD_HOOK_SLOTS; ++i) EXPECT_EQ(t.field_hooks[i], hook_default);
  // These hold the highest valid index, not a count, so the 0 for pointer items still means one
  // entry.
  EXPECT_EQ(t.last_key_filter, 19);
  EXPECT_EQ(t.last_key_action, 19);
  EXPECT_EQ(t.last_check, 19);
  EXPECT_EQ(t.last_pointer_item, 0);
  EXPECT_EQ(t.last_field_hook, 3);
  EXPECT_STREQ(t.letter_set, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_STREQ(t.number_set, " 0123456789-.");
  for (int i = 0; i < CASE_PAIRS_SIZE; ++i) EXPECT_EQ(t.case_pairs[i], 0);
}

// The set is the fixed part " 0123456789-", then the thousands separator, the decimal separator,
// the currency symbol and "()". A '\0' separator adds nothing, so the third case goes from '-'
// straight to ','.
TEST_F(FieldTypesTest, NumberSetFollowsTheCountry) {
  struct Case {
    CountryFormat format;
    const char* set;
  } cases[] = {
      {country(0, '/', ',', '.', "$", 0, 2), " 0123456789-,.$()"},
      {country(1, '.', '.', ',', "Kr", 3, 2), " 0123456789-.,Kr()"},
      {country(1, '.', '\0', ',', "EUR", 3, 2), " 0123456789-,EUR()"},
  };
  for (const Case& c : cases) {
    country_format_override(&c.format);
    // The number set is made during the install, so the override must be in place before it; the
    // old tables go first.
    release_field_types(screen());
    ASSERT_EQ(install_field_types(screen()), 0);
    EXPECT_STREQ(screen()->field_types.number_set, c.set);
  }
}

TEST_F(FieldTypesTest, EachAllocationFailureIsReportedAndReleased) {
  // Without this the blocks from SetUp would be counted in `before`, and the comparison after each
  // release would fail.
  release_field_types(screen());
  const long before = mem_live_blocks();
  const long failures =
      testing::fail_each_allocation([&] { return install_field_types(screen()); },
                                    [&](long n, int result) {
                                      // A successful install ends the checks and leaves its tables
                                      // for TearDown to release.
                                      if (result == 0) return true;
                                      EXPECT_EQ(result, FIELD_TYPES_NO_MEMORY) << n;
                                      release_field_types(screen());
                                      EXPECT_EQ(mem_live_blocks(), before) << n;
                                      EXPECT_EQ(screen()->field_types.key_filters, nullptr);
                                      return false;
                                    });
  EXPECT_EQ(failures, 8);
}

TEST_F(FieldTypesTest, UnusedSlotsRefuseAndHooksDrawNormally) {
  TestField f(4, 1, 4, 1);
  FieldView v = f.view(screen());
  v.key = '7';
  EXPECT_EQ(screen()->field_types.key_filters[12](screen(), &v), 1);  // entry type 12
  EXPECT_EQ(screen()->field_types.field_hooks[0](screen(), &v), 0);
}

TEST_F(FieldTypesTest, PointerItemIsTheItemUnderALeftPress) {
  release_field_types(screen());
  screen_buffers_release(screen());
  // The fixture allocated the buffers without setting this flag, so they are allocated again
  // before item_map is written.
  screen()->item_map_enable = 1;
  ASSERT_EQ(screen_buffers_allocate(screen()), 0);
  ASSERT_EQ(install_field_types(screen()), 0);
  // The map has one entry per cell, row by row: row 3, column 12 is entry 252.
  screen()->item_map[3 * 80 + 12] = 42;
  InputState input{};
  input.mouse_column = 12;
  input.mouse_row = 3;
  screen()->input = &input;
  TestField f(4, 1, 4, 1);
  FieldView v = f.view(screen());
  struct Case {
    std::uint16_t key_code;
    std::uint16_t item;
  } cases[] = {{MOUSE_LEFT_PRESS, 42}, {MOUSE_RIGHT_PRESS, 0}, {FN_ENTER, 0}};
  for (const Case& c : cases) {
    v.key_code = c.key_code;
    EXPECT_EQ(item_at_pointer(screen(), &v), c.item) << c.key_code;
  }
  input.mouse_column = input.mouse_row = -1;  // outside the view
  v.key_code = MOUSE_LEFT_PRESS;
  EXPECT_EQ(item_at_pointer(screen(), &v), 0);
  // input is a local variable, and the screen outlives it until TearDown.
  screen()->input = nullptr;
}

// The press and position match the test above, but the fixture's buffers have no item map enabled,
// so the answer is 0.
TEST_F(FieldTypesTest, NoItemMapNoItem) {
  InputState input{};
  input.mouse_column = 12;
  input.mouse_row = 3;
  screen()->input = &input;
  TestField f(4, 1, 4, 1);
  FieldView v = f.view(screen());
  v.key_code = MOUSE_LEFT_PRESS;
  EXPECT_EQ(item_at_pointer(screen(), &v), 0);
  screen()->input = nullptr;
}

}  // namespace
}  // namespace vantrel
