// Browse window on the scripted terminal: opening and its refusals, the viewer and the
// pick list driven by keys, scroll bars, the callback and mouse clicks.
#include "components/browse_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "message_fixture.h"
#include "platform/clock.h"
#include "platform/key_words.h"
#include "platform/mouse.h"
#include "runtime/key_table.h"
#include "support/allocation_failures.h"

namespace vantrel {
namespace {

class BrowseTest : public MessageTest {
 protected:
  void TearDown() override {
    // Closes the window before the base class takes the screen down. It also comes after refused
    // openings and after tests that have closed the window themselves, so browse_close has to cope
    // with both.
    browse_close(&browse_);
    MessageTest::TearDown();
  }
  // A window at column 2, row 3 over `count` items "line N".
  void make(int count, int width = 20, int height = 5, std::uint16_t options = 0) {
    window_ = &add(2, 3, width, height, " ");
    window_->field.element_size = window_->field.occurrences = 1;
    window_->field.level = 0x7E;
    for (int i = 0; i < count; ++i) texts_.push_back("line " + std::to_string(i));
    // Pointers are taken in a second loop, once no more texts are added: a growing vector moves
    // its strings, and short ones move their characters with them.
    for (auto& t : texts_) pointers_.push_back(t.data());
    pointers_.push_back(nullptr);
    browse_.window = &window_->field;
    browse_.items = pointers_.data();
    browse_.item_count = static_cast<std::int16_t>(count);
    browse_.options = options;
  }
  // Opens the window on each call. A test that wants a second run either closes the window first
  // or calls browse_run directly and keeps what is open.
  int run() {
    EXPECT_EQ(browse_open(screen_, &browse_), 0);
    return browse_run(screen_, &browse_);
  }
  std::string row(int r) { return buffer_row(3 + r, 2, 20); }
  std::string pad(const std::string& s, std::size_t n = 20) {
    // `s` must not be longer than `n`: the difference is unsigned and would wrap to a huge count.
    return s + std::string(n - s.size(), ' ');
  }

  TestField* window_ = nullptr;
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  BrowseWindow browse_{};
};

TEST_F(BrowseTest, OpenRefusals) {
  make(3);
  // One thing is wrong at a time. Each is put right before the next check, so that a refusal can
  // only come from the value under test.
  window_->field.level = 0;
  EXPECT_EQ(browse_open(screen_, &browse_), BROWSE_BAD_WINDOW);
  browse_close(&browse_);
  window_->field.level = 0x7E;
  window_->field.element_size = 2;
  EXPECT_EQ(browse_open(screen_, &browse_), BROWSE_BAD_WINDOW);
  browse_close(&browse_);
  window_->field.element_size = 1;
  // Copies the eight digits without a closing null, so the mark text has no end within them.
  std::memcpy(browse_.mark_text, "12345678", 8);
  EXPECT_EQ(browse_open(screen_, &browse_), BROWSE_MARK_TOO_LONG);
}

TEST_F(BrowseTest, AllocationFailuresLeakNothing) {
  make(4, 20, 5, BROWSE_HOTKEYS | BROWSE_CHOICE);
  // Fails the allocations of browse_open one after another. The second function closes the window
  // after each attempt, since a refused opening may have allocated part of what it needs, and
  // returns true once an opening succeeds.
  const long failures =
      testing::fail_each_allocation([&] { return browse_open(screen_, &browse_); },
                                    [&](long n, int result) {
                                      browse_close(&browse_);
                                      if (result == 0) return true;
                                      EXPECT_EQ(result, BROWSE_NO_MEMORY) << n;
                                      return false;
                                    });
  // One failure for each allocation made by browse_open with these options. A change to what it
  // allocates changes this number.
  EXPECT_EQ(failures, 5);
}

TEST_F(BrowseTest, EmptyListAllocatesNothingAndBeeps) {
  make(0, 20, 5, BROWSE_CHOICE | BROWSE_SHOW_CURRENT);
  // Each refused move is a run of its own: one beep each.
  for (std::uint16_t k : {Down, PgDn, Up}) {
    terminal_.beeps.clear();
    terminal_.key(k);
    terminal_.key(Esc);
    browse_close(&browse_);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(terminal_.beeps.size(), 1u);
  }
  terminal_.ran_out = false;
  terminal_.key(Enter);
  // On an empty list Enter has nothing to choose, so it ends the run with 0.
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_FALSE(terminal_.ran_out);
  EXPECT_EQ(browse_.lengths, nullptr);
}

TEST_F(BrowseTest, ViewerScrollsAndPages) {
  make(30);
  // A viewer has no current item of its own: `current` is the top line. With 30 lines in 5 rows, a
  // page moves by 4, so one line stays in view, and the last top line is 30 - 5 = 25. A move that
  // changes nothing beeps, such as the second Up in the second case.
  struct Case {
    std::vector<std::uint16_t> keys;
    int top;
    std::size_t beeps;
  } cases[] = {
      {{Down}, 1, 0}, {{Down, Up, Up}, 0, 1}, {{PgDn}, 4, 0},      {{PgDn, PgUp}, 0, 0},
      {{End}, 25, 0}, {{End, PgDn}, 25, 1},   {{End, Home}, 0, 0}, {{Home}, 0, 1},
  };
  for (const Case& c : cases) {
    browse_close(&browse_);
    terminal_.beeps.clear();
    for (auto k : c.keys) terminal_.key(k);
    terminal_.key(Esc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(browse_.current, c.top);
    EXPECT_EQ(row(0), pad("line " + std::to_string(c.top)));
    EXPECT_EQ(terminal_.beeps.size(), c.beeps);
  }
}

TEST_F(BrowseTest, ShortViewerBeepsAndShowsFill) {
  make(2);
  terminal_.key(PgDn);
  EXPECT_EQ(run(), 0);
  // With two lines in five rows there is no later top line to go to. The value falls below zero,
  // and the page key is refused with a beep.
  EXPECT_LT(browse_.last, 0);
  EXPECT_EQ(terminal_.beeps.size(), 1u);
  EXPECT_EQ(row(1), pad("line 1"));
  EXPECT_EQ(row(2), pad(""));
}

TEST_F(BrowseTest, SidewaysScrollStopsAtLongestLine) {
  make(3);
  texts_[1] = "abcdefghijklmnopqrstuvw";  // 23 characters in a 20-wide window
  // A longer text may have moved the string's characters, so the pointer is taken again. This must
  // happen before run(), whose opening measures the lines.
  pointers_[1] = texts_[1].data();
  for (int i = 0; i < 4; ++i) terminal_.key(Right);  // the fourth beeps
  EXPECT_EQ(run(), 0);
  // 23 characters less 20 columns leave 3 steps to the right.
  EXPECT_EQ(browse_.h_offset, 3);
  EXPECT_EQ(terminal_.beeps.size(), 1u);
  EXPECT_EQ(row(1), "defghijklmnopqrstuvw");
}

TEST_F(BrowseTest, ChoiceReturnsItemNumber) {
  // Results count from 1: two Downs reach index 2 and give 3. Two pages from the top would pass
  // the end of eight items, so they stop on the last one and give 8.
  struct Case {
    std::uint16_t options;
    std::vector<std::uint16_t> keys;
    int result;
  } cases[] = {
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT, {Down, Down, Enter}, 3},
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT, {End, Enter}, 8},
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT, {PgDn, PgDn, Enter}, 8},
      {BROWSE_CHOICE, {Down, Enter}, 0},  // nothing shown as current: Enter just ends
      {BROWSE_CHOICE | BROWSE_SHOW_CURRENT | BROWSE_SIDE_EXIT, {Right}, BROWSE_RIGHT_EXIT},
  };
  make(8);
  for (const Case& c : cases) {
    browse_close(&browse_);
    browse_.options = c.options;
    for (auto k : c.keys) terminal_.key(k);
    EXPECT_EQ(run(), c.result);
  }
}

TEST_F(BrowseTest, CurrentRowDrawnInItsAttribute) {
  make(8, 20, 5, BROWSE_CHOICE | BROWSE_SHOW_CURRENT);
  browse_.attr_current = 2;
  terminal_.key(Down);
  terminal_.key(Esc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(browse_.cursor_row, 1);
  // One Down makes window row 1 current, which is screen row 4. It has the attribute set above,
  // while row 3 has gone back to the window's own.
  EXPECT_EQ(attribute_at(2, 4), attribute_byte(screen_, 2));
  EXPECT_EQ(attribute_at(2, 3), attribute_byte(screen_, 1));
}

TEST_F(BrowseTest, ScrollBarNeedsTwoCells) {
  // One row has no room for the two arrows. Opening still succeeds, but the bar is dropped: its
  // option bit is cleared and its position is -1.
  make(10, 20, 1, BROWSE_VBAR);
  ASSERT_EQ(browse_open(screen_, &browse_), 0);
  EXPECT_EQ(browse_.options & BROWSE_VBAR, 0);
  EXPECT_EQ(browse_.has_vbar, 0);
  EXPECT_EQ(browse_.vbar_x[0], -1);
  browse_close(&browse_);
  window_->field.height = 5;
  // The option is set again because the first opening cleared it.
  browse_.options = BROWSE_VBAR | BROWSE_CHOICE;
  browse_.header_rows = 1;
  texts_[0] = std::string(25, 'H');
  texts_[1] = std::string(25, 'x');
  pointers_[0] = texts_[0].data();
  pointers_[1] = texts_[1].data();
  terminal_.key(Esc);
  EXPECT_EQ(run(), 0);
  // The bar takes the last column, 2 + 19 = 21, and starts below the header row. Items are left
  // with 19 columns, while the header keeps its 20.
  EXPECT_EQ(browse_.vbar_x[0], 2 + 19);
  EXPECT_EQ(browse_.vbar_y[0], 3 + 1);
  EXPECT_EQ(row(0), std::string(20, 'H'));  // a header row keeps the full width
  EXPECT_EQ(buffer_row(4, 2, 19), std::string(19, 'x'));
  EXPECT_NE(char_at(21, 4), 'x');
}

TEST_F(BrowseTest, CallbackSeesUnhandledKeys) {
  static std::vector<std::uint16_t> seen;
  seen.clear();
  make(3);
  browse_.callback = [](Screen*, BrowseWindow* b, void*) -> std::uint16_t {
    seen.push_back(b->last_event);
    // A character comes in the high byte of the event, hence the factor of 256. Zero lets the run
    // go on after x, and CALLBACK_END stops it at q, before the script runs out.
    return b->last_event == 'q' * 256 ? CALLBACK_END : 0;
  };
  terminal_.keys("xq");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{'x' * 256, 'q' * 256}));
  EXPECT_FALSE(terminal_.ran_out);
  EXPECT_TRUE(terminal_.beeps.empty());
}

TEST_F(BrowseTest, UnhandledKeyWithoutCallbackBeeps) {
  make(3);
  terminal_.keys("x");
  terminal_.key(Esc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(terminal_.beeps.size(), 1u);
}

TEST_F(BrowseTest, ClickChoosesItem) {
  make(8, 20, 5, BROWSE_CHOICE | BROWSE_SHOW_CURRENT);
  screen_->input->mouse_event_mask = MOUSE_REPORT_LEFT;
  terminal_.mouse(5, 6, MOUSE_LEFT);  // window row 3
  // Screen row 6 is window row 3, so the click hits index 3 and returns item number 4 without
  // Enter.
  EXPECT_EQ(run(), 4);
}

TEST_F(BrowseTest, VerticalBarArrowScrolls) {
  make(30, 20, 5, BROWSE_VBAR);
  screen_->input->mouse_event_mask = MOUSE_REPORT_LEFT;
  // The bar stands in column 21, and its arrows are its end cells: row 7 is the window's last row,
  // 3 + 4. Down, up and down again leave the top line at 1.
  terminal_.mouse(21, 7, MOUSE_LEFT);  // the down arrow
  terminal_.mouse(21, 7, 0);
  terminal_.mouse(21, 3, MOUSE_LEFT);  // the up arrow
  terminal_.mouse(21, 3, 0);
  terminal_.mouse(21, 7, MOUSE_LEFT);
  terminal_.mouse(21, 7, 0);
  terminal_.key(Esc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(browse_.current, 1);
  EXPECT_EQ(buffer_row(3, 2, 19), pad("line 1", 19));
  // The run may change the mask for its own use, but the caller must find it as it was.
  EXPECT_EQ(screen_->input->mouse_event_mask, MOUSE_REPORT_LEFT);
}

TEST_F(BrowseTest, VerticalTrackClicksMoveTowardTheClick) {
  // 30 items in 5 rows: a track of 3 cells (rows 4 to 6) between the arrows.
  struct Case {
    int start;
    int row;
    int current;
  } cases[] = {
      {0, 6, 25},   // the last track cell: to the end
      {0, 5, 10},   // below the thumb: down until the thumb reaches the click
      {25, 4, 0},   // the first track cell: to the top
      {25, 5, 19},  // above the thumb: up until it is no longer above
  };
  make(30, 20, 5, BROWSE_VBAR | BROWSE_KEEP_POSITION);
  screen_->input->mouse_event_mask = MOUSE_REPORT_LEFT;
  for (const Case& c : cases) {
    browse_close(&browse_);
    ASSERT_EQ(browse_open(screen_, &browse_), 0);
    // Set after opening and kept by BROWSE_KEEP_POSITION, so that the run starts at the line each
    // case asks for and not at the top.
    browse_.current = static_cast<std::int16_t>(c.start);
    terminal_.mouse(21, c.row, MOUSE_LEFT);
    terminal_.mouse(21, c.row, 0);
    terminal_.key(Esc);
    EXPECT_EQ(browse_run(screen_, &browse_), 0);
    EXPECT_EQ(browse_.current, c.current) << c.start << " " << c.row;
  }
}

TEST_F(BrowseTest, DisabledItemsAreSkipped) {
  struct Case {
    std::vector<std::uint16_t> keys;
    int result;
  } cases[] = {
      {{Down, Enter}, 4},      // over 1 and 2 downward
      {{Down, Up, Enter}, 1},  // back over them upward
      {{End, Enter}, 4},       // the last one is disabled: End goes up from it
  };
  make(5, 20, 5, BROWSE_CHOICE | BROWSE_SHOW_CURRENT);
  for (const Case& c : cases) {
    browse_close(&browse_);
    ASSERT_EQ(browse_open(screen_, &browse_), 0);
    // Set after each opening, because the flags belong to the opened window. With 1, 2 and 4
    // disabled, Down goes from 0 straight to 3, which returns 4.
    for (int i : {1, 2, 4}) browse_.item_flags[i] = ITEM_DISABLED;
    for (auto k : c.keys) terminal_.key(k);
    EXPECT_EQ(browse_run(screen_, &browse_), c.result);
  }
  // Nothing enabled: the run ends at once, reading no key.
  browse_close(&browse_);
  ASSERT_EQ(browse_open(screen_, &browse_), 0);
  for (int i = 0; i < 5; ++i) browse_.item_flags[i] = ITEM_DISABLED;
  terminal_.key(Enter);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  // The Enter is still waiting in the script, which shows that the run ended without reading it.
  EXPECT_FALSE(terminal_.script_done());
}

TEST_F(BrowseTest, MarksWithSpaceAndEscRestores) {
  make(3, 20, 5, BROWSE_MULTI | BROWSE_ESC_RESTORES);
  texts_ = {"*one", " two", " three"};
  // The new texts replace those made by make(), so the pointers must be taken again before the
  // window is opened and the marks are read.
  for (int i = 0; i < 3; ++i) pointers_[i] = texts_[i].data();
  std::strcpy(browse_.mark_text, "*");
  ASSERT_EQ(browse_open(screen_, &browse_), 0);
  EXPECT_EQ(browse_.item_flags[0], ITEM_MARKED_AT_OPEN | ITEM_MARKED);
  EXPECT_STREQ(browse_.unmark_text, " ");
  terminal_.key(' ');  // unmarks "one"
  terminal_.key(Down);
  terminal_.key(' ');  // marks "two"
  terminal_.key(Enter);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(texts_[0], " one");
  EXPECT_EQ(texts_[1], "*two");
  EXPECT_EQ(row(1), pad("*two"));
  // Esc goes back to the marks at opening, not to those at the start of this run. The first run
  // ended with "two" marked, yet afterwards "one" is marked again.
  terminal_.key(Esc);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(texts_[0], "*one");
  EXPECT_EQ(texts_[1], " two");
  EXPECT_EQ(browse_.item_flags[1] & ITEM_MARKED, 0);
}

TEST_F(BrowseTest, DisplayOnlyAndCallbackFirst) {
  make(10, 20, 5, BROWSE_CHOICE | BROWSE_SHOW_CURRENT);
  browse_.more_options = MORE_DISPLAY_ONLY;
  terminal_.key(Down);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(row(0), pad("line 0"));
  // A display-only run draws the window and returns. The Down stays in the script and is read by
  // the next run.
  EXPECT_FALSE(terminal_.script_done());

  // The callback sees every event first: Down is consumed, Enter is left to the engine.
  browse_close(&browse_);
  browse_.more_options = MORE_CALLBACK_FIRST;
  browse_.callback = [](Screen*, BrowseWindow* b, void*) -> std::uint16_t {
    return b->last_event == FN_DOWN ? CALLBACK_CONSUMED : 0;
  };
  // The script now holds the Down left from the first run and this Enter. The callback consumes
  // the Down, so the first item stays current and Enter returns 1.
  terminal_.key(Enter);
  EXPECT_EQ(run(), 1);
}

TEST_F(BrowseTest, HeldArrowRepeatsNoFasterThanTheInterval) {
  // The down arrow held for a second, the clock stepping 10 hundredths at a time.
  auto held_steps = [this](std::uint32_t interval) {
    // Starts each measurement from a closed window, so the run begins at the top line. The line it
    // ends on is then the number of steps the held arrow made.
    browse_close(&browse_);
    browse_.repeat_interval = interval;
    terminal_.mouse(21, 7, MOUSE_LEFT);
    for (int i = 0; i < 10; ++i) {
      terminal_.advance(10);
      terminal_.pause();
    }
    terminal_.mouse(21, 7, 0);
    terminal_.key(Esc);
    EXPECT_EQ(run(), 0);
    return int(browse_.current);
  };
  make(30, 20, 5, BROWSE_VBAR);
  screen_->input->mouse_event_mask = MOUSE_REPORT_LEFT;
  int every = held_steps(0);
  int spaced = held_steps(30);
  EXPECT_GE(every, 8);
  // One step for the press, 100 / 30 = 3 repeats in the second, and one to spare for rounding: at
  // most 5. The lower bound below shows that the arrow does still repeat.
  EXPECT_LE(spaced, 1 + 100 / 30 + 1);
  EXPECT_GE(spaced, 2);
}

TEST_F(BrowseTest, HorizontalBarFollowsTheSidewaysScroll) {
  make(3, 20, 5, BROWSE_HBAR);
  texts_[1] = std::string(40, 'w');
  pointers_[1] = texts_[1].data();
  terminal_.key(Esc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(browse_.has_hbar, 1);
  EXPECT_EQ(browse_.hbar_y[0], 3 + 4);
  EXPECT_EQ(browse_.hbar_x[0], 2);
  EXPECT_EQ(browse_.hbar_x[1], 21);
  // 20 cells, a track of 18, 40 characters: the thumb is 9 cells.
  EXPECT_EQ(browse_.hbar_before, 0);
  EXPECT_EQ(browse_.hbar_thumb, 9);
  EXPECT_EQ(browse_.hbar_after, 9);
  EXPECT_NE(row(4).find_first_not_of('w'), std::string::npos);
  // 40 characters less 20 columns allow exactly 20 steps, so none of them beeps. At the end the 9
  // free cells of the track lie before the thumb and none after it.
  for (int i = 0; i < 20; ++i) terminal_.key(Right);
  terminal_.key(Esc);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_TRUE(terminal_.beeps.empty());
  EXPECT_EQ(browse_.h_offset, 20);
  EXPECT_EQ(browse_.hbar_before, 9);
  EXPECT_EQ(browse_.hbar_after, 0);
}

TEST_F(BrowseTest, KeepPositionAcrossRuns) {
  make(30, 20, 5, BROWSE_KEEP_POSITION);
  terminal_.key(PgDn);
  terminal_.key(Esc);
  EXPECT_EQ(run(), 0);
  // The second run makes no move of its own, so the 4 checked below is the position the first
  // run's page key left.
  terminal_.key(Esc);
  EXPECT_EQ(browse_run(screen_, &browse_), 0);
  EXPECT_EQ(browse_.current, 4);
}

}  // namespace
}  // namespace vantrel
