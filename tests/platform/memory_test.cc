/*
 * Checks that blocks come back zero filled, that the live count follows each allocation and
 * release, and that the failure switch hits the chosen calls.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vantrel {
namespace {

TEST(Memory, BlocksAreZeroFilledAndCounted) {
  long live = mem_live_blocks();
  auto* block = static_cast<unsigned char*>(mem_alloc(64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_EQ(mem_live_blocks(), live + 1);
  EXPECT_NE(mem_alloc_calls(), 0);
  mem_free(block);
  mem_free(nullptr);
  EXPECT_EQ(mem_live_blocks(), live);
}

TEST(Memory, SwitchFailsTheNthCallOrEveryOneFromIt) {
  struct Case {
    bool every_after;
    bool expected[4];  // whether calls 1..4 succeed with the switch at 2
  };
  const Case cases[] = {{false, {true, false, true, true}}, {true, {true, false, false, false}}};
  for (const Case& c : cases) {
    // The count starts afresh here, so calls 1 to 4 are this round's own whatever ran before; 0
    // turns the switch off again for the allocation after the loop.
    mem_fail_at(2, c.every_after);
    for (int call = 0; call < 4; ++call) {
      void* block = mem_alloc(8);
      EXPECT_EQ(block != nullptr, c.expected[call]) << "call " << call + 1;
      mem_free(block);
    }
    mem_fail_at(0);
  }
  void* block = mem_alloc(0);
  EXPECT_NE(block, nullptr);
  mem_free(block);
}

}  // namespace
}  // namespace vantrel
