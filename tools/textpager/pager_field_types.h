// textpager's own field type tables: the pager has no entry fields, so each of the five
// tables holds one slot with the default hook and the character sets are empty. The pager
// names this installer in its start options; release_field_types frees these tables as it
// frees the library's own.
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

// 0, or FIELD_TYPES_NO_MEMORY (what was allocated stays for release_field_types).
int install_pager_field_types(Screen* screen);

}  // namespace vantrel
