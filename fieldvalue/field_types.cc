/*
 * Builds a screen's field type tables and fills the routine tables by index, so that an entry type
 * or check type picks its routine through a table of function pointers. Every routine slot first
 * gets slot_unused, and the known types are then written over it. All eight blocks belong to the
 * screen until release_field_types frees them.
 */
#include "fieldvalue/field_types.h"

#include <cstring>
#include <iterator>

#include "fieldvalue/char_sets.h"
#include "fieldvalue/field_checks.h"
#include "fieldvalue/key_actions.h"
#include "fieldvalue/key_filters.h"
#include "fieldvalue/slot_routines.h"
#include "platform/memory.h"

namespace vantrel {

namespace {

// Indexed by entry type. One loop reads this array and DEFAULT_KEY_ACTIONS side by side, so both
// need the same number of entries in the same order.
constexpr FieldRoutine DEFAULT_KEY_FILTERS[] = {
    filter_default, filter_set,     filter_secret, filter_class, filter_digit,
    filter_choice,  filter_unshift, filter_wrap,   filter_cycle,
};
constexpr FieldRoutine DEFAULT_KEY_ACTIONS[] = {
    keys_default, keys_default, keys_secret,  keys_class, keys_default,
    keys_choice,  keys_default, keys_default, keys_cycle,
};

// Null when the allocation fails; the caller tests for it.
FieldRoutine* routine_table(int slots) {
  FieldRoutine* table = mem_alloc_array<FieldRoutine>(slots);
  if (table != nullptr)
    for (int i = 0; i < slots; ++i) table[i] = slot_unused;
  return table;
}

}  // namespace

int install_field_types(Screen* screen) {
  FieldTypeTables& tables = screen->field_types;
  tables.key_filters = routine_table(FIELD_TYPE_SLOTS);
  tables.key_actions = routine_table(FIELD_TYPE_SLOTS);
  tables.checks = routine_table(FIELD_TYPE_SLOTS);
  tables.pointer_items = routine_table(POINTER_ITEM_SLOTS);
  tables.field_hooks = routine_table(FIELD_HOOK_SLOTS);
  tables.letter_set = static_cast<char*>(mem_alloc(LETTER_SET_SIZE));
  tables.number_set = static_cast<char*>(mem_alloc(NUMBER_SET_SIZE));
  tables.case_pairs = static_cast<std::uint8_t*>(mem_alloc(CASE_PAIRS_SIZE));
  // Tested once after all the requests: each pointer is already in the screen's tables, so a
  // partial set can still be freed.
  if (tables.key_filters == nullptr || tables.key_actions == nullptr || tables.checks == nullptr ||
      tables.pointer_items == nullptr || tables.field_hooks == nullptr ||
      tables.letter_set == nullptr || tables.number_set == nullptr || tables.case_pairs == nullptr)
    return FIELD_TYPES_NO_MEMORY;

  // Nine of the 20 slots are written; 9 to 19 keep slot_unused.
  for (int i = 0; i < static_cast<int>(std::size(DEFAULT_KEY_FILTERS)); ++i) {
    tables.key_filters[i] = DEFAULT_KEY_FILTERS[i];
    tables.key_actions[i] = DEFAULT_KEY_ACTIONS[i];
  }
  tables.checks[CHECK_TYPE_STANDARD] = check_standard;
  tables.checks[CHECK_TYPE_LIST] = check_list;
  for (int i = CHECK_TYPE_FIRST_DATE; i <= CHECK_TYPE_LAST_DATE; ++i) tables.checks[i] = check_date;
  tables.pointer_items[0] = item_at_pointer;
  for (int i = 0; i < FIELD_HOOK_SLOTS; ++i) tables.field_hooks[i] = hook_default;

  // These are inclusive indexes, not counts: 19 for 20 slots.
  tables.last_key_filter = FIELD_TYPE_SLOTS - 1;
  tables.last_key_action = FIELD_TYPE_SLOTS - 1;
  tables.last_check = FIELD_TYPE_SLOTS - 1;
  tables.last_pointer_item = POINTER_ITEM_SLOTS - 1;
  tables.last_field_hook = FIELD_HOOK_SLOTS - 1;
  std::strcpy(tables.letter_set, LETTER_SET);
  build_number_set(tables.number_set);
  return 0;
}

}  // namespace vantrel
