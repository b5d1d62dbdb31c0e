// Save areas: the cells (and item numbers) under a field drawn as a pop-up, kept so that
// removing the pop-up can put them back. A table of them hangs off each screen.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

struct SaveArea {
  std::uint8_t saved_level;  // the field's level; 0: the area is free
  // The saved box, cut to the buffer. Kept in 16 bits: a buffer can be 256 columns wide.
  std::uint16_t column, row, width, height;
  std::uint16_t* items;  // only when the screen has an item map
  std::uint8_t* cells;   // width * height character and attribute pairs
};

constexpr int DEFAULT_SAVE_AREAS = 16;
constexpr int MAX_SAVE_AREAS = 127;

// Results shared with drawing.
constexpr int AREA_NONE_FREE = 253;  // no free area; also: the table exists already
constexpr int AREA_NO_MEMORY = 254;  // out of memory, a count out of range, an area not in use

// Creates the screen's table with count (1 to 127) free areas. 0, AREA_NONE_FREE when a
// table exists, AREA_NO_MEMORY when the count is out of range or memory runs out.
int create_save_areas(Screen* screen, int count);

// The number of a free area, creating a table of 16 on first use; -1 when none is free (or
// the table cannot be created).
int find_free_save_area(Screen* screen);

// Saves the cells of the box (cut to the buffer) into the area, marking it in use with the
// level. 0, or AREA_NO_MEMORY (no memory, or no such area).
int save_area(Screen* screen, int area, int level, int column, int row, int width, int height);

// Writes the saved cells back and refreshes for a restore. 0, or AREA_NO_MEMORY when the
// area is not in use.
int restore_area(Screen* screen, int area);

// Frees the area's copies and marks it free; returns the level it was saved with (0 when it
// was free).
int release_area(Screen* screen, int area);

// The level an area was saved with, or 0 when there is no such area or it is free.
int saved_level_of(const Screen* screen, int area);

// Frees every area and the table (screen shutdown).
void release_save_areas(Screen* screen);

}  // namespace vantrel
