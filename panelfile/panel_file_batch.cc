/*
 * Commits panel rewrites, either at once or staged for later. panel_file_commit seals a state's
 * replacement and swaps it in, or, with batching on and room left, hands it and its lock to the
 * one shared Batch. panel_file_complete completes the staged rewrites and releases their locks; a
 * reset also empties the batch.
 */
#include "panelfile/panel_file_batch.h"

#include <sys/resource.h>

#include <cerrno>
#include <utility>

#include "panelfile/panel_file_lock.h"
#include "platform/safe_replace.h"

namespace vantrel {
namespace {

// The staged rewrites, and the locks they hold until completed.
struct Batch {
  bool on = false;
  ReplacementBatch replacements;
  int locks[PANEL_FILE_BATCH_SIZE];
  int locks_released = 0;  // the locks of the rewrites completed so far are closed
};

Batch& batch() {
  static Batch b;
  return b;
}

}  // namespace

bool panel_file_batch_on() {
  return batch().on;
}

void panel_file_batch(bool on) {
  panel_file_batch_reset();
  batch().on = on;
}

int panel_file_staged() {
  return batch().replacements.size();
}

bool panel_file_batch_full() {
  static const int limit = [] {
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
      return PANEL_FILE_BATCH_SIZE;
    // A limit of 256 files gives (256 - 64) / 2 = 96 before the cap; a limit of 64 gives 0, raised
    // to 1. The static keeps the first answer.
    const long room = (static_cast<long>(files.rlim_cur) - 64) / 2;
    return static_cast<int>(room < 1                       ? 1
                            : room < PANEL_FILE_BATCH_SIZE ? room
                                                           : PANEL_FILE_BATCH_SIZE);
  }();
  return batch().replacements.size() >= limit;
}

int panel_file_staged_result(int k) {
  return batch().replacements.result(k);
}

int panel_file_staged_error(int k) {
  return batch().replacements.failure(k).error;
}

void panel_file_complete() {
  Batch& b = batch();
  b.replacements.complete();
  // Locks go only after the rewrites are completed, and the counter keeps a repeated call from
  // revisiting released slots.
  for (; b.locks_released < b.replacements.size(); ++b.locks_released) {
    int& lock = b.locks[b.locks_released];
    if (lock >= 0) panel_file_release_lock(lock);
    lock = -1;
  }
}

void panel_file_batch_reset() {
  panel_file_complete();
  batch().replacements.clear();
  batch().locks_released = 0;
}

// Returns -1 without an active replacement or when sealing fails, the swap's result when committed
// alone, and 0 when merely staged; panel_file_staged_result gives the outcome then.
int panel_file_commit(PanelFileState& state) {
  if (!state.replacement.active()) return -1;
  FileReplacement replacement = std::move(state.replacement);
  state.current = NO_FILE;  // sealing closes it
  state.has_written = false;
  Batch& b = batch();
  const bool alone = !b.on || panel_file_batch_full();
  if (replacement.seal(alone) != 0) {
    panel_file_unlock(state);
    return -1;
  }
  state.has_written = replacement.written_version(state.written_version);
  if (alone) {
    const int result = replacement.swap();
    panel_file_unlock(state);
    return result;
  }
  // Staged: the lock now belongs to the staged rewrite, until it is completed.
  b.locks[b.replacements.add(std::move(replacement))] = state.lock;
  // Given up here without being released, since panel_file_complete does that later.
  state.lock = -1;
  state.locked[0] = '\0';
  return 0;
}
int panel_file_commit() {
  return panel_file_commit(panel_file_state());
}

}  // namespace vantrel
