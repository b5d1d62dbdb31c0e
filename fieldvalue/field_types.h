// The field type tables of a screen: the routines that decide, by entry type, which typed
// characters and control keys a field accepts and, by check type, whether its contents are
// valid; the pointer item routine; the field hooks; the letter and number sets and the
// national case pairs.
//
// A program with tables of its own names its installer in the start options
// (startup/screen_startup.h); release_field_types frees the tables whichever installer
// filled them.
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

constexpr int FIELD_TYPE_SLOTS = 20;
constexpr int POINTER_ITEM_SLOTS = 1;
constexpr int FIELD_HOOK_SLOTS = 4;
constexpr int LETTER_SET_SIZE = 80;
constexpr int NUMBER_SET_SIZE = 28;
// Sixteen pairs and the ending zero byte.
constexpr int CASE_PAIRS_SIZE = 33;
constexpr int FIELD_TYPES_NO_MEMORY = -1;

// Allocates and fills the screen's tables with the default routines and sets the last
// indexes. 0, or -1 when an allocation fails (what was allocated stays for
// release_field_types).
int install_field_types(Screen* screen);

// Frees whatever an installer allocated (each table one block) and clears the tables. 0.
int release_field_types(Screen* screen);

}  // namespace vantrel
