// The root screen following the terminal's size, the view kept over an area, the message
// row pinned below the view, and size changes reaching a program as FN_RESIZE.
#include "runtime/screen_geometry.h"

#include "platform/keyboard.h"
#include "runtime/function_codes.h"
#include "runtime_fixture.h"

namespace vantrel {
namespace {

class ScreenGeometryTest : public RuntimeTest {};

TEST_F(ScreenGeometryTest, FitsTheTerminal) {
  struct Case {
    const char* name;
    int columns, rows;              // the terminal; 0: size not known
    int least_columns, least_rows;  // what the buffer must hold
    int screen_columns, screen_rows, virtual_columns, virtual_rows;
    int result;
  } cases[] = {
      {"same size", 80, 25, 0, 0, 80, 25, 80, 25, GEOMETRY_UNCHANGED},
      {"smaller", 60, 20, 0, 0, 60, 20, 60, 20, GEOMETRY_CHANGED},
      {"larger", 120, 40, 0, 0, 120, 40, 120, 40, GEOMETRY_CHANGED},
      {"a form larger than the terminal", 60, 20, 80, 25, 60, 20, 80, 25, GEOMETRY_CHANGED},
      {"a form in part larger", 100, 20, 80, 25, 100, 20, 100, 25, GEOMETRY_CHANGED},
      {"size not known", 0, 0, 0, 0, 80, 25, 80, 25, GEOMETRY_UNCHANGED},
      {"cut to the largest", 400, 300, 0, 0, 256, 256, 256, 256, GEOMETRY_CHANGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    close_root();
    first_screen = 1;
    terminal_.columns = terminal_.rows = 0;  // opened at 80 x 25
    open_root();
    screen_->view_origin_column = 30;  // kept as far as it still fits
    terminal_.columns = c.columns;
    terminal_.rows = c.rows;
    set_cursor(screen_, 3, 3, false);
    put_char(screen_, 'x');
    EXPECT_EQ(screen_fit_terminal(screen_, c.least_columns, c.least_rows), c.result);
    EXPECT_EQ(screen_->screen_last_column + 1, c.screen_columns);
    EXPECT_EQ(screen_->screen_last_row + 1, c.screen_rows);
    EXPECT_EQ(screen_->virtual_last_column + 1, c.virtual_columns);
    EXPECT_EQ(screen_->virtual_last_row + 1, c.virtual_rows);
    EXPECT_EQ(screen_->view_last_column, std::min(c.screen_columns, c.virtual_columns) - 1);
    if (c.result == GEOMETRY_CHANGED) {
      EXPECT_EQ(screen_->view_origin_column,
                std::min(30, c.virtual_columns - std::min(c.screen_columns, c.virtual_columns)));
      EXPECT_EQ(screen_->column_offset, screen_->view_origin_column);
    }
    EXPECT_EQ(video_display().columns, c.screen_columns);
    EXPECT_EQ(video_display().rows, c.screen_rows);
    // A new buffer is empty; an unchanged one keeps what was drawn.
    EXPECT_EQ(buffer_row(3, 3, 1), c.result == GEOMETRY_CHANGED ? " " : "x");
  }
}

TEST_F(ScreenGeometryTest, KeepsAnAreaVisible) {
  struct Case {
    int origin_column, origin_row;
    int first_column, first_row, last_column, last_row;
    int column, row;  // the origin after
  } cases[] = {
      {0, 0, 10, 5, 20, 8, 0, 0},        // in sight: nothing moves
      {0, 0, 50, 22, 70, 27, 11, 8},     // right of and below the view: just far enough
      {30, 10, 5, 3, 40, 12, 5, 3},      // left of and above: to its first cell
      {0, 0, 10, 5, 100, 40, 10, 5},     // larger than the view: its top-left part
      {0, 0, 110, 25, 130, 35, 60, 10},  // past the buffer's end: the origin stays inside
  };
  open_root("[IBMPC-FUNC]\n12 119 29\n");
  terminal_.columns = 60;
  terminal_.rows = 20;
  ASSERT_EQ(screen_fit_terminal(screen_, 120, 30), GEOMETRY_CHANGED);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first_column) + "," + std::to_string(c.first_row));
    screen_->view_origin_column = static_cast<std::int16_t>(c.origin_column);
    screen_->view_origin_row = static_cast<std::int16_t>(c.origin_row);
    keep_area_visible(screen_, c.first_column, c.first_row, c.last_column, c.last_row);
    EXPECT_EQ(screen_->view_origin_column, c.column);
    EXPECT_EQ(screen_->view_origin_row, c.row);
  }
}

TEST_F(ScreenGeometryTest, PinnedMessageRowShowsOnTheLastRow) {
  open_root();
  terminal_.columns = 60;
  terminal_.rows = 10;
  ASSERT_EQ(screen_fit_terminal(screen_, 80, 26), GEOMETRY_CHANGED);
  screen_->message_row = screen_->virtual_last_row;
  screen_->message_row_pinned = 1;
  screen_->view_last_row = static_cast<std::int16_t>(screen_->screen_last_row - 1);
  set_cursor(screen_, 0, 20, false);
  put_string(screen_, "form row 20");
  keep_area_visible(screen_, 0, 20, 10, 24);  // the form's last row is 24, above the message
  EXPECT_EQ(screen_->view_origin_row, 16);    // never so far that the message row is in view
  set_cursor(screen_, 2, 25, false);
  put_string(screen_, "a message");
  screen_refresh(screen_, REFRESH_ALL_ROWS | REFRESH_FORCE);
  EXPECT_EQ(terminal_.row_text(4).substr(0, 11), "form row 20");
  EXPECT_EQ(terminal_.row_text(9).substr(0, 11), "  a message");
  // The cursor on the message row is in sight: the view stays, the cursor goes below it.
  set_cursor(screen_, 4, 25, true);
  EXPECT_EQ(screen_->view_origin_row, 16);
  EXPECT_EQ(video_display().cursor_row, 9);
  EXPECT_EQ(video_display().cursor_column, 4);
  set_cursor(screen_, 4, 2, true);  // elsewhere the view follows the cursor
  EXPECT_EQ(screen_->view_origin_row, 2);
  EXPECT_EQ(video_display().cursor_row, 0);
}

TEST_F(ScreenGeometryTest, SizeChangesReachTheProgramWhenAskedFor) {
  open_root();
  terminal_resized();  // not asked for: nothing
  EXPECT_FALSE(keyboard_waiting());
  terminal_report_resizes(true);
  terminal_.key('a');
  terminal_.pause();
  EXPECT_EQ(read_function_key(screen_), 'a' << 8);
  terminal_resized();
  terminal_.key('b');
  // In the order they came, past the event filter and the key table; an alert loses none.
  screen_control(screen_, CONTROL_ALERT);
  EXPECT_EQ(read_function_key(screen_), FN_RESIZE);
  EXPECT_EQ(read_function_key(screen_), 'b' << 8);
  terminal_report_resizes(false);
  terminal_resized();
  EXPECT_FALSE(keyboard_waiting());
}

}  // namespace
}  // namespace vantrel
