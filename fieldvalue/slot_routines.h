// The routines of the field type tables that belong to no entry type: the pointer item,
// the answer of an unused slot and the default field hook.
#pragma once

#include <cstdint>

#include "runtime/field_view.h"
#include "runtime/screen_record.h"

namespace vantrel {

// For a left button press (key_code FBh), the item number the screen's item map holds at
// the mouse position; 0 otherwise and when the screen has no item map.
std::uint16_t item_at_pointer(Screen* screen, FieldView* view);

// What an empty slot answers: 1 (a key filter or key action refuses the key).
std::uint16_t slot_unused(Screen* screen, FieldView* view);

// The default field hook: 0 (draw the field normally).
std::uint16_t hook_default(Screen* screen, FieldView* view);

}  // namespace vantrel
