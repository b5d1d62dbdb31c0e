// picklist in tmux (80 x 25): choosing by key, hot key (shared ones cycle), search and
// mouse; marks with Space, hot keys and F2, and Esc putting them back; a column edit with
// Tab, Enter, typing, Up and Down, by keys and by a double click, the cursor shown while
// a cell is edited; standard input as the list; CR LF and NUL-separated lines; the layout
// after the terminal changes its size; the output, the status and the terminal modes given
// back each time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using vantrel::testing::have_tmux;
using vantrel::testing::read_file;
using vantrel::testing::Tmux;

const char* const FRUIT = "apple\nBanana split\ncherry Pie\nDate\n";
const char* const TABLE =
    "Name      Qty  Note\n"
    "apple     3    red\n"
    "pear      10   green one\n";

class PicklistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    open_session();
  }
  void open_session() {
    tmux_ = std::make_unique<Tmux>();
    dir_ = tmux_->directory();
    std::ofstream(dir_ + "/fruit.txt", std::ios::binary) << FRUIT;
    std::ofstream(dir_ + "/table.txt", std::ios::binary) << TABLE;
    std::ofstream(dir_ + "/piped.txt", std::ios::binary) << "one\nTwo\n";
    std::ofstream(dir_ + "/shared.txt", std::ios::binary)
        << "Banana\ncherry\nBerry\nblue Bell\nDate\n";
    std::ofstream(dir_ + "/dos.txt", std::ios::binary) << "one\r\nTwo\r\nthree\n";
    std::ofstream(dir_ + "/zeros.txt", std::ios::binary)
        << std::string("one\0Two\nlines\0three", 19);
    std::ofstream(dir_ + "/long.txt", std::ios::binary)
        << "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\n";
    // Not in code page 437: the snowman; in it: the e with acute accent.
    std::ofstream(dir_ + "/utf8.txt", std::ios::binary)
        << "Caf\xC3\xA9  \xE2\x98\x83  one\nTea   x    two\n";
  }

  // Runs picklist in the test's directory: output and errors into files.
  void start(const std::string& arguments, const std::string& before = "",
             const std::string& output = "out.txt") {
    tmux_->start("cd " + dir_ + "; " + before + "LC_ALL=C.UTF-8 " + PICKLIST + " " + arguments +
                 " > " + output + " 2> err.txt");
  }
  bool wait_for(const std::string& text) { return tmux_->wait_for_text(text); }
  void send(const std::string& keys) { tmux_->send(keys); }
  std::string output() { return read_file(dir_ + "/out.txt"); }

  // The 0-based screen column and row where text shows (-1, -1 when it does not).
  std::pair<int, int> find(const std::string& text) {
    std::istringstream lines(tmux_->screen());
    std::string line;
    for (int row = 0; std::getline(lines, line); ++row) {
      std::size_t at = line.find(text);
      if (at == std::string::npos) continue;
      int column = 0;
      for (std::size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
      return {column, row};
    }
    return {-1, -1};
  }
  // A left click (press and release) at a 0-based screen position, as an SGR mouse report.
  void click(std::pair<int, int> at) {
    const std::string report = std::to_string(at.first + 1) + ";" + std::to_string(at.second + 1);
    std::string hex;
    char byte[4];
    for (char c : report) {
      std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
      hex += byte;
    }
    send("-H 1b 5b 3c 30 3b" + hex + " 4d");
    send("-H 1b 5b 3c 30 3b" + hex + " 6d");
  }
  // Ends the run and checks status, output and the terminal given back.
  void expect_end(const std::string& status, const std::string& expected) {
    EXPECT_EQ(tmux_->wait_exit(), status + "\n");
    EXPECT_EQ(output(), expected);
    EXPECT_EQ(tmux_->modes_after(), tmux_->modes_before());
  }

  std::unique_ptr<Tmux> tmux_;
  std::string dir_;
};

// Keys from the terminal, then the status and what was printed.
struct KeyCase {
  const char* name;
  const char* arguments;
  std::vector<std::string> keys;
  const char* status;
  std::string output;
  const char* shows = "apple";  // on the screen once the list is up
};

TEST_F(PicklistTest, KeysChooseMarkAndCancel) {
  const KeyCase cases[] = {
      {"Enter chooses", "fruit.txt", {"Down", "Enter"}, "0", "Banana split\n"},
      {"End then Enter", "fruit.txt", {"End", "Enter"}, "0", "Date\n"},
      {"Esc cancels", "fruit.txt", {"Down", "Escape"}, "1", ""},
      {"hot key, folded", "fruit.txt", {"p"}, "0", "cherry Pie\n"},
      {"hot key of the current line", "fruit.txt", {"Down", "B"}, "0", "Banana split\n"},
      {"marks in order",
       "-m fruit.txt",
       {"Down", "Down", "Space", "Up", "Up", "Space", "Enter"},
       "0",
       "apple\ncherry Pie\n"},
      {"hot keys toggle", "-m fruit.txt", {"d", "b", "d", "Enter"}, "0", "Banana split\n"},
      {"F2 marks all",
       "-m fruit.txt",
       {"F2", "Down", "Space", "Enter"},
       "0",
       "apple\ncherry Pie\nDate\n"},
      {"F2 twice unmarks all", "-m fruit.txt", {"F2", "F2", "Enter"}, "0", ""},
      {"Esc restores and cancels", "-m fruit.txt", {"Space", "F2", "Escape"}, "1", ""},
      {"bytes kept", "utf8.txt", {"Enter"}, "0", "Caf\xC3\xA9  \xE2\x98\x83  one\n", "Tea"},
      {"the CR of CR LF kept", "dos.txt", {"Down", "Enter"}, "0", "Two\r\n", "three"},
      {"a CR LF line chosen by its hot key", "dos.txt", {"t"}, "0", "Two\r\n", "three"},
      {"-0: NUL-separated in and out",
       "-0 zeros.txt",
       {"Down", "Enter"},
       "0",
       std::string("Two\nlines\0", 10),
       "three"},
      {"--null with marks",
       "-m --null zeros.txt",
       {"Space", "End", "Space", "Enter"},
       "0",
       std::string("one\0three\0", 10),
       "three"},
      {"a shared hot key moves, Enter chooses",
       "shared.txt",
       {"b", "Enter"},
       "0",
       "Berry\n",
       "Date"},
      {"a shared hot key goes round",
       "shared.txt",
       {"b", "b", "b", "b", "Enter"},
       "0",
       "Berry\n",
       "Date"},
      {"a hot key of its own still chooses", "shared.txt", {"b", "d"}, "0", "Date\n", "Date"},
      {"with marks a shared hot key only moves",
       "-m shared.txt",
       {"b", "b", "Space", "Enter"},
       "0",
       "blue Bell\n",
       "Date"},
      {"search, then the next match",
       "shared.txt",
       {"/", "e", "r", "r", "Enter", "/", "Enter", "Enter"},
       "0",
       "Berry\n",
       "Date"},
      {"search ignores case, goes round",
       "shared.txt",
       {"End", "/", "A", "N", "A", "Enter", "Enter"},
       "0",
       "Banana\n",
       "Date"},
      {"cell edits, Up and Down",
       "-c 10,5,255 table.txt",
       {"Down", "Tab", "Enter", "7", "Down", "8", "Up", "Right", "5", "Enter", "F10"},
       "0",
       "Name      Qty  Note\napple     75   red\npear      80   green one\n"},
      {"Shift-Tab, the last column",
       "-c 10,5,255 table.txt",
       {"Tab", "Tab", "BTab", "Tab", "Down", "Down", "Enter", "G", "Enter", "F10"},
       "0",
       "Name      Qty  Note\napple     3    red\npear      10   Green one\n"},
      {"typing past a short line",
       "-c 10,5,255 table.txt",
       {"Down", "Tab", "Tab", "Enter", "End", "Space", "a", "p", "p", "l", "e", "Enter", "F10"},
       "0",
       "Name      Qty  Note\napple     3    red apple\npear      10   green one\n"},
      {"Esc in a cell puts it back",
       "-c 10,5,255 table.txt",
       {"Enter", "X", "Escape", "F10"},
       "0",
       TABLE},
      {"Esc cancels the table",
       "-c 10,5,255 table.txt",
       {"Enter", "X", "Enter", "Escape"},
       "1",
       ""},
      // Keys in one read: a refused key (x is no hot key) keeps what follows it.
      {"x, three Downs and Enter", "fruit.txt", {"x Down Down Down Enter"}, "0", "Date\n"},
      {"x and Enter pasted", "fruit.txt", {"-H 78 0d"}, "0", "apple\n"},
      {"Ctrl-C", "fruit.txt", {"Down", "C-c"}, "130", ""},
      {"Ctrl-C with marks", "-m fruit.txt", {"Space", "C-c"}, "130", ""},
      {"Ctrl-C in a cell", "-c 10,5,255 table.txt", {"Enter", "X", "C-c"}, "130", ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    open_session();
    start(c.arguments);
    ASSERT_TRUE(wait_for(c.shows)) << tmux_->screen();
    for (const std::string& key : c.keys) send(key);
    expect_end(c.status, c.output);
  }
}

TEST_F(PicklistTest, TitleFrameAndMarksShown) {
  start("-m -t Fruits fruit.txt");
  ASSERT_TRUE(wait_for("Fruits")) << tmux_->screen();
  auto title = find("Fruits");
  auto first = find("apple");
  EXPECT_EQ(title.second + 1, first.second);  // the title is in the top border
  send("Space");
  ASSERT_TRUE(wait_for("* apple")) << tmux_->screen();
  send("Escape");
  expect_end("1", "");
}

TEST_F(PicklistTest, DoubleClickChooses) {
  start("fruit.txt");
  ASSERT_TRUE(wait_for("cherry")) << tmux_->screen();
  click(find("apple"));   // the current line: one click does nothing
  click(find("cherry"));  // another line: the first click makes it current
  usleep(1700000);
  click(find("cherry"));  // too slow for a double click
  usleep(300000);
  EXPECT_EQ(read_file(dir_ + "/rc"), "");
  EXPECT_EQ(output(), "");
  click(find("cherry"));  // the second quick click
  expect_end("0", "cherry Pie\n");
}

TEST_F(PicklistTest, ClickTogglesAMark) {
  start("-m fruit.txt");
  ASSERT_TRUE(wait_for("Date")) << tmux_->screen();
  click(find("Date"));
  ASSERT_TRUE(wait_for("* Date")) << tmux_->screen();
  send("Enter");
  expect_end("0", "Date\n");
}

TEST_F(PicklistTest, HeaderStarFollowsTheColumn) {
  start("-c 10,5,255 -t Stock table.txt");
  ASSERT_TRUE(wait_for("Stock")) << tmux_->screen();
  // The last-but-one position of the current column, above the table.
  EXPECT_EQ(find("*").first - find("Name").first, 8);
  EXPECT_EQ(find("*").second + 1, find("Name").second);
  send("Tab");
  send("Down");
  ASSERT_TRUE(wait_for("apple")) << tmux_->screen();
  for (int i = 0; i < 100 && find("*").first - find("Name").first != 13; ++i) usleep(20000);
  EXPECT_EQ(find("*").first - find("Name").first, 13);
  send("Tab");
  for (int i = 0; i < 100 && find("*").first - find("Name").first == 13; ++i) usleep(20000);
  // A column to the end reaches to the window's edge: its mark is on the header's last
  // character, left of the scroll bar and the border.
  EXPECT_EQ(find("*").first, find("Name").first + 76);
  send("Escape");
  expect_end("1", "");
}

TEST_F(PicklistTest, ColumnEditByDoubleClickAndCancel) {
  start("-c 6,5,255 utf8.txt");
  ASSERT_TRUE(wait_for("Tea")) << tmux_->screen();
  auto note = find("two");
  click(note);
  click(note);  // a double click edits the cell under the mouse
  send("T");
  send("Enter");
  send("F10");
  // The changed cell is written anew; the rest of the line keeps its bytes.
  expect_end("0", "Caf\xC3\xA9  \xE2\x98\x83  one\nTea   x    Two\n");

  open_session();
  start("-c 6,5,255 utf8.txt");
  ASSERT_TRUE(wait_for("Tea")) << tmux_->screen();
  send("Enter");
  send("X");
  send("Enter");
  send("Escape");  // Esc ends without printing
  expect_end("1", "");
}

TEST_F(PicklistTest, EscLeavesTheSearch) {
  start("shared.txt");
  ASSERT_TRUE(wait_for("Date")) << tmux_->screen();
  send("/");
  send("D");
  send("a");
  ASSERT_TRUE(wait_for("/Da")) << tmux_->screen();
  send("Escape");
  for (int i = 0; i < 250 && find("/Da").first >= 0; ++i) usleep(20000);
  EXPECT_EQ(find("/Da").first, -1) << tmux_->screen();  // the prompt is gone
  send("Enter");
  expect_end("0", "Banana\n");
}

TEST_F(PicklistTest, CursorShownWhileACellIsEdited) {
  start("-c 10,5,255 table.txt");
  ASSERT_TRUE(wait_for("pear")) << tmux_->screen();
  auto cursor_flag = [&](const std::string& expected) {
    for (int i = 0; i < 250 && tmux_->format("#{cursor_flag}") != expected; ++i) usleep(20000);
    return tmux_->format("#{cursor_flag}");
  };
  EXPECT_EQ(cursor_flag("0"), "0");  // moving through the table
  send("Down");
  send("Enter");
  send("x");
  ASSERT_TRUE(wait_for("xpple")) << tmux_->screen();
  EXPECT_EQ(cursor_flag("1"), "1");  // in the cell, where the typing goes
  EXPECT_EQ(tmux_->format("#{cursor_x}"), std::to_string(find("xpple").first + 1));
  send("Enter");
  EXPECT_EQ(cursor_flag("0"), "0");  // hidden again after the edit
  send("F10");
  expect_end("0", "Name      Qty  Note\nxpple     3    red\npear      10   green one\n");
}

// After each size change the window is laid out again: centred, inside the terminal, the
// current line still current and in sight.
TEST_F(PicklistTest, LaidOutAgainOnResize) {
  struct Size {
    int columns, rows;
  } sizes[] = {{30, 6}, {20, 4}, {100, 30}, {40, 8}};
  start("-t Numbers long.txt");
  ASSERT_TRUE(wait_for("line 10")) << tmux_->screen();
  for (int i = 0; i < 7; ++i) send("Down");  // line 8
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    tmux_->resize(size.columns, size.rows);
    // Centred: as much room left as right, and above as below (within one cell), by the
    // top left and the bottom right corner of the frame.
    auto centred = [&] {
      auto top = find("\xE2\x94\x8C");
      auto bottom = find("\xE2\x94\x98");
      return top.first >= 0 && bottom.first >= 0 &&
             std::abs(top.first - (size.columns - 1 - bottom.first)) <= 1 &&
             std::abs(top.second - (size.rows - 1 - bottom.second)) <= 1;
    };
    for (int i = 0; i < 250 && !centred(); ++i) usleep(20000);
    EXPECT_TRUE(centred()) << tmux_->screen();
    EXPECT_NE(find("line 8").second, -1) << tmux_->screen();
  }
  send("Enter");
  expect_end("0", "line 8\n");
}

// A size change in the middle of a cell edit: the edit goes on in the new layout where
// the cursor was.
TEST_F(PicklistTest, ResizeWhileACellIsEdited) {
  start("-c 10,5,255 table.txt");
  ASSERT_TRUE(wait_for("pear")) << tmux_->screen();
  send("Down");
  send("Enter");
  send("x");
  send("y");
  ASSERT_TRUE(wait_for("xyple")) << tmux_->screen();
  tmux_->resize(40, 10);
  auto fits = [&] {
    const int right = find("\xE2\x94\x98").first;  // the bottom right corner
    return right >= 0 && right < 40;
  };
  for (int i = 0; i < 250 && !fits(); ++i) usleep(20000);
  ASSERT_TRUE(fits()) << tmux_->screen();
  // Still in the cell, the cursor after what was typed.
  EXPECT_EQ(tmux_->format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux_->format("#{cursor_x}"), std::to_string(find("xyple").first + 2));
  send("z");
  send("Enter");
  send("F10");
  expect_end("0", "Name      Qty  Note\nxyzle     3    red\npear      10   green one\n");
}

TEST_F(PicklistTest, ListFromStandardInput) {
  start("-t Input", "cat piped.txt | ");
  ASSERT_TRUE(wait_for("Two")) << tmux_->screen();
  send("t");
  expect_end("0", "Two\n");
}

TEST_F(PicklistTest, UnreadableFileUsageAndWriteError) {
  start("missing.txt");
  expect_end("2", "");
  EXPECT_NE(read_file(dir_ + "/err.txt").find("picklist: missing.txt: "), std::string::npos);
  open_session();
  start("-c x fruit.txt");
  expect_end("2", "");
  EXPECT_NE(
      read_file(dir_ + "/err.txt").find("usage: picklist [-m] [-0] [-t title] [-c widths] [file]"),
      std::string::npos);
  open_session();
  start("fruit.txt", "", "/dev/full");
  ASSERT_TRUE(wait_for("apple")) << tmux_->screen();
  send("Enter");
  EXPECT_EQ(tmux_->wait_exit(), "1\n");
  EXPECT_EQ(read_file(dir_ + "/err.txt"), "picklist: write error\n");
}

// Without tmux: the answers that need no screen, and no terminal at all.
TEST(PicklistCommand, HelpVersionAndNoTerminal) {
  using vantrel::testing::run;
  const std::string program = PICKLIST;
  const std::string help = run(program + " --help; echo $?");
  EXPECT_EQ(help.rfind("picklist - pick lines from a list in the terminal and print them\n"
                       "usage: picklist [-m] [-0] [-t title] [-c widths] [file]\n",
                       0),
            0u)
      << help;
  EXPECT_EQ(help.substr(help.size() - 19), "See man picklist\n0\n");
  EXPECT_EQ(run(program + " --version; echo $?"),
            "picklist (Vantrel for Linux) " VANTREL_VERSION "\n0\n");
  if (system("command -v setsid >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setsid";
  EXPECT_EQ(run("printf 'a\\n' | setsid " + program + " 2>&1; echo $?"),
            "cannot use the terminal: there is no terminal (/dev/tty)\n"
            "picklist: cannot open the terminal\n2\n");
}

}  // namespace
