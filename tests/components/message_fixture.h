// A root screen with its message and help records, as start-up leaves them.
#pragma once

#include "components/window_records.h"
#include "runtime/display_fixture.h"

namespace vantrel {

class MessageTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    open_root();
    ASSERT_EQ(message_setup(screen_), 0);
  }
  void TearDown() override {
    if (screen_ != nullptr) message_release(screen_);
    DisplayTest::TearDown();
  }
  void set_prefix(const char* prefix) { std::strcpy(screen_->work_line, prefix); }
};

}  // namespace vantrel
