// Field entry: a line editor for one field of a panel, with overwrite and insert modes, word
// moves, line insert and delete, sideways and occurrence scrolling, help, undo and mouse
// positioning. What a field accepts is decided by the screen's field type tables, reached
// only through the dispatchers below.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"
#include "runtime/field_view.h"
#include "runtime/function_codes.h"
#include "runtime/screen_record.h"

namespace vantrel {

// Entry options (FieldView.mode, set by the caller).
constexpr std::uint16_t ENTRY_UNDO = 0x4000;                // Esc or F12 put the old text back
constexpr std::uint16_t ENTRY_HELP_LINE = 0x2000;           // help line shown while entered
constexpr std::uint16_t ENTRY_HIGHLIGHT = 0x1000;           // drawn in the entry highlight
constexpr std::uint16_t ENTRY_REDRAW_ALL = 0x0800;          // internal: redraw every row
constexpr std::uint16_t ENTRY_RESUME = 0x0400;              // keep the cursor position
constexpr std::uint16_t ENTRY_SCROLL_OCCURRENCES = 0x0200;  // scroll over the occurrences
constexpr std::uint16_t ENTRY_LONG_LINES = 0x0100;          // lines of element_size, sideways
constexpr std::uint16_t ENTRY_KEEP_LINE_END = 0x0080;       // insert never pushes text off
constexpr std::uint16_t ENTRY_ALL_REQUIRED = 0x0001;        // every ENTRY field is REQUIRED

// What the message line says when a required field is left empty.
constexpr const char* INCOMPLETE_TEXT = "Please complete this field";

// key_code of an Enter that left the field without any change.
constexpr std::uint16_t KEY_ENTER_UNCHANGED = 0x0101;

// Runs one entry run on the view. 0. The view's key_code holds the key that ended it (0 when
// field hook 1 took the field over); cursor, scroll and occurrence position are updated and
// mode bit ENTRY_RESUME is cleared.
int field_entry(Screen* screen, FieldView& view);

// make_field_view, mode, field_entry, store_field_view. The ending key_code.
std::uint16_t enter_field(Screen* screen, PanelField& field, std::uint16_t mode);

// The number of the first ENTRY field in the visible level range that fails the
// completeness test, or 0 when all pass: fields 1 to the panel's field count, or a
// null-ended list.
std::uint16_t first_incomplete_field(Screen* screen, Panel& panel, std::uint16_t mode,
                                     std::uint16_t extra_select);
std::uint16_t first_incomplete_in_list(Screen* screen, PanelField** list, std::uint16_t mode,
                                       std::uint16_t extra_select);

// True when a mouse is present and its position lies inside the field's box.
bool mouse_in_field(const Screen* screen, const FieldView& view);
bool mouse_in_field(Screen* screen, const PanelField& field);

// Asks a short answer at the end of the message line: the answer's text is expected to be
// the end of the message last shown. The edited answer is copied back. Field entry's result,
// or 0 when the answer is longer than the message.
int ask_on_message_line(Screen* screen, char* answer, std::uint16_t flags);

// The completeness test: true when the field is REQUIRED (or every ENTRY field counts as
// such under ENTRY_ALL_REQUIRED) and its value is blank (under ZERO_BLANK: has a blank).
bool field_incomplete(const FieldView& view);

// Dispatchers to the screen's field type tables.
std::uint16_t run_key_filter(Screen* screen, FieldView* view);
std::uint16_t run_check(Screen* screen, FieldView* view);
// The check routine of the view's check type, or null.
FieldRoutine check_routine(const Screen* screen, const FieldView* view);
std::uint16_t pointer_item(Screen* screen, FieldView* view);

// The entry type or check type as the tables are indexed by it.
int table_index(const Screen* screen, std::uint16_t type, std::int16_t last);

}  // namespace vantrel
