/*
 * Keeps copies of rectangles of a screen's buffer so that the cells under a pop-up can be put
 * back. Each area is a slot in a table that hangs off the screen: find_free_save_area picks one,
 * save_area fills it, restore_area writes it back and release_area empties it. A restore leaves
 * the slot in use, so a release has to follow it; released first, the copies are gone and there is
 * nothing to restore. A non-zero saved_level is what marks a slot as taken.
 */
#include "runtime/save_areas.h"

#include <cstring>

#include "platform/memory.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

namespace {

// Null stands for a missing table as well as a number outside it, so callers need one test for
// both.
SaveArea* area_at(const Screen* screen, int area) {
  if (screen->save_areas == nullptr || area < 0 || area >= screen->save_area_count) return nullptr;
  return &screen->save_areas[area];
}

// The pointers are cleared because the same slot can be freed again later, and because a null
// `cells` is read elsewhere as "holds no copy".
void free_copies(SaveArea& area) {
  mem_free(area.cells);
  mem_free(area.items);
  area.cells = nullptr;
  area.items = nullptr;
}

}  // namespace

int create_save_areas(Screen* screen, int count) {
  if (screen->save_areas != nullptr) return AREA_NONE_FREE;
  if (count < 1 || count > MAX_SAVE_AREAS) return AREA_NO_MEMORY;
  screen->save_areas = mem_alloc_array<SaveArea>(count);
  if (screen->save_areas == nullptr) return AREA_NO_MEMORY;
  screen->save_area_count = static_cast<std::uint16_t>(count);
  screen->save_areas_in_use = 0;
  return 0;
}

int find_free_save_area(Screen* screen) {
  if (screen->save_areas == nullptr && create_save_areas(screen, DEFAULT_SAVE_AREAS) != 0)
    return -1;
  for (int i = 0; i < screen->save_area_count; ++i) {
    if (screen->save_areas[i].saved_level == 0) return i;
  }
  return -1;
}

int save_area(Screen* screen, int area, int level, int column, int row, int width, int height) {
  SaveArea* saved = area_at(screen, area);
  if (saved == nullptr || screen->cells == nullptr) return AREA_NO_MEMORY;
  // Only the part of the box inside the buffer is kept.
  int first_column = column < 0 ? 0 : column;
  int first_row = row < 0 ? 0 : row;
  // The ends are inclusive and come from the uncut position: column -2 with width 10 ends at
  // column 7, so columns 0 to 7 are kept, 8 cells.
  int last_column = column + width - 1;
  int last_row = row + height - 1;
  if (last_column > screen->virtual_last_column) last_column = screen->virtual_last_column;
  if (last_row > screen->virtual_last_row) last_row = screen->virtual_last_row;
  int kept_width = last_column >= first_column ? last_column - first_column + 1 : 0;
  int kept_height = last_row >= first_row ? last_row - first_row + 1 : 0;
  if (kept_width == 0 || kept_height == 0) kept_width = kept_height = 0;

  std::size_t count = static_cast<std::size_t>(kept_width) * kept_height;
  // Both copies are allocated before the slot is changed, so running out of memory leaves its
  // earlier contents and the in-use count as they were.
  std::uint8_t* cells = static_cast<std::uint8_t*>(mem_alloc(2 * count));
  if (cells == nullptr) return AREA_NO_MEMORY;
  std::uint16_t* items = nullptr;
  if (screen->item_map != nullptr) {
    items = mem_alloc_array<std::uint16_t>(count);
    if (items == nullptr) {
      mem_free(cells);
      return AREA_NO_MEMORY;
    }
  }
  const std::size_t columns = static_cast<std::size_t>(screen->virtual_last_column) + 1;
  for (int r = 0; r < kept_height; ++r) {
    // Buffer rows are `columns` cells apart, while the copy is packed at kept_width. An item
    // number takes two bytes, like a cell, so both copies use the same byte length.
    std::size_t from = (static_cast<std::size_t>(first_row) + r) * columns + first_column;
    std::memcpy(cells + 2 * r * kept_width, screen->cells + 2 * from, 2 * kept_width);
    if (items != nullptr)
      std::memcpy(items + r * kept_width, screen->item_map + from, 2 * kept_width);
  }
  // An area saved with level 0 still counts as free; its earlier copies go now.
  if (saved->saved_level == 0 && saved->cells == nullptr) ++screen->save_areas_in_use;
  free_copies(*saved);
  saved->saved_level = static_cast<std::uint8_t>(level);
  saved->column = static_cast<std::uint16_t>(first_column);
  saved->row = static_cast<std::uint16_t>(first_row);
  saved->width = static_cast<std::uint16_t>(kept_width);
  saved->height = static_cast<std::uint16_t>(kept_height);
  saved->cells = cells;
  saved->items = items;
  return 0;
}

int restore_area(Screen* screen, int area) {
  SaveArea* saved = area_at(screen, area);
  if (saved == nullptr || saved->saved_level == 0 || saved->cells == nullptr) return AREA_NO_MEMORY;
  // With recording on, put_cells would stamp the current item on the restored cells; the saved
  // numbers are copied back below instead.
  std::uint16_t recording = screen->item_map_enable;
  screen->item_map_enable = 0;
  const std::size_t columns = static_cast<std::size_t>(screen->virtual_last_column) + 1;
  for (int r = 0; r < saved->height; ++r) {
    set_cursor(screen, saved->column, saved->row + r, false);
    // The negative length marks the bytes as character and attribute pairs, so the saved
    // attributes come back instead of the current one.
    put_cells(screen, saved->cells + 2 * r * saved->width, -2 * saved->width, saved->width);
    if (saved->items != nullptr && screen->item_map != nullptr) {
      std::size_t to = (static_cast<std::size_t>(saved->row) + r) * columns + saved->column;
      std::memcpy(screen->item_map + to, saved->items + r * saved->width, 2 * saved->width);
    }
  }
  screen->item_map_enable = recording;
  screen_refresh(screen, REFRESH_RESTORE);
  return 0;
}

int release_area(Screen* screen, int area) {
  SaveArea* saved = area_at(screen, area);
  if (saved == nullptr) return 0;
  int level = saved->saved_level;
  // An area saved with level 0 looks free but was counted by save_area, so holding a copy is
  // enough to lower the count.
  if (saved->saved_level != 0 || saved->cells != nullptr) {
    if (screen->save_areas_in_use > 0) --screen->save_areas_in_use;
  }
  free_copies(*saved);
  saved->saved_level = 0;
  return level;
}

int saved_level_of(const Screen* screen, int area) {
  const SaveArea* saved = area_at(screen, area);
  return saved == nullptr ? 0 : saved->saved_level;
}

void release_save_areas(Screen* screen) {
  for (int i = 0; screen->save_areas != nullptr && i < screen->save_area_count; ++i)
    free_copies(screen->save_areas[i]);
  mem_free(screen->save_areas);
  screen->save_areas = nullptr;
  screen->save_area_count = 0;
  screen->save_areas_in_use = 0;
}

}  // namespace vantrel
