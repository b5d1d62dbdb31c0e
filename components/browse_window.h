// The browse window: a list of text items in a framed window of the screen, moved through
// with keys and the mouse. One engine serves as a read-only viewer, a pick list, a list of
// marked items, a hot-key list and a table with columns edited in place.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

struct BrowseWindow;

// Result bits of a BrowseCallback.
constexpr std::uint16_t CALLBACK_CONSUMED = 0x01;
constexpr std::uint16_t CALLBACK_END = 0x02;
constexpr std::uint16_t CALLBACK_CANCEL = 0x04;
constexpr std::uint16_t CALLBACK_REDRAW = 0x08;
constexpr std::uint16_t CALLBACK_REDRAW_ROW = 0x10;

// Each callback is called with the window's context pointer.
using BrowseCallback = std::uint16_t (*)(Screen* screen, BrowseWindow* browse, void* context);
// A column editor: 1-based item number and the cell; answers a function code (6 the same
// column above, 7 below, 255 the same cell again, anything else ends editing).
using ColumnEditor = std::uint16_t (*)(int item, FieldView* cell, void* context);
// Called after each column edit with the 1-based item number; a negative answer ends the run.
using AfterEdit = int (*)(int item, void* context);

// Options.
constexpr std::uint16_t BROWSE_OPEN_WINDOW = 0x0001;
constexpr std::uint16_t BROWSE_CLOSE_WINDOW = 0x0002;
constexpr std::uint16_t BROWSE_SIDE_EXIT = 0x0004;
constexpr std::uint16_t BROWSE_KEEP_POSITION = 0x0008;
constexpr std::uint16_t BROWSE_SHOW_CURRENT = 0x0010;
constexpr std::uint16_t BROWSE_CENTRED = 0x0020;
constexpr std::uint16_t BROWSE_VBAR = 0x0040;
constexpr std::uint16_t BROWSE_HBAR = 0x0080;
constexpr std::uint16_t BROWSE_CHOICE = 0x0100;
constexpr std::uint16_t BROWSE_MULTI = 0x0200;
constexpr std::uint16_t BROWSE_HOTKEYS = 0x0400;
constexpr std::uint16_t BROWSE_MOUSE_SELECT = 0x0800;
constexpr std::uint16_t BROWSE_COLUMNS = 0x1000;
constexpr std::uint16_t BROWSE_COLUMN_STAR = 0x2000;
constexpr std::uint16_t BROWSE_ESC_RESTORES = 0x4000;
constexpr std::uint16_t BROWSE_ENTER_TOGGLES = 0x8000;

// Second option word.
constexpr std::uint16_t MORE_MARK_ALL = 0x0001;
constexpr std::uint16_t MORE_CALLBACK_FIRST = 0x0002;
constexpr std::uint16_t MORE_DISPLAY_ONLY = 0x0004;
constexpr std::uint16_t MORE_TEXT_CURSOR = 0x0008;
constexpr std::uint16_t MORE_SINGLE_MARK = 0x0020;
// A hot key that several items share moves among them (choosing or marking none).
constexpr std::uint16_t MORE_HOTKEY_CYCLE = 0x0100;

// Item flags.
constexpr std::uint8_t ITEM_MARKED_AT_OPEN = 0x01;
constexpr std::uint8_t ITEM_MARKED = 0x02;
constexpr std::uint8_t ITEM_DISABLED = 0x04;
constexpr std::uint8_t ITEM_HIGHLIGHTED = 0x20 | 0x40;

constexpr std::uint8_t HOT_NONE = 255;
constexpr std::int16_t COLUMN_TO_END = 255;  // a column width reaching to the item's end

// Results of browse_open and browse_run.
constexpr int BROWSE_BAD_WINDOW = -1;
constexpr int BROWSE_NO_MEMORY = -2;
constexpr int BROWSE_DRAW_FAILED = -2;
constexpr int BROWSE_MARK_TOO_LONG = -3;
constexpr int BROWSE_LEFT_EXIT = 254;
constexpr int BROWSE_RIGHT_EXIT = 255;

struct BrowseWindow {
  PanelField* window;
  char** items;  // null: the occurrences of the window field's value text
  std::int16_t item_count;
  std::uint16_t options;
  std::uint16_t more_options;
  std::int16_t header_rows;
  std::int16_t fixed_columns;
  char mark_text[8];
  char unmark_text[8];
  std::int16_t attr_current;
  std::int16_t attr_header;
  std::int16_t attr_bars;
  std::int16_t attr_marked;
  std::int16_t attr_disabled;
  std::int16_t column;
  std::int16_t column_count;
  std::int16_t* column_starts;
  std::int16_t* column_widths;
  std::uint32_t repeat_interval;  // hundredths
  ColumnEditor* column_editors;
  AfterEdit after_edit;
  BrowseCallback callback;
  FieldView* view;
  std::int16_t found;
  std::uint8_t* lengths;
  std::uint8_t* item_flags;
  std::uint16_t* hot_keys;
  std::uint8_t* hot_positions;
  std::int16_t longest;
  std::int16_t mark_length;
  std::int16_t h_offset;
  std::int16_t current;
  std::int16_t last;
  std::int16_t cursor_row;
  std::int16_t free_above;
  std::int16_t free_below;
  std::int16_t has_hbar;
  std::int16_t has_vbar;
  std::int16_t vbar_x[2];  // top end, bottom end
  std::int16_t hbar_x[2];  // left end, right end
  std::int16_t vbar_y[2];
  std::int16_t hbar_y[2];
  std::int16_t vbar_before, vbar_thumb, vbar_after;
  std::int16_t vbar_click;
  std::int16_t hbar_before, hbar_thumb, hbar_after;
  std::int16_t hbar_click;
  std::uint16_t last_event;
  void* context;  // handed to callback, column_editors and after_edit
};

// Prepares the window: view, per-item arrays, settled options, scroll bars. 0, or
// BROWSE_BAD_WINDOW, BROWSE_NO_MEMORY, BROWSE_MARK_TOO_LONG. What was allocated before a
// failure is freed by browse_close.
int browse_open(Screen* screen, BrowseWindow* browse);

// Runs the key loop: 0 without a choice, current + 1 for a chosen item, 254 / 255 for a side
// exit, BROWSE_DRAW_FAILED when the window cannot be drawn, or a negative column-edit answer.
int browse_run(Screen* screen, BrowseWindow* browse);

// Frees what browse_open allocated.
void browse_close(BrowseWindow* browse);

// The text of item i.
char* browse_item(const BrowseWindow* browse, int i);

// True in the list modes (choice or multi); otherwise the window is a viewer.
bool browse_is_list(const BrowseWindow* browse);

// Results of browse_up and browse_down.
constexpr int MOVE_NONE = 0;    // nothing moved
constexpr int MOVE_DRAWN = 1;   // moved; the changed rows are drawn and refreshed already
constexpr int MOVE_REDRAW = 2;  // moved; the whole window needs a redraw

// One step up or down; beep when nothing can move and beep is asked for.
int browse_up(Screen* screen, BrowseWindow* browse, bool beep);
int browse_down(Screen* screen, BrowseWindow* browse, bool beep);

// Empty rows above the first and below the last item.
void browse_free_rows(BrowseWindow* browse);
// Thumb and track cells of the vertical and the horizontal bar.
void browse_vbar_geometry(BrowseWindow* browse);
void browse_hbar_geometry(BrowseWindow* browse);
// Splits a track of `track` cells into before, thumb and after; `at_end` moves a lone after
// cell forward so that the thumb reaches the end of the track at the last position.
void browse_split_track(int track, int thumb, int before, bool at_end, std::int16_t& out_before,
                        std::int16_t& out_thumb, std::int16_t& out_after);

// The item shown on window row r, or -1.
int browse_row_item(const BrowseWindow* browse, int r);
// The attribute number of item i.
int browse_row_attribute(const BrowseWindow* browse, int i);
// Draws window row r; marks_only writes only the mark part of the item.
void browse_draw_row(Screen* screen, BrowseWindow* browse, int r, bool marks_only,
                     bool no_cursor_call);
// Draws the bars and every row, then refreshes.
void browse_redraw(Screen* screen, BrowseWindow* browse);

// Mouse position classes of browse_hit_test (an item number when >= 0).
constexpr int HIT_UP_ARROW = -1;
constexpr int HIT_DOWN_ARROW = -2;
constexpr int HIT_LEFT_ARROW = -3;
constexpr int HIT_RIGHT_ARROW = -4;
constexpr int HIT_HEADER = -5;
constexpr int HIT_OUTSIDE = -6;
constexpr int HIT_NOTHING = -7;
constexpr int HIT_VBAR_TRACK = -8;
constexpr int HIT_HBAR_TRACK = -9;
int browse_hit_test(BrowseWindow* browse, int column, int row);

}  // namespace vantrel
