// The screen buffer of a Screen: character and attribute cells, an optional item map, and
// per-row dirty spans that a refresh copies to video memory under the display-update mask.
#pragma once

#include <cstdint>

#include "runtime/screen_record.h"

namespace vantrel {

// Refresh reasons (and display-update mask bits).
constexpr std::uint16_t REFRESH_CURSOR = 0x0001;
constexpr std::uint16_t REFRESH_STRING = 0x0002;
constexpr std::uint16_t REFRESH_CLEAR = 0x0004;
constexpr std::uint16_t REFRESH_RESTORE = 0x0008;
constexpr std::uint16_t REFRESH_FIELD = 0x0010;
constexpr std::uint16_t REFRESH_FIELDS = 0x0020;
constexpr std::uint16_t REFRESH_VIEW = 0x0040;
constexpr std::uint16_t REFRESH_WINDOW_CLOSED = 0x0080;
constexpr std::uint16_t MASK_SHOWN_OVER = 0x0100;   // a window shown over the screens below
constexpr std::uint16_t REFRESH_ALL_ROWS = 0x1000;  // mark every row dirty first
constexpr std::uint16_t REFRESH_FORCE = 0x2000;     // every row, whatever the mask

// Cursor state bits.
constexpr std::uint16_t CURSOR_HIDDEN_IN_USE = 0x0001;
constexpr std::uint16_t CURSOR_INSERT_IN_USE = 0x0010;
constexpr std::uint16_t CURSOR_TO_HIDE = 0x0100;

constexpr std::int16_t CLEAN_FIRST = 9999;
constexpr std::int16_t CLEAN_LAST = -1;

// screen_control operations.
constexpr int CONTROL_START_DISPLAY = 1;
constexpr int CONTROL_END_DISPLAY = 2;
constexpr int CONTROL_CLEAR = 3;
constexpr int CONTROL_CLEAR_ROW = 4;
constexpr int CONTROL_CURSOR_BACK = 5;
constexpr int CONTROL_ALERT = 6;

constexpr int SCREEN_BUFFER_NO_MEMORY = -1;

// Allocates the cell buffer, the item map (when item-map enable is set) and the dirty
// arrays, with nothing dirty; nothing happens when the cell buffer exists. 0 or -1.
int screen_buffers_allocate(Screen* screen);
void screen_buffers_release(Screen* screen);

// Writes count cells at the cursor: n > 0 characters in the current attribute, n < 0 |n|
// bytes of character and attribute pairs, the last one repeated for the remaining cells;
// n = 0 only marks the cells dirty. Cut at the virtual last column.
void put_cells(Screen* screen, const void* text, int n, int count);
void put_char(Screen* screen, std::uint8_t c);
void put_repeat(Screen* screen, std::uint8_t c, int count);
void put_text(Screen* screen, const void* text, int length);
void put_string(Screen* screen, const char* text);

void select_attribute(Screen* screen, int number);
void set_cursor(Screen* screen, int column, int row, bool place);
void hide_cursor(Screen* screen);
void update_cursor(Screen* screen);
void clear_screen(Screen* screen);
// Blanks only the cells marked changed, as clear_screen leaves them, and takes the marks
// away. For a screen whose changes never reach the terminal (display update mask 0) and
// that was blank when the marks were last taken, it leaves what clear_screen would, at the
// cost of what was drawn since instead of the whole screen.
void clear_drawn_cells(Screen* screen);
void screen_refresh(Screen* screen, std::uint16_t reason);
void screen_control(Screen* screen, int operation);
std::uint16_t item_at(const Screen* screen, int column, int row);
void draw_scroll_bar(Screen* screen, int orientation, int column, int row, int before, int thumb,
                     int after);

void keep_cursor_visible(Screen* screen);
// direction 4 left, 5 right, 6 up, 7 down: 1 to 4 when moved, 0 when the move would leave
// the buffer or the physical screen.
int pan_view(Screen* screen, int direction);
bool view_out_of_bounds(const Screen* screen);

// The attribute byte that an attribute number stands for on this screen.
std::uint8_t attribute_byte(const Screen* screen, int number);

// The root of a screen's stack.
Screen* root_screen(Screen* screen);

}  // namespace vantrel
