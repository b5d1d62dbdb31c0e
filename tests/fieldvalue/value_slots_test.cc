/*
 * Checks how set_value_slots sizes a screen's integer and amount tables. An unchanged count keeps
 * the table and zeroes it, another count replaces it, and 0 leaves a null pointer. Pointer and
 * count must agree even after a failed allocation.
 */
#include "fieldvalue/value_slots.h"

#include "field_value_fixture.h"

namespace vantrel {
namespace {

using ValueSlotsTest = FieldValueTest;

TEST_F(ValueSlotsTest, SameCountZeroesOtherCountReplaces) {
  Screen* s = screen();
  EXPECT_EQ(s->integer_slot_count, 16);
  EXPECT_EQ(s->amount_slot_count, 16);
  s->integer_slots[15] = 7;
  std::int32_t* integers = s->integer_slots;
  EXPECT_EQ(set_value_slots(s, 16, 4), 0);
  EXPECT_EQ(s->integer_slots, integers);  // kept, zeroed
  EXPECT_EQ(s->integer_slots[15], 0);
  EXPECT_EQ(s->amount_slot_count, 4);
  EXPECT_EQ(set_value_slots(s, 0, 0), 0);
  EXPECT_EQ(s->integer_slots, nullptr);
  EXPECT_EQ(s->amount_slots, nullptr);
  EXPECT_EQ(s->integer_slot_count, 0);
  EXPECT_EQ(set_value_slots(s, 0, 0), 0);
}

TEST_F(ValueSlotsTest, NoMemoryForATable) {
  Screen* s = screen();
  // Both tables must be gone first, so that the next call has to allocate each of them.
  ASSERT_EQ(set_value_slots(s, 0, 0), 0);
  mem_fail_at(1);
  EXPECT_EQ(set_value_slots(s, 16, 16), VALUE_SLOTS_NO_MEMORY);
  EXPECT_EQ(s->integer_slots, nullptr);
  EXPECT_EQ(s->integer_slot_count, 0);
  // Lets the integer table succeed and the amount table fail; the first one is kept, not rolled
  // back.
  mem_fail_at(2);
  EXPECT_EQ(set_value_slots(s, 16, 16), VALUE_SLOTS_NO_MEMORY);
  EXPECT_EQ(s->integer_slot_count, 16);
  EXPECT_EQ(s->amount_slots, nullptr);
  EXPECT_EQ(s->amount_slot_count, 0);
  // released by the fixture as screen_close would
}

}  // namespace
}  // namespace vantrel
