// End-to-end tests on a real terminal: the key probe runs in tmux (80 x 25, TERM as tmux
// sets it), keys and raw mouse reports are sent with send-keys and the codes read back
// from the pane; the terminal modes must be the same before and after the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tmux_session.h"

namespace {

using vantrel::testing::have_tmux;
using vantrel::testing::read_file;
using vantrel::testing::run;
using vantrel::testing::Tmux;

struct KeyCase {
  const char* keys;  // as send-keys takes them
  int code;
};

// Each test gets its own fixture and so a freshly started probe, whose event numbers begin again
// at 1. The tests read what the probe prints on the pane and do not link against it.
class KeyProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    // The banner has to be on the pane before a test sends keys, since keys typed earlier could
    // reach the pane before the probe reads them. A failed assertion here keeps the test body from
    // running.
    tmux_.start(KEY_PROBE);
    ASSERT_TRUE(tmux_.wait_for("VANTREL KEY PROBE  PID=(\\d+)").size() > 0) << tmux_.screen();
  }

  long sequence() {
    std::smatch match = tmux_.wait_for("#(\\d+) CODE=");
    return match.size() > 1 ? std::stol(match[1]) : 0;
  }

  // Sends keys and returns the code the probe shows for them.
  int code_for(const std::string& keys) {
    // The probe numbers its events, and the number keeps an older code from being taken as the
    // answer. With "#4 CODE=16 " on the pane, only "#5 CODE=" counts as the reply; with no event
    // shown yet, the wait is for #1.
    std::string text = tmux_.screen();
    std::smatch match;
    long next = 1;
    if (std::regex_search(text, match, std::regex("#(\\d+) CODE="))) next = std::stol(match[1]) + 1;
    tmux_.send(keys);
    match = tmux_.wait_for("#" + std::to_string(next) + " CODE=(\\d+) ");
    // A wait that finds nothing gives -1, which no expected code equals, so a key that was
    // swallowed shows up as a mismatch.
    return match.size() > 1 ? std::stoi(match[1]) : -1;
  }

  Tmux tmux_;
};

TEST_F(KeyProbeTest, EveryKeyOfTheBuiltInTable) {
  // Function keys give small codes, while a plain character sits in the high byte over a zero low
  // byte: 'a' is 0x61 and gives 0x6100. Some keys share a code, such as S-F7 and C-PPage with 192,
  // so a code does not always name one key. S-F1 stands for a key with no binding and gives 0.
  const KeyCase cases[] = {
      {"Left", 4},      {"Right", 5},     {"Up", 6},        {"Down", 7},      {"Home", 15},
      {"End", 8},       {"PPage", 12},    {"NPage", 11},    {"IC", 9},        {"DC", 10},
      {"F1", 16},       {"F2", 17},       {"F3", 18},       {"F4", 19},       {"F5", 20},
      {"F6", 21},       {"F7", 22},       {"F8", 23},       {"F9", 24},       {"F10", 25},
      {"F11", 26},      {"F12", 27},      {"S-F3", 198},    {"S-F6", 199},    {"S-F7", 192},
      {"S-F8", 193},    {"BTab", 237},    {"C-Left", 196},  {"C-Right", 197}, {"C-Home", 194},
      {"C-End", 195},   {"C-PPage", 192}, {"C-NPage", 193}, {"C-s", 239},     {"C-l", 240},
      {"C-r", 241},     {"C-u", 242},     {"C-d", 243},     {"Enter", 1},     {"BSpace", 3},
      {"Tab", 13},      {"a", 0x6100},    {"Z", 0x5A00},    {"5", 0x3500},    {"'#'", 0x2300},
      {"M-a", 201},     {"M-z", 226},     {"M-1", 227},     {"M-9", 235},     {"M-0", 236},
      {"KPEnter", 200}, {"C-IC", 188},    {"C-DC", 189},    {"M-Left", 190},  {"M-Right", 191},
      {"S-F1", 0},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(code_for(c.keys), c.code) << c.keys;
  // The table holds both ends of the Alt letters, and the loop fills in b to y: M-m must give 201
  // + 12 = 213.
  for (char letter = 'b'; letter < 'z'; ++letter)
    EXPECT_EQ(code_for(std::string("M-") + letter), 201 + letter - 'a') << letter;
  // Alt digits run from 1, so M-5 gives 227 + 4 = 231; M-0 comes after M-9 with 236 and is in the
  // table.
  for (char digit = '2'; digit < '9'; ++digit)
    EXPECT_EQ(code_for(std::string("M-") + digit), 227 + digit - '1') << digit;
}

// The key words of the keys the built-in table leaves unbound, as the probe shows them, under
// the pane's own description and under xterm's (whose Home and End strings tmux does not send).
TEST(KeyProbeWords, ModifiedAndKeypadKeysUnderTwoDescriptions) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* keys;
    const char* word;
  };
  // The keypad characters have their ASCII code in the low byte and zero in the high byte: '5' is
  // 0x35, so KP5 shows 0035.
  const Case cases[] = {
      {"C-Up", "8DE0"},    {"C-Down", "91E0"},   {"S-Up", "48E0"},    {"S-Home", "47E0"},
      {"S-NPage", "51E0"}, {"M-Up", "9800"},     {"M-Down", "A000"},  {"M-Home", "9700"},
      {"M-End", "9F00"},   {"M-PPage", "9900"},  {"M-NPage", "A100"}, {"M-IC", "A200"},
      {"M-DC", "A300"},    {"C-F1", "5E00"},     {"C-F10", "6700"},   {"C-F11", "8900"},
      {"C-F12", "8A00"},   {"M-F1", "6800"},     {"M-F10", "7100"},   {"M-F11", "8B00"},
      {"M-F12", "8C00"},   {"S-F1", "5400"},     {"S-F12", "8800"},   {"M--", "8200"},
      {"M-=", "8300"},     {"M-BSpace", "0E00"}, {"M-Enter", "1C00"}, {"C-@", "0300"},
      {"KP5", "0035"},     {"KP/", "002F"},      {"KP*", "002A"},     {"KP-", "002D"},
      {"KP+", "002B"},     {"KP.", "002E"},      {"Home", "47E0"},    {"End", "4FE0"},
  };
  for (const char* term : {"", "TERM=xterm-256color "}) {
    Tmux tmux;
    tmux.start(std::string(term) + KEY_PROBE);
    ASSERT_GT(tmux.wait_for("VANTREL KEY PROBE").size(), 0u) << tmux.screen();
    // Restarts with each new probe. Every key has to add exactly one event, or the numbers awaited
    // for the later keys no longer fit.
    long sequence = 0;
    for (const Case& c : cases) {
      tmux.send(c.keys);
      std::smatch match = tmux.wait_for("#" + std::to_string(++sequence) + " CODE=");
      // A missing event ends the test because the count would be off from here on; a wrong word is
      // only recorded and the next key is still tried.
      ASSERT_GT(match.size(), 0u) << term << c.keys << "\n" << tmux.screen();
      EXPECT_GT(tmux.wait_for(std::string("KEY=") + c.word + " ").size(), 0u)
          << term << c.keys << "\n"
          << tmux.screen();
    }
  }
}

TEST_F(KeyProbeTest, MouseReportsBecomeMouseEvents) {
  // The bytes spell ESC [ < 0 ; 11 ; 6 M, an SGR mouse report: button, column, row, then M for a
  // press or m for a release. Reports count from 1 and the probe from 0, hence AT=10,5 below.
  tmux_.send("-H 1b 5b 3c 30 3b 31 31 3b 36 4d");  // left press at column 11, row 6
  EXPECT_GT(tmux_.wait_for("CODE=251 ").size(), 0u) << tmux_.screen();
  EXPECT_GT(tmux_.wait_for("AT=10,5").size(), 0u) << tmux_.screen();
  // No further report has been sent at this point, so the repeats must come from the button
  // staying down.
  EXPECT_GT(tmux_.wait_for("CODE=249 ").size(), 0u) << tmux_.screen();  // held: repeats
  tmux_.send("-H 1b 5b 3c 33 32 3b 31 33 3b 36 4d");                    // drag to column 13
  EXPECT_GT(tmux_.wait_for("HIST.* 250").size(), 0u) << tmux_.screen();
  tmux_.send("-H 1b 5b 3c 30 3b 31 33 3b 36 6d");  // release
  EXPECT_GT(tmux_.wait_for("CODE=254 ").size(), 0u) << tmux_.screen();
  // The press comes first, then at least one repeat, then repeats and drags in any order, and the
  // release last; "251 249x3 250 249 254" would match.
  EXPECT_GT(tmux_.wait_for("HIST 251 249(x\\d+)?( 250| 249(x\\d+)?)* 254\\b").size(), 0u)
      << tmux_.screen();
  tmux_.send("-H 1b 5b 3c 32 3b 33 3b 34 4d");  // right press
  EXPECT_GT(tmux_.wait_for("CODE=252 ").size(), 0u) << tmux_.screen();
  tmux_.send("-H 1b 5b 3c 32 3b 33 3b 34 6d");
  EXPECT_GT(tmux_.wait_for("CODE=254 ").size(), 0u) << tmux_.screen();
}

TEST_F(KeyProbeTest, ResizeRepaints) {
  EXPECT_EQ(code_for("a"), 0x6100);
  tmux_.resize(20, 10);
  // 0x6100 is 24832 in decimal. The text up to "HEX=61" is exactly 20 characters, so the narrow
  // pane cuts it there, and the number is still #1 because a resize is not counted as a key.
  EXPECT_GT(tmux_.wait_for("#1 CODE=24832 HEX=61\n").size(), 0u) << tmux_.screen();
  tmux_.resize(80, 25);
  EXPECT_GT(tmux_.wait_for("#1 CODE=24832 HEX=6100\n").size(), 0u) << tmux_.screen();
  EXPECT_GT(tmux_.wait_for("MOUSE=55").size(), 0u) << tmux_.screen();
}

TEST_F(KeyProbeTest, TerminalIsGivenBackAtTheEnd) {
  // One Esc is only reported; the second, sent below, ends the probe.
  EXPECT_EQ(code_for("Escape"), 2);
  tmux_.send("Escape");
  EXPECT_EQ(tmux_.wait_exit(), "0\n");
  EXPECT_EQ(tmux_.modes_after(), tmux_.modes_before());
  EXPECT_EQ(tmux_.screen().find("VANTREL"), std::string::npos);  // the alternate screen is gone
}

TEST_F(KeyProbeTest, TerminalIsGivenBackOnSigterm) {
  std::smatch match = tmux_.wait_for("PID=(\\d+)");
  // Checked before the conversion, as std::stoi throws on the empty text of a failed match.
  ASSERT_GT(match.size(), 1u);
  ASSERT_EQ(kill(std::stoi(match[1]), SIGTERM), 0);
  // The shell convention for an end by signal: SIGTERM is 15, so the status is 143.
  EXPECT_EQ(tmux_.wait_exit(), std::to_string(128 + SIGTERM) + "\n");
  EXPECT_EQ(tmux_.modes_after(), tmux_.modes_before());
  EXPECT_EQ(tmux_.screen().find("VANTREL"), std::string::npos);
}

TEST(TerminalView, ShowsAFramedPageAndScrolls) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  char pattern[] = "/tmp/vantrel-view-XXXXXX";
  // mkstemp writes the final name into pattern, which the command line and unlink then use.
  int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  tmux.start(std::string(TERMINAL_VIEW) + " " + pattern);
  EXPECT_GT(tmux.wait_for("line 23 ").size(), 0u) << tmux.screen();
  tmux.send("Down");
  EXPECT_GT(tmux.wait_for("line 24 ").size(), 0u) << tmux.screen();
  std::string screen = tmux.screen();
  EXPECT_EQ(screen.find("line 1 "), std::string::npos);
  tmux.send("Escape Escape");
  EXPECT_EQ(tmux.wait_exit(), "0\n");
  unlink(pattern);
}

}  // namespace
