/*
 * Lays the root out again in place: the old save areas and buffers go first, and the new geometry
 * is stored before the allocation, which is handed nothing but the screen.
 */
#include "runtime/screen_resize.h"

#include "platform/video.h"
#include "runtime/save_areas.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

int screen_resize(Screen* root, int columns, int rows) {
  release_save_areas(root);
  screen_buffers_release(root);
  // The fields hold last indexes, not counts: 80 columns are stored as 79.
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
