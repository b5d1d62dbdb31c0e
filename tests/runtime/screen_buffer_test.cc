#include "runtime/screen_buffer.h"

#include <cstring>

#include "platform/keyboard.h"
#include "runtime_fixture.h"

namespace vantrel {
namespace {

class ScreenBufferTest : public RuntimeTest {
 protected:
  // Text of a row of the emulated video memory.
  std::string video_row(int row, int first, int count) {
    return terminal_.row_text(row).substr(first, count);
  }
  int video_attribute(int row, int column) {
    const VideoDisplay& display = video_display();
    return display.cells[2 * (row * display.columns + column) + 1];
  }
};

TEST_F(ScreenBufferTest, WritingIsCutAtTheLastColumn) {
  open_root();
  set_cursor(screen_, 75, 3, false);
  put_text(screen_, "0123456789", 10);
  EXPECT_EQ(buffer_row(3, 74), " 01234");
  EXPECT_EQ(buffer_row(4, 0, 5), "     ");  // nothing wraps to the next row
  EXPECT_EQ(screen_->cursor_column, 79);
  EXPECT_EQ(screen_->first_dirty_row, 3);
  EXPECT_EQ(screen_->dirty_first_column[3], 75);
  EXPECT_EQ(screen_->dirty_last_column[3], 79);
}

TEST_F(ScreenBufferTest, LastCharacterOrPairIsRepeated) {
  open_root();
  select_attribute(screen_, 2);
  put_cells(screen_, "abc", 3, 8);
  EXPECT_EQ(buffer_row(0, 0, 9), "abcccccc ");
  EXPECT_EQ(screen_->cells[2 * 7 + 1], 0x47);
  EXPECT_EQ(screen_->cursor_column, 8);

  const std::uint8_t pairs[] = {'x', 0x12, 'y', 0x34};
  set_cursor(screen_, 0, 1, false);
  put_cells(screen_, pairs, -4, 4);
  EXPECT_EQ(buffer_row(1, 0, 4), "xyyy");
  EXPECT_EQ(screen_->cells[2 * (80 + 3) + 1], 0x34);
}

TEST_F(ScreenBufferTest, CountZeroOnlyMarksDirty) {
  open_root();
  screen_->cells[2 * 5] = 'Q';
  set_cursor(screen_, 5, 0, false);
  put_cells(screen_, "z", 0, 2);
  EXPECT_EQ(buffer_row(0, 5, 2), "Q ");
  EXPECT_EQ(screen_->cursor_column, 5);
  EXPECT_EQ(screen_->dirty_first_column[0], 5);
  EXPECT_EQ(screen_->dirty_last_column[0], 6);
  put_cells(screen_, "z", 1, 0);
  put_cells(screen_, "z", 1, -3);
  EXPECT_EQ(screen_->dirty_last_column[0], 6);
  screen_refresh(screen_, REFRESH_STRING);
  EXPECT_EQ(video_row(0, 5, 1), "Q");
}

TEST_F(ScreenBufferTest, SelectAttributeOutsideTheTableSelectsZero) {
  open_root();
  for (int number : {9, 7, -1}) {
    select_attribute(screen_, 4);
    select_attribute(screen_, number);
    EXPECT_EQ(screen_->current_attribute, 0) << number;
  }
  select_attribute(screen_, 6);
  EXPECT_EQ(screen_->current_attribute, 6);
}

TEST_F(ScreenBufferTest, RefreshCopiesOnlyTheDirtyPartInsideTheView) {
  open_root("[IBMPC-FUNC]\n12 119 24\n13 0 0 0 0 10 0\n");
  ASSERT_EQ(screen_->view_last_column, 79);
  std::string text;
  for (int i = 0; i <= 20; ++i) text += static_cast<char>('A' + i);
  set_cursor(screen_, 0, 2, false);
  put_text(screen_, text.c_str(), 21);
  screen_refresh(screen_, REFRESH_STRING);
  EXPECT_EQ(video_row(2, 0, 12), "KLMNOPQRSTU ");
  EXPECT_EQ(video_display().copies, 1);
  EXPECT_EQ(screen_->first_dirty_row, CLEAN_FIRST);
  EXPECT_EQ(screen_->dirty_first_column[2], CLEAN_FIRST);
}

TEST_F(ScreenBufferTest, RowsOutsideTheViewAreSkippedButCleaned) {
  open_root("[IBMPC-FUNC]\n12 79 49\n13 79 9 0 0 0 5\n");
  for (int row : {2, 7, 20}) {
    set_cursor(screen_, 0, row, false);
    put_char(screen_, 'r');
  }
  screen_refresh(screen_, REFRESH_STRING);
  EXPECT_EQ(video_display().copies, 1);
  EXPECT_EQ(video_row(2, 0, 1), "r");  // buffer row 7 is physical row 2
  EXPECT_EQ(screen_->last_dirty_row, CLEAN_LAST);
  EXPECT_EQ(screen_->dirty_first_column[20], CLEAN_FIRST);
}

TEST_F(ScreenBufferTest, MaskDecidesWhatReachesVideoMemory) {
  open_root();
  screen_->display_update_mask = REFRESH_FIELD;
  put_string(screen_, "hello");  // reason 0002h is not in the mask: kept dirty
  EXPECT_EQ(video_display().copies, 0);
  EXPECT_EQ(screen_->dirty_last_column[0], 4);
  screen_refresh(screen_, REFRESH_FIELD);
  EXPECT_EQ(video_row(0, 0, 5), "hello");

  screen_->display_update_mask = 0;
  set_cursor(screen_, 0, 1, false);
  put_string(screen_, "world");
  screen_refresh(screen_, REFRESH_ALL_ROWS | REFRESH_STRING);
  EXPECT_EQ(video_row(1, 0, 5), "     ");
  screen_refresh(screen_, REFRESH_FORCE);  // bypasses the mask, every row
  EXPECT_EQ(video_row(1, 0, 5), "world");
}

TEST_F(ScreenBufferTest, MaskZeroNeverTouchesTheTerminal) {
  open_root();
  screen_->display_update_mask = 0;
  screen_control(screen_, CONTROL_START_DISPLAY);
  clear_screen(screen_);
  put_string(screen_, "drawn");
  draw_scroll_bar(screen_, 1, 0, 3, 1, 2, 3);
  set_cursor(screen_, 0, 0, false);
  screen_control(screen_, CONTROL_CLEAR_ROW);
  screen_control(screen_, CONTROL_END_DISPLAY);
  EXPECT_EQ(video_display().copies, 0);
  EXPECT_EQ(terminal_.take_overs, 0);
  EXPECT_EQ(buffer_row(0, 0, 5), "     ");  // cleared by the clear-row
  EXPECT_EQ(buffer_row(3, 0, 8), "\x1b\xb0\xb2\xb2\xb0\xb0\xb0\x1a");

  long calls = video_display().bios_calls;
  set_cursor(screen_, 7, 4, true);  // the cursor still goes through the BIOS
  EXPECT_GT(video_display().bios_calls, calls);
  EXPECT_EQ(video_display().cursor_row, 4);
  EXPECT_EQ(video_display().cursor_column, 7);
  EXPECT_EQ(terminal_.take_overs, 0);
}

TEST_F(ScreenBufferTest, ClearResetsCellsItemsAndCursor) {
  open_root("", true);
  screen_->current_item = 5;
  screen_->item_map_enable = 1;
  set_cursor(screen_, 3, 3, false);
  put_text(screen_, "abc", 3);
  EXPECT_EQ(item_at(screen_, 4, 3), 5);
  EXPECT_EQ(item_at(screen_, 2, 3), 0);
  EXPECT_EQ(item_at(screen_, 80, 3), 0);
  clear_screen(screen_);
  EXPECT_EQ(item_at(screen_, 4, 3), 0);
  EXPECT_EQ(buffer_row(3, 3, 3), "   ");
  EXPECT_EQ(screen_->cells[2 * (3 * 80 + 3) + 1], 0x17);
  EXPECT_EQ(screen_->cursor_column, 0);
  EXPECT_EQ(screen_->cursor_row, 0);
  EXPECT_EQ(screen_->item_map_enable, 1);
  EXPECT_EQ(video_attribute(3, 3), 0x17);
}

// Blanking only what was drawn leaves, on a screen whose changes never reach the terminal,
// the cells and items a whole clear leaves: text, repeated pairs, a scroll bar, items.
TEST_F(ScreenBufferTest, ClearingTheDrawnCellsLeavesWhatAClearLeaves) {
  open_root("", true);
  screen_->display_update_mask = 0;
  screen_->item_map_enable = 1;
  const std::size_t cells = 2 * 80 * 25;
  for (bool whole : {true, false}) {
    clear_screen(screen_);
    if (!whole) clear_drawn_cells(screen_);  // the first takes the whole clear's marks
    screen_->current_item = 9;
    set_cursor(screen_, 70, 2, false);
    put_string(screen_, "past the last column");
    set_cursor(screen_, 0, 24, false);
    put_cells(screen_,
              "a"
              "bO",
              -4, 30);
    draw_scroll_bar(screen_, 1, 0, 5, 1, 2, 3);
    set_cursor(screen_, 12, 10, false);
    if (whole) {
      clear_screen(screen_);
    } else {
      clear_drawn_cells(screen_);
    }
    static std::uint8_t blank[cells];
    static std::uint16_t no_items[80 * 25];
    if (whole) {
      std::memcpy(blank, screen_->cells, cells);
      continue;
    }
    EXPECT_EQ(std::memcmp(screen_->cells, blank, cells), 0);
    EXPECT_EQ(std::memcmp(screen_->item_map, no_items, sizeof no_items), 0);
    EXPECT_EQ(screen_->cursor_column, 0);
    EXPECT_EQ(screen_->cursor_row, 0);
    EXPECT_EQ(screen_->item_map_enable, 1);
  }
}

TEST_F(ScreenBufferTest, StartAndEndDisplayOnTallScreen) {
  open_root("[IBMPC-FUNC]\n11 79 49\n34 1\n");
  screen_control(screen_, CONTROL_START_DISPLAY);
  EXPECT_EQ(screen_->terminal->saved_mode, MODE_TERMINAL);
  EXPECT_EQ(video_display().mode, MODE_COLOUR_TEXT);
  EXPECT_EQ(video_display().font_height, 8);
  EXPECT_FALSE(video_display().blink);
  EXPECT_EQ(video_display().border, 1);
  EXPECT_EQ(terminal_.take_overs, 1);
  screen_control(screen_, CONTROL_END_DISPLAY);
  EXPECT_EQ(video_display().font_height, 14);
  EXPECT_EQ(video_display().mode, MODE_TERMINAL);
  EXPECT_EQ(terminal_.give_backs, 1);
}

TEST_F(ScreenBufferTest, MonochromeKeepsTheModeAndIsTakenOverByTheFirstCopy) {
  setenv("PNLMONO", "1", 1);
  open_root();
  screen_control(screen_, CONTROL_START_DISPLAY);
  EXPECT_EQ(video_display().mode, MODE_TERMINAL);
  EXPECT_EQ(terminal_.take_overs, 1);  // the clear copied to video memory
  screen_control(screen_, CONTROL_END_DISPLAY);
  EXPECT_EQ(terminal_.give_backs, 1);
}

TEST_F(ScreenBufferTest, CursorShapes) {
  open_root("[IBMPC-FUNC]\n25 6 7 32 0 4 7\n");
  set_cursor(screen_, 1, 1, true);  // nothing in use yet, insert off: shape left alone
  EXPECT_EQ(video_display().cursor_start, 6);
  screen_->insert_mode = 1;
  update_cursor(screen_);
  EXPECT_EQ(video_display().cursor_start, 4);
  EXPECT_TRUE(screen_->cursor_state & CURSOR_INSERT_IN_USE);
  screen_->cursor_state |= CURSOR_TO_HIDE;
  update_cursor(screen_);
  EXPECT_EQ(video_display().cursor_start, 32);
  EXPECT_TRUE(screen_->cursor_state & CURSOR_HIDDEN_IN_USE);
  screen_->cursor_state &= ~CURSOR_TO_HIDE;
  screen_->insert_mode = 0;
  update_cursor(screen_);
  EXPECT_EQ(video_display().cursor_start, 6);
  EXPECT_EQ(video_display().cursor_end, 7);
  EXPECT_EQ(screen_->cursor_state & (CURSOR_HIDDEN_IN_USE | CURSOR_INSERT_IN_USE), 0);
}

TEST_F(ScreenBufferTest, ViewFollowsTheCursorAndPans) {
  open_root("[IBMPC-FUNC]\n12 119 29\n");
  ASSERT_EQ(screen_->view_last_column, 79);
  set_cursor(screen_, 100, 27, true);
  EXPECT_EQ(screen_->view_origin_column, 21);
  EXPECT_EQ(screen_->view_origin_row, 3);
  EXPECT_EQ(video_display().cursor_column, 79);
  EXPECT_EQ(video_display().cursor_row, 24);
  set_cursor(screen_, 5, 1, true);
  EXPECT_EQ(screen_->view_origin_column, 5);
  EXPECT_EQ(screen_->view_origin_row, 1);

  EXPECT_EQ(pan_view(screen_, 4), 1);
  EXPECT_EQ(pan_view(screen_, 6), 3);
  EXPECT_EQ(pan_view(screen_, 6), 0);  // already at the top
  EXPECT_EQ(screen_->view_origin_row, 0);
  screen_->view_origin_column = 40;
  EXPECT_EQ(pan_view(screen_, 5), 0);  // at the right edge of the buffer
  EXPECT_EQ(screen_->view_origin_column, 40);
  EXPECT_EQ(pan_view(screen_, 7), 4);
  EXPECT_EQ(pan_view(screen_, 9), 0);
  screen_->view_position_column = 1;  // would leave the physical screen
  EXPECT_TRUE(view_out_of_bounds(screen_));
}

TEST_F(ScreenBufferTest, ScrollBars) {
  open_root("[IBMPC-FUNC]\n22 1\n[IBMPC-ATTR]\n130 2Fh\n");
  select_attribute(screen_, 2);
  draw_scroll_bar(screen_, 0, 10, 2, 1, 2, 1);
  std::string column;
  for (int row = 2; row <= 7; ++row)
    column += static_cast<char>(screen_->cells[2 * (row * 80 + 10)]);
  EXPECT_EQ(column, "\x18\xb0\xb2\xb2\xb0\x19");
  EXPECT_EQ(screen_->cells[2 * (2 * 80 + 10) + 1], 0x2F);  // attribute 2 + 128
  EXPECT_EQ(screen_->current_attribute, 2);
  draw_scroll_bar(screen_, 2, 0, 9, 0, 1, 0);
  EXPECT_EQ(buffer_row(9, 0, 4), "\x1b\xb2\x1a ");
}

TEST_F(ScreenBufferTest, RaisedAttributeWithoutEntryFallsBack) {
  open_root("[IBMPC-FUNC]\n22 1\n");
  select_attribute(screen_, 3);
  draw_scroll_bar(screen_, 1, 0, 0, 0, 1, 0);
  EXPECT_EQ(screen_->cells[1], 0x0F);
}

TEST_F(ScreenBufferTest, ClearRowAndCursorBack) {
  open_root();
  put_text(screen_, "abcdef", 6);
  set_cursor(screen_, 2, 0, false);
  select_attribute(screen_, 3);
  screen_control(screen_, CONTROL_CLEAR_ROW);
  EXPECT_EQ(buffer_row(0, 0, 4), "ab  ");
  EXPECT_EQ(screen_->cursor_column, 0);
  EXPECT_EQ(screen_->current_attribute, 0);
  screen_control(screen_, CONTROL_CURSOR_BACK);
  EXPECT_EQ(screen_->cursor_column, 0);
  set_cursor(screen_, 4, 0, false);
  screen_control(screen_, CONTROL_CURSOR_BACK);
  EXPECT_EQ(screen_->cursor_column, 3);
  EXPECT_EQ(video_display().cursor_column, 3);
}

TEST_F(ScreenBufferTest, AlertBeepsAndKeepsTypeAhead) {
  open_root("[IBMPC-FUNC]\n24 0\n");
  terminal_.keys("abc");
  screen_control(screen_, CONTROL_ALERT);
  EXPECT_TRUE(terminal_.beeps.empty());  // pitch 0 is silent
  for (char c : std::string("abc")) {
    ASSERT_EQ(poll_event(screen_), 1) << c;  // what was typed after the refused key stays
    EXPECT_EQ(wait_event(screen_), static_cast<unsigned char>(c));
  }
  close_root();

  first_screen = 1;
  unsetenv("VLCONFIG");
  open_root();
  terminal_.keys("x");
  screen_->option_flags |= OPTION_SILENT;
  screen_control(screen_, CONTROL_ALERT);
  EXPECT_TRUE(terminal_.beeps.empty());
  EXPECT_EQ(poll_event(screen_), 1);
  wait_event(screen_);
  screen_->option_flags &= ~OPTION_SILENT;
  terminal_.keys("y");
  screen_control(screen_, CONTROL_ALERT);
  ASSERT_EQ(terminal_.beeps.size(), 1u);
  EXPECT_EQ(terminal_.beeps[0].pitch, 43);
  EXPECT_EQ(terminal_.beeps[0].length, 8);
  EXPECT_EQ(poll_event(screen_), 1);
}

TEST_F(ScreenBufferTest, WindowsAboveAreLaidOverTheRow) {
  open_root();
  Screen* window = nullptr;
  ASSERT_EQ(screen_create(&window, screen_), 0);
  window->view_position_column = 4;
  window->view_position_row = 1;
  window->view_last_column = 2;
  window->view_last_row = 1;  // 0 would mean "as large as the screen"
  window->virtual_last_column = 2;
  window->virtual_last_row = 1;
  window->display_update_mask = 0x0FFF | MASK_SHOWN_OVER;
  ASSERT_EQ(terminal_setup(window), 0);
  ASSERT_EQ(screen_buffers_allocate(window), 0);
  put_text(window, "WIN", 3);

  set_cursor(screen_, 0, 1, false);
  put_text(screen_, "0123456789", 10);
  screen_refresh(screen_, REFRESH_STRING);
  EXPECT_EQ(video_row(1, 0, 10), "0123WIN789");
  screen_buffers_release(window);
  terminal_release(window);
  screen_->above = nullptr;
  mem_free(window);
}

TEST_F(ScreenBufferTest, BufferAllocationFailures) {
  for (int fail = 1; fail <= 4; ++fail) {
    first_screen = 1;
    ASSERT_EQ(screen_create(&screen_, nullptr), 0);
    screen_->virtual_last_column = 79;
    screen_->virtual_last_row = 24;
    screen_->item_map_enable = 1;
    mem_fail_at(fail);
    EXPECT_EQ(screen_buffers_allocate(screen_), SCREEN_BUFFER_NO_MEMORY) << fail;
    mem_fail_at(0);
    close_root();
  }
}

}  // namespace
}  // namespace vantrel
