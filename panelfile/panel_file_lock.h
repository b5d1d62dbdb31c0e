// Panel files read under an exclusive advisory lock, so that a rewrite replaces exactly
// what was read; the locks this process holds.
#pragma once

#include "panelfile/panel_file_state.h"

namespace vantrel {

// As panel_file_open_read, and holds an exclusive advisory lock on the file until
// panel_file_unlock (waiting while another process holds it), so that a rewrite that
// follows replaces exactly what was read.
int panel_file_open_locked(PanelFileState& state, const char* name);
int panel_file_open_locked(const char* name);

// Gives up the lock taken by panel_file_open_locked, if any.
void panel_file_unlock(PanelFileState& state);
void panel_file_unlock();

// Closes a lock descriptor this module gave out (a staged rewrite's, once completed).
void panel_file_release_lock(int fd);

}  // namespace vantrel
