// textpager in tmux (80 x 25): the framed first page and its title, scrolling, paging, NEXT
// and PREV between two files, an unreadable file, the endings, and the terminal modes given
// back as they were.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tmux_session.h"

namespace {

using vantrel::testing::have_tmux;
using vantrel::testing::read_file;
using vantrel::testing::Tmux;

class PagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    std::string first;
    for (int i = 1; i <= 60; ++i) first += "first " + std::to_string(i) + "\r\n";
    std::ofstream(directory_ + "/one.txt", std::ios::binary) << first;
    std::ofstream(directory_ + "/two.txt", std::ios::binary) << "second 1\r\nsecond 2\r\n";
  }

  // Runs textpager on the arguments in the test's directory.
  void start(const std::string& arguments) {
    tmux_->start("cd " + directory_ + "; " + TEXTPAGER + " " + arguments);
  }
  std::string screen() { return tmux_->screen(); }
  void send(const std::string& keys) { tmux_->send(keys); }
  bool wait_for(const std::string& text) { return tmux_->wait_for_text(text); }
  std::string wait_exit() { return tmux_->wait_exit(); }
  void expect_modes_restored() {
    EXPECT_EQ(tmux_->modes_after(), tmux_->modes_before());
    EXPECT_EQ(screen().find("File:"), std::string::npos);  // the alternate screen is gone
  }
  // The row of the pane, as captured.
  std::string row(int r) {
    std::istringstream lines(screen());
    std::string line;
    for (int i = 0; i <= r && std::getline(lines, line); ++i) {
    }
    return line;
  }

  std::unique_ptr<Tmux> tmux_;
  std::string directory_;
};

TEST_F(PagerTest, ScrollsPagesAndEndsWithEsc) {
  start("one.txt");
  ASSERT_TRUE(wait_for("first 23 ")) << screen();
  std::string top = row(0);
  EXPECT_NE(top.find("File: one.txt"), std::string::npos) << top;
  EXPECT_NE(top.find("EXIT"), std::string::npos);
  EXPECT_EQ(top.find("PREV"), std::string::npos);
  EXPECT_EQ(top.find("NEXT"), std::string::npos);
  EXPECT_EQ(screen().find("first 24 "), std::string::npos);
  send("Down");
  ASSERT_TRUE(wait_for("first 24 ")) << screen();
  EXPECT_NE(row(1).find("first 2 "), std::string::npos) << row(1);
  send("NPage");
  ASSERT_TRUE(wait_for("first 46 ")) << screen();
  EXPECT_NE(row(1).find("first 24 "), std::string::npos) << row(1);
  send("End");
  ASSERT_TRUE(wait_for("first 60 ")) << screen();
  EXPECT_NE(row(1).find("first 38 "), std::string::npos) << row(1);
  send("Escape");
  EXPECT_EQ(wait_exit(), "0\n");
  expect_modes_restored();
}

TEST_F(PagerTest, NextAndPrevBetweenTwoFiles) {
  start("one.txt two.txt");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  EXPECT_NE(row(0).find("NEXT"), std::string::npos);
  send("n");
  ASSERT_TRUE(wait_for("second 2")) << screen();
  EXPECT_NE(row(0).find("PREV"), std::string::npos);
  EXPECT_EQ(row(0).find("NEXT"), std::string::npos);
  send("P");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  send("Escape");  // Esc on the first file goes on to the second
  ASSERT_TRUE(wait_for("second 1")) << screen();
  send("Escape");  // and on the last one ends
  EXPECT_EQ(wait_exit(), "0\n");
  expect_modes_restored();
}

TEST_F(PagerTest, ClickOnTheTitleWordsAndExitKey) {
  start("one.txt two.txt");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  send("-H 1b 5b 3c 30 3b 36 35 3b 31 4d");  // left press on NEXT, column 64 of row 0
  ASSERT_TRUE(wait_for("second 1")) << screen();
  send("-H 1b 5b 3c 30 3b 36 35 3b 31 6d");
  send("-H 1b 5b 3c 30 3b 35 39 3b 31 4d");  // PREV, column 58
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  send("-H 1b 5b 3c 30 3b 35 39 3b 31 6d");
  send("-H 1b 5b 3c 30 3b 36 35 3b 31 4d");
  ASSERT_TRUE(wait_for("second 1")) << screen();
  send("e");
  EXPECT_EQ(wait_exit(), "0\n");
  expect_modes_restored();
}

TEST_F(PagerTest, UnreadableFileWaitsForAKey) {
  start("missing.txt two.txt");
  ASSERT_TRUE(wait_for("Cannot read file missing.txt : press any key to continue")) << screen();
  send("x");
  ASSERT_TRUE(wait_for("second 1")) << screen();
  send("E");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerTest, UsageWithoutArguments) {
  start("2> usage.txt");
  EXPECT_EQ(wait_exit(), "0\n");
  EXPECT_EQ(read_file(directory_ + "/usage.txt"), "\nusage: textpager filename [filename ... ]\n");
}

}  // namespace
