#include "runtime/screen_resize.h"

#include "platform/terminal.h"
#include "platform/video.h"
#include "runtime/save_areas.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

bool screen_size_changed(const Screen* root, int* columns, int* rows) {
  // A screen that follows the terminal shows all of it: its size and its view are one.
  bool follows = root->virtual_last_column == root->screen_last_column &&
                 root->virtual_last_row == root->screen_last_row &&
                 root->view_last_column == root->screen_last_column &&
                 root->view_last_row == root->screen_last_row;
  int c = 0, r = 0;
  if (!follows || !terminal_size(&c, &r)) return false;
  if (c > VIDEO_MAX_COLUMNS) c = VIDEO_MAX_COLUMNS;
  if (r > VIDEO_MAX_ROWS) r = VIDEO_MAX_ROWS;
  if (c == root->screen_last_column + 1 && r == root->screen_last_row + 1) return false;
  *columns = c;
  *rows = r;
  return true;
}

int screen_resize(Screen* root, int columns, int rows) {
  release_save_areas(root);
  screen_buffers_release(root);
  auto last_column = static_cast<std::int16_t>(columns - 1);
  auto last_row = static_cast<std::int16_t>(rows - 1);
  root->screen_last_column = root->virtual_last_column = root->view_last_column = last_column;
  root->screen_last_row = root->virtual_last_row = root->view_last_row = last_row;
  root->view_origin_column = root->view_origin_row = 0;
  root->view_position_column = root->view_position_row = 0;
  root->column_offset = root->row_offset = 0;
  if (screen_buffers_allocate(root) != 0) return SCREEN_BUFFER_NO_MEMORY;
  video_set_text_size(columns, rows);
  clear_screen(root);
  return 0;
}

}  // namespace vantrel
