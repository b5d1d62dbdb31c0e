/*
 * Creates bare screen records, with no terminal set-up, and checks their first values, the links
 * between parent and window, and the codes of refused creations. The global first_screen ties the
 * tests together: it is 1 until a root has been created and 0 afterwards, so it is set back before
 * each test.
 */
#include "runtime/screen_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory.h"

namespace vantrel {
namespace {

class ScreenRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { first_screen = 1; }
  // The failure counter is cleared first, so a test that stops early cannot leave it armed for the
  // next one.
  void TearDown() override {
    mem_fail_at(0);
    mem_free(window_);
    mem_free(root_);
  }
  Screen* root_ = nullptr;
  Screen* window_ = nullptr;
};

TEST_F(ScreenRecordTest, FirstScreenBecomesTheRoot) {
  ASSERT_EQ(screen_create(&root_, nullptr), 0);
  EXPECT_EQ(root_->state_flags, SCREEN_ROOT);
  EXPECT_EQ(root_->option_flags, OPTION_ALTERNATE_KEYS);
  EXPECT_EQ(root_->config_capacity, 512);
  EXPECT_EQ(root_->highest_level, 1);
  EXPECT_EQ(root_->lowest_level, 0);
  EXPECT_EQ(root_->display_update_mask, 0x0FFF);
  EXPECT_EQ(std::memcmp(root_->terminal_name, "IBMPC     ", 10), 0);
  EXPECT_EQ(root_->below, nullptr);
  EXPECT_EQ(root_->cells, nullptr);
  EXPECT_EQ(first_screen, 0);
}

TEST_F(ScreenRecordTest, OnlyOneRootInAProgram) {
  ASSERT_EQ(screen_create(&root_, nullptr), 0);
  Screen* second = nullptr;
  EXPECT_EQ(screen_create(&second, nullptr), SCREEN_NO_PARENT);
  // Freeing the record does not set first_screen back, which is why the next creation is refused
  // as well.
  mem_free(root_);
  root_ = nullptr;
  EXPECT_EQ(screen_create(&second, nullptr), SCREEN_NO_PARENT);  // also after the first is gone
  EXPECT_EQ(second, nullptr);
}

TEST_F(ScreenRecordTest, WindowStacksOnItsParent) {
  ASSERT_EQ(screen_create(&root_, nullptr), 0);
  // No terminal set-up has filled in the size, so it is set by hand; the window then has to take
  // 131 and 42 from its parent.
  root_->screen_last_column = 131;
  root_->screen_last_row = 42;
  ASSERT_EQ(screen_create(&window_, root_), 0);
  EXPECT_EQ(window_->below, root_);
  EXPECT_EQ(root_->above, window_);
  EXPECT_EQ(window_->screen_last_column, 131);
  EXPECT_EQ(window_->screen_last_row, 42);
  EXPECT_EQ(window_->state_flags, 0);
  EXPECT_EQ(window_->config_capacity, 0);
  EXPECT_EQ(window_->option_flags, OPTION_ALTERNATE_KEYS);
  EXPECT_EQ(window_->display_update_mask, 0x0FFF);

  Screen* second = nullptr;
  EXPECT_EQ(screen_create(&second, root_), SCREEN_HAS_ABOVE);
  EXPECT_EQ(root_->above, window_);
  EXPECT_EQ(second, nullptr);
}

TEST_F(ScreenRecordTest, CreationFailures) {
  Screen* dummy = nullptr;
  Screen parent{};
  // first_screen is still 1 here, so a creation that names a parent is refused.
  EXPECT_EQ(screen_create(&dummy, &parent), SCREEN_PARENT_FOR_FIRST);
  mem_fail_at(1);
  EXPECT_EQ(screen_create(&root_, nullptr), SCREEN_NO_MEMORY);
  EXPECT_EQ(first_screen, 1);  // a failed creation does not use up the root
  mem_fail_at(0);
  EXPECT_EQ(screen_create(&root_, nullptr), 0);
}

}  // namespace
}  // namespace vantrel
