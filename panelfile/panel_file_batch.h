// Committing written panel files: one at a time, or staged in batches that are synced,
// put in place and settled together.
#pragma once

#include "panelfile/panel_file_state.h"

namespace vantrel {

// Puts the written file in place atomically, the earlier one becoming the backup, and
// gives up the lock. 0, or -1 when it could not be done: the panel file and its backup are
// then as they were and the temporary file is gone.
int panel_file_commit(PanelFileState& state);
int panel_file_commit();

// Batches: in batch mode panel_file_commit only stages the written file (complete, not yet
// synced), keeping its lock; panel_file_complete then syncs every staged file at once,
// puts them in place and syncs their directories, so that many rewrites cost one sync.
// Until then each panel file and its backup are as they were.
constexpr int PANEL_FILE_BATCH_SIZE = ReplacementBatch::CAPACITY;

// True when no further rewrite can be staged (the batch size, or fewer when the process
// may not open two descriptors per staged file).
bool panel_file_batch_full();

// Turns batch mode on or off (off completes what is staged and forgets the results).
void panel_file_batch(bool on);

// Number of rewrites staged since the last panel_file_batch_reset.
int panel_file_staged();

// Completes every staged rewrite not completed yet.
void panel_file_complete();

// The result of the kth staged rewrite: 0 done, -1 failed (nothing changed), 1 pending.
int panel_file_staged_result(int k);

// The errno of the kth staged rewrite's failure.
int panel_file_staged_error(int k);

// Completes what is staged and starts counting staged rewrites from 0 again.
void panel_file_batch_reset();

// True while batch mode is on.
bool panel_file_batch_on();

}  // namespace vantrel
