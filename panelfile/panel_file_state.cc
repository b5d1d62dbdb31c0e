/*
 * Keeps one default state, created on first use, for the whole program.
 */
#include "panelfile/panel_file_state.h"

namespace vantrel {

PanelFileState& panel_file_state() {
  static PanelFileState state;
  return state;
}

}  // namespace vantrel
