// Drawing panel fields into a screen's buffer: one field as a box of value lines with an
// optional border, title and drop shadow, optionally as a pop-up over saved cells; whole
// lists and panels through the field walker; removing pop-ups again; reading rows back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

// Drawing options (FieldView.mode).
constexpr std::uint16_t DRAW_BORDER_ONLY = 0x0001;
constexpr std::uint16_t DRAW_BORDER = 0x0002;
constexpr std::uint16_t DRAW_DOUBLE_BORDER = 0x0004;  // forces the characters "A"
constexpr std::uint16_t DRAW_BLANK_BORDER = 0x0008;
constexpr std::uint16_t DRAW_POPUP = 0x0010;
constexpr std::uint16_t DRAW_NO_SAVE = 0x0020;
constexpr std::uint16_t DRAW_FILL_ONLY = 0x0040;  // the value shown as fill characters
constexpr std::uint16_t DRAW_RESUME = 0x0400;     // go on from the view's current line

// The level bit of a field drawn as a pop-up; the low 7 bits are then its save area.
constexpr std::uint16_t LEVEL_POPUP = 0x80;

// Draws one field. 0; AREA_NONE_FREE (253) when no save area is free; AREA_NO_MEMORY (254)
// when memory runs out. Nothing is drawn on failure.
std::uint16_t draw_field(Screen* screen, FieldView* view);

// make_field_view, the mode, draw_field, store_field_view.
std::uint16_t show_field(Screen* screen, PanelField& field, std::uint16_t mode);

// Draws a null-ended list, or the panel's fields 1 to its field count, then refreshes.
std::uint16_t draw_field_list(Screen* screen, PanelField** list, std::uint16_t mode,
                              std::uint16_t extra_select);
std::uint16_t draw_panel_fields(Screen* screen, Panel& panel, std::uint16_t mode,
                                std::uint16_t extra_select);

// Removes a field drawn as a pop-up: with restore, the saved cells go back first; the area
// is released and the view's level becomes the saved one. 0; 253 when the field is not a
// pop-up; 254 when its area is not in use.
std::uint16_t remove_field_window(Screen* screen, FieldView* view, bool restore);

// remove_field_window with restore for a record, a list or a panel.
std::uint16_t hide_field(Screen* screen, PanelField& field, std::uint16_t mode);
std::uint16_t hide_field_list(Screen* screen, PanelField** list, std::uint16_t mode,
                              std::uint16_t extra_select);
std::uint16_t hide_panel_fields(Screen* screen, Panel& panel, std::uint16_t mode,
                                std::uint16_t extra_select);

// Clears the screen and returns the number of save areas in use.
int clear_screen_count(Screen* screen);

// Copies the characters of buffer row `row` (columns 0 to the virtual last column) to
// destination and ends them with a NUL; a row outside the buffer gives as many '-'. At most
// size - 1 characters are written.
void read_row_text(const Screen* screen, char* destination, int row, std::size_t size);

}  // namespace vantrel
