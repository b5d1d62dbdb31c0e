/*
 * Translates a window's view rectangle into its parent's buffer coordinates, clips it to the
 * parent's virtual size and touches those cells row by row, borrowing the parent's cursor on the
 * way.
 */
#include "runtime/windows.h"

#include "runtime/screen_buffer.h"

namespace vantrel {

void uncover_parent(Screen* window) {
  Screen* parent = window->below;
  if (parent == nullptr) return;
  std::int16_t cursor_column = parent->cursor_column;
  std::int16_t cursor_row = parent->cursor_row;
  // The window's view on the physical screen, in the parent's buffer coordinates.
  int column_offset = parent->view_origin_column - parent->view_position_column;
  int row_offset = parent->view_origin_row - parent->view_position_row;
  // With the parent's origin at 5 and its position at 0, a window at display column 10 starts at
  // buffer column 15.
  int first_column = window->view_position_column + column_offset;
  int last_column = first_column + window->view_last_column;
  int first_row = window->view_position_row + row_offset;
  int last_row = first_row + window->view_last_row;
  if (first_column < 0) first_column = 0;
  if (first_row < 0) first_row = 0;
  if (last_column > parent->virtual_last_column) last_column = parent->virtual_last_column;
  if (last_row > parent->virtual_last_row) last_row = parent->virtual_last_row;
  // The column test keeps a rectangle that was clipped away sideways from passing a count of zero
  // or less.
  for (int row = first_row; first_column <= last_column && row <= last_row; ++row) {
    set_cursor(parent, first_column, row, false);
    put_cells(parent, nullptr, 0, last_column - first_column + 1);
  }
  parent->cursor_column = cursor_column;
  parent->cursor_row = cursor_row;
}

}  // namespace vantrel
