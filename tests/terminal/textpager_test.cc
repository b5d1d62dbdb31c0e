// textpager in tmux (80 x 25): the framed first page and its title, scrolling, paging, NEXT
// and PREV between two files, an unreadable file, the endings, and the terminal modes given
// back as they were.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class PagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/vantrel-pager-XXXXXX";
    directory_ = mkdtemp(pattern);
    socket_ = "vantrel-pager-" + std::to_string(getpid());
    std::string first;
    for (int i = 1; i <= 60; ++i) first += "first " + std::to_string(i) + "\r\n";
    std::ofstream(directory_ + "/one.txt", std::ios::binary) << first;
    std::ofstream(directory_ + "/two.txt", std::ios::binary) << "second 1\r\nsecond 2\r\n";
  }
  void TearDown() override {
    if (socket_.empty()) return;
    run(tmux() + " kill-server 2>/dev/null");
    run("rm -rf " + directory_);
  }

  // Runs textpager on the arguments, with the terminal modes saved before and after it.
  void start(const std::string& arguments) {
    std::string d = directory_;
    std::string script = "cd " + d + "; stty -g > " + d + "/before; " + TEXTPAGER + " " +
                         arguments + "; echo \\$? > " + d + "/rc.tmp; stty -g > " + d +
                         "/after; mv " + d + "/rc.tmp " + d + "/rc; sleep 600";
    run(tmux() + " new-session -d -x 80 -y 25 -s main \"sh -c '" + script + "'\"");
  }
  std::string screen() { return run(tmux() + " capture-pane -p -t main"); }
  void send(const std::string& keys) { run(tmux() + " send-keys -t main " + keys); }

  // Polls the pane until the text shows (bounded); false on time-out.
  bool wait_for(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::string wait_exit() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string rc = read_file(directory_ + "/rc");
      if (!rc.empty()) return rc;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }
  void expect_modes_restored() {
    EXPECT_EQ(read_file(directory_ + "/after"), read_file(directory_ + "/before"));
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

  std::string tmux() { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string socket_;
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
