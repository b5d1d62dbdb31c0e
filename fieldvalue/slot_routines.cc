/*
 * Three routines with one shared signature: two ignore their arguments and answer a constant,
 * while the pointer routine hands the mouse position to item_at.
 */
#include "fieldvalue/slot_routines.h"

#include "runtime/input.h"
#include "runtime/key_table.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

std::uint16_t item_at_pointer(Screen* screen, FieldView* view) {
  if (view->key_code != MOUSE_LEFT_PRESS || screen->input == nullptr) return 0;
  return item_at(screen, screen->input->mouse_column, screen->input->mouse_row);
}

std::uint16_t slot_unused(Screen*, FieldView*) {
  return 1;
}

std::uint16_t hook_default(Screen*, FieldView*) {
  return 0;
}

}  // namespace vantrel
