// The example order-entry program in tmux: its check refuses a short customer number with
// its message, then the values are printed, saved, or the form is cancelled.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "tmux_session.h"

namespace {

using vantrel::testing::have_tmux;
using vantrel::testing::read_file;
using vantrel::testing::Tmux;

// Message awaited on the screen by fill_in(), so it has to match the form's wording exactly.
constexpr const char* REFUSED = "The customer number has eight letters or digits";

// Each test gets its own tmux session and a copy of the form in that session's directory, so
// saving rewrites the copy and leaves the example as it was.
class OrderEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    ASSERT_EQ(system(("cp " + std::string(EXAMPLE_FORM) + " " + directory_).c_str()), 0);
  }
  // Standard output goes to a file, so out holds just the program's report while the form is
  // awaited on the tmux screen.
  void start(const std::string& arguments) {
    tmux_->start("cd " + directory_ + "; LC_ALL=C.UTF-8 " + ORDER_ENTRY + " " + arguments +
                 " > out 2> err");
    ASSERT_TRUE(tmux_->wait_for_text("ORDER ENTRY")) << tmux_->screen();
  }
  // A short number is refused with the check's message; a full one passes; a name.
  void fill_in() {
    // Four characters are too few; Tab leaves the field, which brings up the refusal.
    tmux_->send("-l 'ab12'");
    tmux_->send("Tab");
    ASSERT_TRUE(tmux_->wait_for_text(REFUSED)) << tmux_->screen();
    // No Tab follows: the eighth character completes the number, and the name typed next is
    // expected in field 5.
    tmux_->send("-l 'ab123456'");
    ASSERT_TRUE(tmux_->wait_for_text("Customer name")) << tmux_->screen();
    tmux_->send("-l 'Ann Lee'");
  }
  std::string output() { return read_file(directory_ + "/out"); }
  void expect_terminal_given_back() {
    EXPECT_EQ(tmux_->modes_after(), tmux_->modes_before());
    EXPECT_EQ(tmux_->screen().find("ORDER ENTRY"), std::string::npos);
  }

  std::unique_ptr<Tmux> tmux_;
  std::string directory_;
};

TEST_F(OrderEntryTest, CheckRefusesThenTheValuesArePrinted) {
  start("");
  fill_in();
  tmux_->send("F3");
  // Waiting for the exit status first means out is complete when it is read.
  ASSERT_EQ(tmux_->wait_exit(), "0\n") << tmux_->screen();
  const std::string out = output();
  // Typed as ab123456, expected in capitals, after the field number and a tab.
  EXPECT_NE(out.find("3\tAB123456\n"), std::string::npos) << out;
  EXPECT_NE(out.find("5\tAnn Lee\n"), std::string::npos) << out;
  expect_terminal_given_back();
}

TEST_F(OrderEntryTest, SavesThroughTheSafeWriter) {
  start("--save");
  fill_in();
  tmux_->send("F3");
  ASSERT_EQ(tmux_->wait_exit(), "0\n") << tmux_->screen();
  EXPECT_EQ(output(), "3 changes; saved ORDERS.PNL; the earlier file is kept as ORDERS.PNB\n");
  EXPECT_FALSE(read_file(directory_ + "/ORDERS.PNB").empty());
  EXPECT_NE(read_file(directory_ + "/ORDERS.PNL").find("AB123456"), std::string::npos);
  expect_terminal_given_back();
}

TEST_F(OrderEntryTest, EscapeCancels) {
  start("--save");
  tmux_->send("Escape");
  // Cancelling ends with status 1, where printing and saving end with 0.
  ASSERT_EQ(tmux_->wait_exit(), "1\n") << tmux_->screen();
  EXPECT_EQ(output(), "cancelled\n");
  expect_terminal_given_back();
}

}  // namespace
