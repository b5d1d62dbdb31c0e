/*
 * Opens root screens under different configuration texts, environment variables and emulated
 * adapters, and checks what terminal set-up stores in the screen and its terminal description.
 * Built-in values apply first, and entries of the [IBMPC-ATTR] and [IBMPC-FUNC] sections replace
 * them. A test that opens a second root must close the first and set first_screen back to 1. A
 * window gets no description of its own but points to the root's.
 */
#include "runtime/terminal_description.h"

#include <vector>

#include "runtime_fixture.h"

namespace vantrel {
namespace {

using Bytes = std::vector<int>;

// Copies exactly attribute_count entries, so comparing the result with a list also checks the
// table's length. As ints, the entries print as numbers when a comparison fails.
Bytes attributes(const Screen* screen) {
  return Bytes(screen->terminal->attributes,
               screen->terminal->attributes + screen->attribute_count);
}

class TerminalDescriptionTest : public RuntimeTest {};

TEST_F(TerminalDescriptionTest, BuiltInValuesWithoutConfiguration) {
  open_root();
  const TerminalInfo* info = screen_->terminal;
  EXPECT_EQ(attributes(screen_), Bytes({0x17, 0x70, 0x47, 0x0F, 0x7E, 0x1F, 0x6E}));
  EXPECT_EQ(info->monochrome, 0);
  EXPECT_EQ(info->background, 1);
  EXPECT_EQ(info->beep_pitch, 43);
  EXPECT_EQ(info->beep_length, 8);
  EXPECT_EQ(Bytes(info->cursor_shapes, info->cursor_shapes + 6), Bytes({0, 0x0D, 0x0E, 0, 0, 3}));
  EXPECT_EQ(info->shadow_attribute, 0x08);
  EXPECT_EQ(info->video_segment, 0xB800);
  EXPECT_EQ(info->snow_free, 1);
  EXPECT_EQ(video_adapter.adapter_code, 8);
  EXPECT_EQ(screen_->screen_last_column, 79);
  EXPECT_EQ(screen_->screen_last_row, 24);
  EXPECT_EQ(screen_->virtual_last_column, 79);
  EXPECT_EQ(screen_->view_last_row, 24);
  EXPECT_EQ(screen_->terminal_state, TERMINAL_READY);
  EXPECT_TRUE(screen_->state_flags & SCREEN_TERMINAL_SET_UP);
  EXPECT_EQ(screen_->cursor_state, 0xC000);
  EXPECT_EQ(screen_->entry_active, 1);
  EXPECT_EQ(screen_->box_sets[0]->bytes[BOX_TOP_LEFT], 0xDA);
  EXPECT_EQ(screen_->box_sets[1]->bytes[BOX_VERTICAL], 0xBA);
  EXPECT_EQ(screen_->box_sets[3]->bytes[SCROLL_TRACK], 0xB0);
  EXPECT_EQ(terminal_.take_overs, 0);     // describing the terminal does not take it over
  EXPECT_EQ(terminal_setup(screen_), 0);  // once per screen
}

TEST_F(TerminalDescriptionTest, AttrEntriesOnColourAndMonochrome) {
  // The first line for a code gives the colour value and a second line for the same code the
  // monochrome one. Code 0 therefore becomes 0x1F in colour and 0x70 in monochrome, while code 3
  // has only a colour value, 0x4E, and keeps the built-in 0x09 in monochrome.
  const std::string config = "[IBMPC-ATTR]\n0 1Fh\n0 70h\n3 4Eh\n";
  open_root(config);
  EXPECT_EQ(attributes(screen_), Bytes({0x1F, 0x70, 0x47, 0x4E, 0x7E, 0x1F, 0x6E}));
  close_root();

  setenv("PNLMONO", "", 1);  // any value, even empty
  first_screen = 1;
  open_root(config);
  EXPECT_EQ(screen_->terminal->monochrome, 1);
  EXPECT_EQ(attributes(screen_), Bytes({0x70, 0x70, 0x07, 0x09, 0x0F, 0x0F, 0x0F}));
  close_root();

  unsetenv("PNLMONO");
  first_screen = 1;
  // Here entry 27 asks for monochrome instead of the environment. It stands after the attribute
  // lines, yet code 0 still ends up with its second value, 0x70.
  open_root(config + "[IBMPC-FUNC]\n27 1\n");  // FUNC before or after: all entries are read
  EXPECT_EQ(screen_->terminal->monochrome, 1);
  EXPECT_EQ(screen_->terminal->attributes[0], 0x70);
}

TEST_F(TerminalDescriptionTest, NoColorSetAndNotEmptyIsMonochrome) {
  // Unlike PNLMONO, an empty NO_COLOR counts as not set; the text itself does not matter, so "no"
  // also gives monochrome.
  const struct {
    const char* value;  // nullptr: unset
    int monochrome;
  } cases[] = {{nullptr, 0}, {"", 0}, {"1", 1}, {"no", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    if (c.value == nullptr) {
      unsetenv("NO_COLOR");
    } else {
      setenv("NO_COLOR", c.value, 1);
    }
    first_screen = 1;
    open_root("[IBMPC-ATTR]\n0 1Fh\n0 70h\n");
    EXPECT_EQ(screen_->terminal->monochrome, c.monochrome);
    EXPECT_EQ(screen_->terminal->attributes[0], c.monochrome ? 0x70 : 0x1F);
    close_root();
  }
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv("NO_COLOR");
}

TEST_F(TerminalDescriptionTest, MonochromeAdapterUsesMonochromeDefaults) {
  // The adapter has to be chosen before the open, since set-up derives the video segment and the
  // default attributes from it.
  video_emulate(VideoHardware::MDA);
  open_root();
  EXPECT_EQ(screen_->terminal->monochrome, 1);
  EXPECT_EQ(screen_->terminal->video_segment, 0xB000);
  EXPECT_EQ(screen_->terminal->attributes[3], 0x09);
}

TEST_F(TerminalDescriptionTest, HighAttrCodeWidensTheTable) {
  // Code 20 needs entries 0 to 20, so the count rises from 7 to 21. Entry 7 has a built-in value
  // that the shorter table does not include, and the gap from 8 to 19 is filled with zeros.
  open_root("[IBMPC-ATTR]\n20 5Ah\n");
  EXPECT_EQ(screen_->attribute_count, 21);
  Bytes all = attributes(screen_);
  EXPECT_EQ(all[7], 0x14);
  for (int n = 8; n < 20; ++n) EXPECT_EQ(all[n], 0) << n;
  EXPECT_EQ(all[20], 0x5A);
}

struct RowsCase {
  VideoHardware hardware;
  int last_row;
};

TEST_F(TerminalDescriptionTest, TallScreenRowsDependOnAdapter) {
  // The configured last row 42 asks for a tall screen, and the adapter decides what comes of it:
  // 50 rows on VGA, 43 on either EGA and still 25 on CGA.
  const RowsCase cases[] = {{VideoHardware::VGA, 49},
                            {VideoHardware::EGA_COLOUR, 42},
                            {VideoHardware::EGA_MONO, 42},
                            {VideoHardware::CGA, 24}};
  for (const RowsCase& c : cases) {
    first_screen = 1;
    video_emulate(c.hardware);
    open_root("[IBMPC-FUNC]\n11 79 42\n");
    EXPECT_EQ(screen_->screen_last_row, c.last_row);
    EXPECT_EQ(screen_->virtual_last_row, c.last_row);
    EXPECT_EQ(video_display().rows, c.last_row + 1);
    close_root();
  }
}

TEST_F(TerminalDescriptionTest, SnowAvoidanceOnCga) {
  video_emulate(VideoHardware::CGA);
  open_root("[IBMPC-FUNC]\n26 0\n");
  EXPECT_EQ(screen_->terminal->snow_free, 0);
  // With the update mask at 0x0FFF the clear reaches the display, where copying has to wait for
  // retraces because entry 26 is 0.
  screen_->display_update_mask = 0x0FFF;
  clear_screen(screen_);
  EXPECT_GT(video_display().retrace_waits, 0);
  close_root();

  first_screen = 1;
  video_emulate(VideoHardware::CGA);
  open_root("[IBMPC-FUNC]\n26 1\n");
  EXPECT_EQ(screen_->terminal->snow_free, 1);
}

TEST_F(TerminalDescriptionTest, FuncEntriesReplaceWhatTheyHold) {
  // An entry overwrites only as many values as it lists. "20 1 0" changes the first two bytes of
  // the second box set and leaves its corners from 0xC9 on, "24 0" sets the pitch but keeps length
  // 8, and "25 1 2 3" turns the cursor shapes 0, 0x0D, 0x0E, 0, 0, 3 into 1, 2, 3, 0, 0, 3.
  open_root(
      "[IBMPC-FUNC]\n"
      "19 0 0 '*' '-' '+' '+' '=' '!'\n"
      "20 1 0\n"
      "22 1 '^' 'v'\n"
      "23 4\n"
      "24 0\n"
      "25 1 2 3\n"
      "34 1\n"
      "35 7\n");
  const TerminalInfo* info = screen_->terminal;
  EXPECT_EQ(Bytes(box_sets[0].bytes, box_sets[0].bytes + 9),
            Bytes({0, 0, '*', '-', '+', '+', '=', '!', 0}));
  EXPECT_EQ(Bytes(box_sets[1].bytes, box_sets[1].bytes + 9),
            Bytes({1, 0, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0}));
  EXPECT_EQ(Bytes(box_sets[3].bytes, box_sets[3].bytes + 8),
            Bytes({1, '^', 'v', 0x1B, 0x1A, 0xB2, 0xB0, 0}));
  EXPECT_EQ(info->background, 4);
  EXPECT_EQ(info->beep_pitch, 0);
  EXPECT_EQ(info->beep_length, 8);
  EXPECT_EQ(Bytes(info->cursor_shapes, info->cursor_shapes + 6), Bytes({1, 2, 3, 0, 0, 3}));
  EXPECT_EQ(info->bright_background, 1);
  EXPECT_EQ(info->shadow_attribute, 7);
}

TEST_F(TerminalDescriptionTest, BeepEntryWithoutDataKeepsTheBeep) {
  open_root("[IBMPC-FUNC]\n24\n");
  EXPECT_EQ(screen_->terminal->beep_pitch, 43);
  EXPECT_EQ(screen_->terminal->beep_length, 8);
}

TEST_F(TerminalDescriptionTest, GeometryFromFuncEntries) {
  // Entry 13 lists the view's last column and row, its position on the screen and its origin in
  // the buffer. The offsets are origin minus position: 10 - 0 = 10 for columns and 5 - 2 = 3 for
  // rows.
  open_root("[IBMPC-FUNC]\n12 119 59\n13 79 20 0 2 10 5\n");
  EXPECT_EQ(screen_->virtual_last_column, 119);
  EXPECT_EQ(screen_->virtual_last_row, 59);
  EXPECT_EQ(screen_->view_last_column, 79);  // the smaller of screen and virtual
  EXPECT_EQ(screen_->view_last_row, 20);
  EXPECT_EQ(screen_->view_position_row, 2);
  EXPECT_EQ(screen_->view_origin_column, 10);
  EXPECT_EQ(screen_->view_origin_row, 5);
  EXPECT_EQ(screen_->column_offset, 10);
  EXPECT_EQ(screen_->row_offset, 3);
  close_root();

  first_screen = 1;  // a view size of 0 in either direction takes both defaults
  open_root("[IBMPC-FUNC]\n12 119 59\n13 0 20\n");
  EXPECT_EQ(screen_->view_last_column, 79);
  EXPECT_EQ(screen_->view_last_row, 24);
}

TEST_F(TerminalDescriptionTest, ApplicationGeometryWins) {
  // The column set by the callback survives entry 11, which asks for 131; the row was left alone
  // and gets 24.
  open_root("[IBMPC-FUNC]\n11 131 24\n", false,
            [](Screen* screen) { screen->screen_last_column = 39; });
  EXPECT_EQ(screen_->screen_last_column, 39);
  EXPECT_EQ(screen_->screen_last_row, 24);
}

TEST_F(TerminalDescriptionTest, WindowSharesTheRootDescription) {
  open_root("[IBMPC-ATTR]\n9 1\n[IBMPC-FUNC]\n24 10 3\n");
  Screen* window = nullptr;
  ASSERT_EQ(screen_create(&window, screen_), 0);
  ASSERT_EQ(terminal_setup(window), 0);
  EXPECT_EQ(window->terminal, screen_->terminal);
  EXPECT_EQ(window->attribute_count, 10);
  EXPECT_EQ(window->screen_last_column, 79);
  EXPECT_EQ(window->view_last_row, 24);
  EXPECT_EQ(window->box_sets[2], &box_sets[2]);
  EXPECT_EQ(screen_->terminal->beep_pitch, 10);  // a window's set-up keeps the configured beep
  // The window is taken down by hand: its link in the root is cleared before the record is freed,
  // or the root would keep a pointer to freed memory.
  terminal_release(window);
  screen_->above = nullptr;
  mem_free(window);
}

TEST_F(TerminalDescriptionTest, OutOfMemory) {
  // The count starts at the mem_fail_at call, after the record exists, so 1 and 2 hit the first
  // two allocations of the set-up itself. Both must give the same code and leave a screen that can
  // still be closed.
  for (int fail = 1; fail <= 2; ++fail) {
    first_screen = 1;
    ASSERT_EQ(screen_create(&screen_, nullptr), 0);
    mem_fail_at(fail);
    EXPECT_EQ(terminal_setup(screen_), TERMINAL_NO_MEMORY) << fail;
    mem_fail_at(0);
    close_root();
  }
}

}  // namespace
}  // namespace vantrel
