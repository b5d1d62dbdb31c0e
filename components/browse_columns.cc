// Placeholder until hot keys and column editing are built: no hot key matches, no column
// is shown or edited.
#include "components/browse_columns.h"

namespace vantrel {

int browse_hot_key(Screen*, BrowseWindow*) {
  return HOT_KEY_NONE;
}

int browse_show_column(Screen*, BrowseWindow*) {
  return 0;
}

int browse_edit_column(Screen*, BrowseWindow*, bool) {
  return 0;
}

}  // namespace vantrel
