// Windows: screens stacked on a parent. A window's cells are laid over its parent's when
// the parent is refreshed (see screen_refresh); when the window goes, the parent's cells
// under it are marked for redrawing.
#pragma once

#include "runtime/screen_record.h"

namespace vantrel {

// Marks the cells of the window's parent that lie under the window's view dirty, so that
// the next refresh of the parent redraws them from its buffer. The parent's cursor stays
// where it was.
void uncover_parent(Screen* window);

}  // namespace vantrel
