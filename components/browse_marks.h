// Marks of a browse window: a flag bit per item and a text written over the item's start.
#pragma once

#include "components/browse_window.h"

namespace vantrel {

void browse_mark(Screen* screen, BrowseWindow* browse, int item);
void browse_unmark(Screen* screen, BrowseWindow* browse, int item);
void browse_toggle(Screen* screen, BrowseWindow* browse, int item);
void browse_mark_all(Screen* screen, BrowseWindow* browse);
void browse_unmark_all(Screen* screen, BrowseWindow* browse);
// Puts every mark back as it was when browse_open ran.
void browse_restore_marks(Screen* screen, BrowseWindow* browse);

}  // namespace vantrel
