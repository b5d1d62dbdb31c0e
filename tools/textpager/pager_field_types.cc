/*
 * Gives a screen five hook tables of one slot each and three small character buffers, all from
 * mem_alloc. The pointers go straight into the screen's record, so whatever was allocated can be
 * released from there after success or failure.
 */
#include "tools/textpager/pager_field_types.h"

#include "fieldvalue/field_types.h"
#include "fieldvalue/slot_routines.h"
#include "platform/memory.h"

namespace vantrel {

namespace {

constexpr int CHARACTER_SET_BYTES = 4;

FieldRoutine* one_slot_table() {
  auto* table = static_cast<FieldRoutine*>(mem_alloc(sizeof(FieldRoutine)));
  if (table != nullptr) table[0] = hook_default;
  return table;
}

}  // namespace

int install_pager_field_types(Screen* screen) {
  FieldTypeTables& t = screen->field_types;
  t.key_filters = one_slot_table();
  t.key_actions = one_slot_table();
  t.checks = one_slot_table();
  t.pointer_items = one_slot_table();
  t.field_hooks = one_slot_table();
  // The index of the last slot, not a count, so a table of one slot has 0.
  t.last_key_filter = t.last_key_action = t.last_check = t.last_pointer_item = t.last_field_hook =
      0;
  t.letter_set = static_cast<char*>(mem_alloc(CHARACTER_SET_BYTES));
  t.number_set = static_cast<char*>(mem_alloc(CHARACTER_SET_BYTES));
  t.case_pairs = static_cast<std::uint8_t*>(mem_alloc(CHARACTER_SET_BYTES));
  // Tested once at the end, so a failed allocation leaves a null pointer beside the others.
  bool complete = t.key_filters && t.key_actions && t.checks && t.pointer_items && t.field_hooks &&
                  t.letter_set && t.number_set && t.case_pairs;
  return complete ? 0 : FIELD_TYPES_NO_MEMORY;
}

}  // namespace vantrel
