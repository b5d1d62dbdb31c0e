// The run-time screen record: the root screen (the whole terminal) or a window stacked on
// another screen, with its geometry, buffer, cursor, update mask and the attachments that
// start-up fills in.
#pragma once

#include <cstdint>

namespace vantrel {

struct ConfigEntry;
struct InputState;
struct TerminalInfo;
struct BoxSet;
struct SaveArea;
struct FieldView;
struct WindowRecord;
struct Screen;

// State flags.
constexpr std::uint16_t SCREEN_ROOT = 0x0001;
constexpr std::uint16_t SCREEN_BREAK_TAKEN = 0x0002;
constexpr std::uint16_t SCREEN_KEEP_CONFIG = 0x0004;
constexpr std::uint16_t SCREEN_CLOSING_WITH_BELOW = 0x0008;
constexpr std::uint16_t SCREEN_INPUT_ATTACHED = 0x0010;
constexpr std::uint16_t SCREEN_INPUT_ATTACHED_2 = 0x0020;
constexpr std::uint16_t SCREEN_TERMINAL_SET_UP = 0x0200;

// Option flags.
constexpr std::uint16_t OPTION_LOW_TYPES = 0x0001;
constexpr std::uint16_t OPTION_ALTERNATE_KEYS = 0x0002;
constexpr std::uint16_t OPTION_SILENT = 0x0004;

// Terminal state after terminal set-up.
constexpr std::uint16_t TERMINAL_READY = 2;
// A state no set-up here gives: a program that writes the terminal state itself may use it,
// and shadows are drawn in it as in TERMINAL_READY.
constexpr std::uint16_t TERMINAL_READY_OTHER = 12;

// Result codes of screen_create.
constexpr int SCREEN_HAS_ABOVE = -9;
constexpr int SCREEN_NO_MEMORY = -10;
constexpr int SCREEN_PARENT_FOR_FIRST = -11;
constexpr int SCREEN_NO_PARENT = -12;

constexpr int TERMINAL_NAME_SIZE = 10;
constexpr std::uint16_t ROOT_CONFIG_CAPACITY = 512;

// A routine of the field type tables: answers for one field.
using FieldRoutine = std::uint16_t (*)(Screen* screen, FieldView* view);

// Entry types: the slots of the key filter and key action tables.
constexpr int ENTRY_TYPE_TEXT = 0;     // free text
constexpr int ENTRY_TYPE_SET = 1;      // restricted characters
constexpr int ENTRY_TYPE_SECRET = 2;   // shown as '*'
constexpr int ENTRY_TYPE_CLASS = 3;    // character-class mask
constexpr int ENTRY_TYPE_DIGITS = 4;   // digits only
constexpr int ENTRY_TYPE_CHOICE = 5;   // choice by first letter
constexpr int ENTRY_TYPE_UNSHIFT = 6;  // '<' as ',' and '>' as '.'
constexpr int ENTRY_TYPE_WRAP = 7;     // word-wrapping text
constexpr int ENTRY_TYPE_CYCLE = 8;    // cycling list

// Check types that have a default routine: slots of the check table.
constexpr int CHECK_TYPE_STANDARD = 0;
constexpr int CHECK_TYPE_LIST = 2;
constexpr int CHECK_TYPE_FIRST_DATE = 10;
constexpr int CHECK_TYPE_LAST_DATE = 13;

// The slots of the field hook table.
constexpr int FIELD_HOOK_DRAW = 0;   // asked before a field is drawn; nonzero: it drew it
constexpr int FIELD_HOOK_ENTRY = 1;  // asked as field entry starts; nonzero: it took over
constexpr int FIELD_HOOK_HELP = 2;   // called for help while some help is shown
constexpr int FIELD_HOOK_F4 = 3;     // called on F4 in field entry

// The per-screen tables of the field entry code.
struct FieldTypeTables {
  FieldRoutine* key_filters;
  FieldRoutine* key_actions;
  FieldRoutine* checks;
  FieldRoutine* pointer_items;
  FieldRoutine* field_hooks;
  std::int16_t last_key_filter;
  std::int16_t last_key_action;
  std::int16_t last_check;
  std::int16_t last_pointer_item;
  std::int16_t last_field_hook;
  char* letter_set;
  char* number_set;
  std::uint8_t* case_pairs;
  void* context;  // for the application's routines: they reach it through their screen
};

// The routine in slot `slot` of the field hooks, or null when the table has none there.
inline FieldRoutine field_hook(const FieldTypeTables& types, int slot) {
  if (types.field_hooks == nullptr || types.last_field_hook < slot) return nullptr;
  return types.field_hooks[slot];
}

struct Screen {
  Screen* below;
  Screen* above;
  std::uint16_t state_flags;
  std::uint16_t option_flags;
  std::uint16_t terminal_state;
  char terminal_name[TERMINAL_NAME_SIZE];  // blank padded, no terminator
  std::int16_t screen_last_column;
  std::int16_t screen_last_row;
  std::int16_t view_last_column;
  std::int16_t view_last_row;
  std::int16_t virtual_last_column;
  std::int16_t virtual_last_row;
  std::int16_t view_origin_column;
  std::int16_t view_origin_row;
  std::int16_t view_position_column;
  std::int16_t view_position_row;
  std::int16_t column_offset;  // view origin minus view position
  std::int16_t row_offset;
  std::int16_t first_dirty_row;
  std::int16_t last_dirty_row;
  std::int16_t* dirty_first_column;  // one per buffer row
  std::int16_t* dirty_last_column;
  std::uint16_t display_update_mask;
  InputState* input;
  TerminalInfo* terminal;
  std::uint16_t config_capacity;
  ConfigEntry** config_table;
  std::uint16_t attribute_count;
  std::int16_t current_attribute;
  std::int16_t cursor_column;
  std::int16_t cursor_row;
  std::uint16_t cursor_state;
  std::uint16_t mouse_cell_height;  // pixels; 0 means 8
  std::uint16_t mouse_cell_width;
  std::uint8_t* cells;  // character, attribute
  std::uint16_t* item_map;
  std::uint16_t cell_count;
  SaveArea* save_areas;
  std::uint16_t save_area_count;
  std::uint16_t save_areas_in_use;
  BoxSet* box_sets[4];
  std::int16_t base_level;
  std::int16_t field_origin_column;
  std::int16_t field_origin_row;
  std::int16_t lowest_level;
  std::int16_t highest_level;
  std::uint16_t current_item;
  std::uint16_t item_map_enable;
  std::uint16_t last_field;
  std::uint16_t entry_active;
  std::uint16_t insert_mode;
  std::uint16_t entry_highlight;
  std::uint16_t hook_drawing;
  std::uint8_t* field_suppression;
  std::int16_t message_row;
  std::int16_t message_length;
  char* message_line;  // 254 bytes
  char* work_line;     // 80 bytes
  WindowRecord* message_window;
  WindowRecord* help_message_window;
  WindowRecord* help_box_window;
  std::uint16_t shown_bits;
  FieldTypeTables field_types;
  std::uint16_t integer_slot_count;
  std::uint16_t amount_slot_count;
  std::int32_t* integer_slots;
  std::int32_t* amount_slots;
  // Nonzero: the message row is shown on the screen's last row whatever the view shows
  // (a view one row shorter than the screen scrolls over the rest of the buffer).
  std::uint8_t message_row_pinned;
};

// 1 until the first screen of the program is created; never set again by the library.
extern std::uint16_t first_screen;

// Creates a screen record in *handle: the root when parent is null and this is the first
// screen of the program, otherwise a window stacked on parent. 0 or a negative code.
int screen_create(Screen** handle, Screen* parent);

}  // namespace vantrel
