// textpager in tmux (80 x 25): the framed first page and its title, scrolling, paging, NEXT
// and PREV between two files, an unreadable file, the endings, and the terminal modes given
// back as they were.
#include <gtest/gtest.h>
#include <signal.h>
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
  tmux_->resize(70, 20);  // not a key: the message stays, and the next file fills 70 x 20
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(screen().find("Cannot read file missing.txt"), std::string::npos) << screen();
  send("x");
  ASSERT_TRUE(wait_for("second 1")) << screen();
  EXPECT_EQ(row(19).find("\u2514"), 0u) << screen();
  EXPECT_NE(row(19).find("\u2518"), std::string::npos) << screen();
  ASSERT_TRUE(wait_for("second 1")) << screen();
  send("E");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerTest, UsageWithoutArguments) {
  start("2> usage.txt");
  EXPECT_EQ(wait_exit(), "0\n");
  EXPECT_EQ(read_file(directory_ + "/usage.txt"), "\nusage: textpager filename [filename ... ]\n");
}

// Polls until the condition holds, at most 10 seconds.
template <typename Condition>
bool eventually(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool process_alive(const std::string& pid_file) {
  std::string pid = read_file(pid_file);
  return !pid.empty() && kill(std::stoi(pid), 0) == 0;
}

class PagerInputTest : public PagerTest {
 protected:
  void SetUp() override {
    PagerTest::SetUp();
    if (IsSkipped()) return;
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + "\n";
    std::ofstream(directory_ + "/big.txt", std::ios::binary) << text;
  }
};

// Input that arrives together, split or in bursts is all seen.
TEST_F(PagerInputTest, NothingArrivingTogetherIsLost) {
  start("one.txt two.txt");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  // press and release on NEXT in one read
  send("-H 1b 5b 3c 30 3b 36 35 3b 31 4d 1b 5b 3c 30 3b 36 35 3b 31 6d");
  ASSERT_TRUE(wait_for("second 1")) << screen();
  // the same click as classic reports (column 64 + 33, row 0 + 33), on PREV
  send("-H 1b 5b 4d 20 5b 21 1b 5b 4d 23 5b 21");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerInputTest, AKeyBurstLargerThanTheKeyBufferMovesEveryPage) {
  start("big.txt");
  ASSERT_TRUE(wait_for("line 1 ")) << screen();
  send("-N 100 PageDown");  // 22 lines a page
  ASSERT_TRUE(wait_for("line 2201 ")) << screen();
  EXPECT_NE(row(1).find("line 2201 "), std::string::npos) << screen();
  send("E");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerInputTest, SplitSequencesWheelAndAltKeys) {
  start("big.txt two.txt");
  ASSERT_TRUE(wait_for("line 1 ")) << screen();
  // Down split 40 ms after its Esc: still Down, not Esc and letters
  send("-H 1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  send("-H 4f 42");
  ASSERT_TRUE(wait_for("line 2 ")) << screen();
  // Alt with keys that are not letters do not end the file
  send("M--");
  send("M-Enter");
  // one wheel notch: three lines
  send("-H 1b 5b 3c 36 35 3b 31 30 3b 35 4d");
  ASSERT_TRUE(wait_for("line 5 ")) << screen();
  EXPECT_NE(row(1).find("line 5 "), std::string::npos) << screen();
  // the pager's own keys
  send("j");
  ASSERT_TRUE(wait_for("line 6 ")) << screen();
  EXPECT_NE(row(1).find("line 6 "), std::string::npos) << screen();
  send("G");
  ASSERT_TRUE(wait_for("line 3000 ")) << screen();
  send("g");
  ASSERT_TRUE(wait_for("line 1 ")) << screen();
  send("Space");
  ASSERT_TRUE(wait_for("line 23 ")) << screen();
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerInputTest, KeysTypedWhileAButtonIsHeldAreKept) {
  start("one.txt two.txt");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  send("-H 1b 5b 3c 30 3b 31 30 3b 35 4d");  // pressed in the text and held
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  send("n");
  ASSERT_TRUE(wait_for("second 1")) << screen();
  send("-H 1b 5b 3c 30 3b 31 30 3b 35 6d");
  send("E");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerInputTest, TheDraggedThumbFollowsThePointer) {
  start("big.txt");
  ASSERT_TRUE(wait_for("line 1 ")) << screen();
  auto thumb_row = [&] {
    std::istringstream lines(screen());
    std::string line;
    for (int r = 0; std::getline(lines, line); ++r)
      if (line.find("\u2593") != std::string::npos) return r;
    return -1;
  };
  EXPECT_EQ(thumb_row(), 2);
  send("-H 1b 5b 3c 30 3b 37 39 3b 33 4d");        // press on the thumb, row 3
  send("-H 1b 5b 3c 33 32 3b 37 39 3b 31 34 4d");  // one report: dragged to row 14
  send("-H 1b 5b 3c 30 3b 37 39 3b 31 34 6d");
  EXPECT_TRUE(eventually([&] { return thumb_row() == 13; })) << screen();
  send("E");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerInputTest, StandardInputIsShownWithKeysFromTheTerminal) {
  tmux_->start("cd " + directory_ + "; seq 1 50 | sed s/^/piped/ | " + TEXTPAGER);
  ASSERT_TRUE(wait_for("File: (standard input)")) << screen();
  EXPECT_NE(row(1).find("piped1 "), std::string::npos) << screen();
  send("Down");
  ASSERT_TRUE(wait_for("piped2 ")) << screen();
  EXPECT_NE(row(1).find("piped2 "), std::string::npos) << screen();
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
  expect_modes_restored();
}

// The screen is the terminal's size; the title words and the scroll bar stay on it.
TEST_F(PagerTest, TheScreenTakesTheTerminalsSize) {
  struct Size {
    int columns, rows;
  };
  for (Size size : {Size{80, 24}, Size{40, 12}, Size{132, 50}}) {
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    std::ofstream(directory_ + "/one.txt") << "first 1\nfirst 2\n";
    std::ofstream(directory_ + "/two.txt") << "second 1\n";
    tmux_->start("cd " + directory_ + "; " + TEXTPAGER + " one.txt two.txt", size.columns,
                 size.rows);
    ASSERT_TRUE(wait_for("first 1")) << screen();
    std::string top = row(0), bottom = row(size.rows - 1);
    EXPECT_NE(top.find("NEXT  EXIT"), std::string::npos) << size.columns << ": " << top;
    EXPECT_EQ(bottom.find("\u2514"), 0u) << size.rows << ": " << screen();
    EXPECT_NE(bottom.find("\u2518"), std::string::npos) << size.rows << ": " << screen();
    // a click on NEXT where it is drawn
    int next_column = int(top.find("NEXT"));
    int cells = 0;  // columns before it: the line is UTF-8
    for (int i = 0; i < next_column; ++i) cells += (top[i] & 0xC0) != 0x80;
    std::string press = "-H 1b 5b 3c 30 3b";
    for (char digit : std::to_string(cells + 1)) press += " 3" + std::string(1, digit);
    send(press + " 3b 31 4d");
    ASSERT_TRUE(wait_for("second 1")) << size.columns << ": " << screen();
    send("E");
    EXPECT_EQ(wait_exit(), "0\n");
  }
}

// A terminal whose description has no mouse may still send mouse reports (tmux does, to a
// program that asked for none): each is consumed and ignored, and the keys still move.
TEST_F(PagerInputTest, UnaskedMouseReportsLeaveTheKeysWorking) {
  for (const char* term : {"vt100", "vt220", "ansi"}) {
    tmux_->start("cd " + directory_ + "; TERM=" + term + " " + TEXTPAGER + " big.txt");
    ASSERT_TRUE(wait_for("line 23 ")) << term << ": " << screen();
    send("-H 1b 5b 3c 30 3b 31 30 3b 35 4d 1b 5b 3c 30 3b 31 30 3b 35 6d");
    send("-H 1b 5b 3c 36 35 3b 31 30 3b 35 4d");  // a wheel notch: no scrolling either
    send("Down");
    ASSERT_TRUE(wait_for("line 24 ")) << term << ": " << screen();
    EXPECT_NE(row(1).find("line 2 "), std::string::npos) << term << ": " << screen();
    send("Space");
    ASSERT_TRUE(wait_for("line 45 ")) << term << ": " << screen();
    send("G");
    ASSERT_TRUE(wait_for("line 3000 ")) << term << ": " << screen();
    send("q");
    EXPECT_EQ(wait_exit(), "0\n");
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + "\n";
    std::ofstream(directory_ + "/big.txt", std::ios::binary) << text;
  }
}

// How files show in a UTF-8 locale: a UTF-8 file as UTF-8 (double-width characters in two
// cells, marks on their letter), any other file as code page 437, -e forcing either; tabs
// to multiples of 8; overstrikes bold and underlined. Each row: the file, the options, and
// the first line as captured with its attributes.
TEST_F(PagerTest, PagesInEachEncoding) {
  struct Case {
    std::string bytes, options, row1, row2;
  } cases[] = {
      {"Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e|\ne\xcc\x81t\xc3\xa9|\n", "",
       "\u2502Caf\u00e9 \u65e5\u672c\u8a9e|    ", "\u2502e\u0301t\u00e9|   "},
      {"Caf\xc3\xa9|\n", "-e cp437", "\u2502Caf\u251c\u2310|  ", "\u2502     "},
      {"Caf\x82|\n\x01\x0c|\n", "", "\u2502Caf\u00e9|  ", "\u2502\u263a\u2640|  "},
      {"Caf\x82|\n", "-e utf-8", "\u2502Caf\u00e9|  ", "\u2502     "},
      {"a\tb|\n12345678\tc|\n", "", "\u2502a       b|  ", "\u250212345678        c|  "},
      {"\xe6\x97\xa5\tb|\n", "", "\u2502\u65e5      b|  ", "\u2502     "},
  };
  for (const Case& c : cases) {
    tmux_ = std::make_unique<Tmux>();
    directory_ = tmux_->directory();
    std::ofstream(directory_ + "/page.txt", std::ios::binary) << c.bytes;
    tmux_->start("cd " + directory_ + "; LC_ALL=C.UTF-8 " + TEXTPAGER + " " + c.options +
                 " page.txt");
    ASSERT_TRUE(wait_for("File: page.txt")) << c.bytes << ": " << screen();
    EXPECT_EQ(row(1).substr(0, c.row1.size()), c.row1) << c.bytes << ": " << screen();
    EXPECT_EQ(row(2).substr(0, c.row2.size()), c.row2) << c.bytes << ": " << screen();
    send("q");
    EXPECT_EQ(wait_exit(), "0\n");
  }
}

// Backspace overstrikes, as manual pages are written: bold and underlined, as attributes.
TEST_F(PagerTest, OverstrikesShowBoldAndUnderlined) {
  std::ofstream(directory_ + "/page.txt", std::ios::binary)
      << "N\bNA\bAM\bME\bE and _\bf_\bi_\bl_\be\n";
  start("page.txt");
  ASSERT_TRUE(wait_for("NAME and file")) << screen();
  std::string attributes = tmux_->screen_with_attributes();
  EXPECT_NE(attributes.find("\033[1mNAME"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("\033[4mfile"), std::string::npos) << attributes;
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
}

// No line is lost to a limit: 200,000 lines all reachable, a line of 300 characters whole
// and scrolled sideways to its end.
TEST_F(PagerTest, LongFilesAndLongLinesAreShownWhole) {
  // Over 16 MiB: mapped, and indexed only as far as the view goes.
  std::string text, filler(80, '-');
  for (int i = 1; i <= 200000; ++i) text += "line " + std::to_string(i) + " " + filler + "\n";
  std::ofstream(directory_ + "/long.txt", std::ios::binary) << text;
  std::string wide = "start" + std::string(291, '.') + "e300\r\nnext\r\n";
  std::ofstream(directory_ + "/wide.txt", std::ios::binary) << wide;
  start("long.txt wide.txt");
  ASSERT_TRUE(wait_for("line 23 ")) << screen();
  send("G");
  ASSERT_TRUE(wait_for("line 200000 ")) << screen();
  EXPECT_NE(row(1).find("line 199978 "), std::string::npos) << screen();
  send("PageUp");
  ASSERT_TRUE(wait_for("line 199956 ")) << screen();
  send("N");
  ASSERT_TRUE(wait_for("File: wide.txt")) << screen();
  EXPECT_NE(row(1).find("start....."), std::string::npos) << screen();
  EXPECT_NE(row(2).find("next "), std::string::npos) << screen();
  send("-N 223 Right");
  ASSERT_TRUE(wait_for(".e300\u2191")) << screen();  // the end by the scroll bar
  send("Right");                                     // no further
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(screen().find(".e300\u2191"), std::string::npos) << screen();
  send("Left");
  ASSERT_TRUE(wait_for("..e30\u2191")) << screen();
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
}

// / searches forward and ? backward, F3 repeats and Shift-F3 turns back, Enter on an empty
// pattern repeats; matches are highlighted; a pattern not found says so and moves nothing.
TEST_F(PagerTest, SearchFindsAndHighlights) {
  std::string text;
  for (int i = 1; i <= 100; ++i)
    text += (i % 30 == 0 ? "mark " : "text ") + std::to_string(i) + "\n";
  std::ofstream(directory_ + "/search.txt", std::ios::binary) << text;
  start("search.txt");
  ASSERT_TRUE(wait_for("text 23 ")) << screen();
  struct Step {
    std::string keys, top;
  } steps[] = {
      {"/ m a r k Enter", "mark 30 "},
      {"F3", "mark 60 "},
      {"/ Enter", "text 78 "},  // mark 90 is on the last page
      {"S-F3", "mark 60 "},
      {"? t Space 5 Enter", "text 59 "},
      {"F3", "text 58 "},
      {"? k Space 3 Enter", "mark 30 "},
  };
  for (const Step& step : steps) {
    send(step.keys);
    ASSERT_TRUE(wait_for("\u2502" + step.top)) << step.keys << ": " << screen();
    EXPECT_EQ(row(1).find("\u2502" + step.top), 0u) << step.keys << ": " << screen();
  }
  std::string attributes = tmux_->screen_with_attributes();
  EXPECT_NE(attributes.find("\033[7mk 3\033[0m"), std::string::npos) << attributes;
  send("/ n o w h e r e Enter");
  ASSERT_TRUE(wait_for("Not found: nowhere")) << screen();
  EXPECT_EQ(row(1).find("\u2502mark 30 "), 0u) << screen();
  send("Down");  // the message goes, the bottom border comes back
  ASSERT_TRUE(wait_for("\u2502text 31 ")) << screen();
  EXPECT_EQ(screen().find("Not found"), std::string::npos) << screen();
  send("/ x Escape");                                           // abandoned: nothing moves
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Esc on its own
  send("j");
  ASSERT_TRUE(wait_for("\u2502text 32 ")) << screen();
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
}

// A resize lays the window out again at the new size, frame, scroll bar and EXIT included,
// from the same top line; paging then goes by the new window's height.
TEST_F(PagerInputTest, AResizeLaysTheWindowOutAgain) {
  start("big.txt two.txt");
  ASSERT_TRUE(wait_for("line 23 ")) << screen();
  send("-N 10 Down");
  ASSERT_TRUE(wait_for("\u2502line 11 ")) << screen();
  struct Size {
    int columns, rows;
    const char* after_page;  // the top line after PgDn
  } sizes[] = {{50, 12, "line 20 "}, {100, 30, "line 47 "}, {80, 25, "line 69 "}};
  for (const Size& size : sizes) {
    tmux_->resize(size.columns, size.rows);
    std::string bottom_right = std::string(size.columns - 2, ' ');
    EXPECT_TRUE(eventually([&] {
      std::string top = row(0), bottom = row(size.rows - 1);
      return top.find("NEXT  EXIT") != std::string::npos && bottom.find("\u2514") == 0 &&
             bottom.find("\u2518") != std::string::npos && row(size.rows).empty();
    })) << size.columns
        << "x" << size.rows << ": " << screen();
    EXPECT_NE(row(1).find("\u2191\u2502"), std::string::npos) << screen();  // the bar's arrows
    EXPECT_NE(row(size.rows - 2).find("\u2193\u2502"), std::string::npos) << screen();
    send("PageDown");
    ASSERT_TRUE(wait_for("\u2502" + std::string(size.after_page))) << screen();
    EXPECT_EQ(row(1).find("\u2502" + std::string(size.after_page)), 0u) << screen();
  }
  send("q");
  EXPECT_EQ(wait_exit(), "0\n");
}

TEST_F(PagerTest, ATerminalThatCannotAddressTheCursorIsAStartUpFailure) {
  tmux_->start("cd " + directory_ + "; TERM=dumb " + TEXTPAGER + " one.txt 2> why.txt");
  EXPECT_EQ(wait_exit(), "1\n");
  EXPECT_EQ(read_file(directory_ + "/why.txt"),
            "cannot use the terminal: TERM=dumb cannot address the cursor\n");
}

TEST_F(PagerTest, AHangUpEndsTheRunEvenWithSigHupIgnored) {
  tmux_->start("sleep 600");
  std::string pid_file = directory_ + "/pid";
  std::string window =
      tmux_->start_window("cd " + directory_ + "; nohup sh -c 'echo \\$\\$ > pid; exec " +
                          TEXTPAGER + " one.txt' 2>/dev/null; sleep 600");
  ASSERT_TRUE(eventually([&] { return process_alive(pid_file); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // shown and waiting
  tmux_->kill_window(window);
  EXPECT_TRUE(eventually([&] { return !process_alive(pid_file); }));
}

class PagerJobControlTest : public PagerTest {
 protected:
  void SetUp() override {
    PagerTest::SetUp();
    if (IsSkipped()) return;
    tmux_->start_shell();
    ASSERT_TRUE(wait_for("$")) << screen();
    send("'cd " + directory_ + "' Enter");
  }
  // Mouse reporting, keypad mode and the alternate screen, as tmux sees them.
  std::string modes() { return tmux_->format("#{mouse_any_flag}#{keypad_flag}#{alternate_on}"); }
  // The status of the last job, as the shell reports it.
  std::string status() {
    send("'s=$?; clear; echo rc=$s' Enter");
    std::smatch match = tmux_->wait_for("rc=(\\d+)");
    return match.size() > 1 ? match[1].str() : "";
  }
  bool pager_gone() {
    return eventually([&] { return screen().find("first") == std::string::npos; });
  }
};

TEST_F(PagerJobControlTest, SuspendGivesTheTerminalBackAndContinueRepaints) {
  send("'" + std::string(TEXTPAGER) + " one.txt' Enter");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  EXPECT_EQ(modes(), "111");
  send("C-z");
  ASSERT_TRUE(wait_for("Stopped")) << screen();
  EXPECT_EQ(modes(), "000");
  send("'clear; fg' Enter");
  ASSERT_TRUE(wait_for("first 1 ")) << screen();
  EXPECT_EQ(modes(), "111");
  send("Down");
  ASSERT_TRUE(wait_for("first 2 ")) << screen();
  // a stop signal from elsewhere does the same, even with a button held
  send("-H 1b 5b 3c 30 3b 31 30 3b 35 4d");
  std::string pid = tmux_->format("#{pane_pid}");
  std::string child = vantrel::testing::run("pgrep -P " + pid + " textpager");
  ASSERT_FALSE(child.empty());
  kill(std::stoi(child), SIGTSTP);
  ASSERT_TRUE(wait_for("Stopped")) << screen();
  EXPECT_EQ(modes(), "000");
  send("'clear; fg' Enter");
  ASSERT_TRUE(wait_for("first 2 ")) << screen();
  send("-H 1b 5b 3c 30 3b 31 30 3b 35 6d");
  send("E");
  ASSERT_TRUE(pager_gone()) << screen();
  EXPECT_EQ(status(), "0");
  EXPECT_EQ(modes(), "000");
}

// Ctrl-Z in the middle of quitting: the terminal is given back whole, nothing crashes.
TEST_F(PagerJobControlTest, SuspendWhileQuittingNeverCrashes) {
  for (int round = 0; round < 15; ++round) {
    send("'clear; " + std::string(TEXTPAGER) + " one.txt' Enter");
    ASSERT_TRUE(wait_for("first 1 ")) << screen();
    send("E C-z C-z C-z C-z C-z C-z C-z C-z");
    ASSERT_TRUE(pager_gone()) << screen();
    // Each Ctrl-Z that came before the end stops the pager once: continue it until it ends.
    std::string code = status();
    for (int stops = 0; code == "148" && stops < 20; ++stops) {
      const std::string marker = "done" + std::to_string(stops) + "=";
      send("'fg >/dev/null; echo " + marker + "$?' Enter");
      std::smatch match = tmux_->wait_for(marker + "(\\d+)");
      ASSERT_GT(match.size(), 1u) << screen();
      code = match[1].str();
      // Under load the shell can report the job's end by itself before fg; a job that ended
      // by a signal or a sanitizer report would have been announced on the screen.
      const std::string shown = screen();
      if (code == "1" && shown.find("no such job") != std::string::npos &&
          shown.find("Exit") == std::string::npos && shown.find("fault") == std::string::npos &&
          shown.find("Abort") == std::string::npos)
        code = "0";
    }
    EXPECT_EQ(code, "0") << "round " << round << ": " << screen();
    EXPECT_EQ(modes(), "000") << "round " << round;
  }
}

}  // namespace
