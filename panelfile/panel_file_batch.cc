#include "panelfile/panel_file_batch.h"

#include <sys/resource.h>

#include <cerrno>

#include "panelfile/panel_file_lock.h"
#include "platform/safe_replace.h"

namespace vantrel {
namespace {

struct StagedRewrite {
  Replacement* replacement;
  int lock;
  int result;  // 1 pending, 0 done, -1 failed
  int error;   // the errno of a failure
};

struct Batch {
  bool on = false;
  int staged = 0;
  int completed = 0;
  StagedRewrite entries[PANEL_FILE_BATCH_SIZE];
};

Batch& batch() {
  static Batch b;
  return b;
}

// Gives up the staged rewrite k with the cause in errno.
void give_up(StagedRewrite& e) {
  e.error = errno;
  e.result = -1;
  e.replacement = nullptr;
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
  return batch().staged;
}

bool panel_file_batch_full() {
  static const int limit = [] {
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
      return PANEL_FILE_BATCH_SIZE;
    const long room = (static_cast<long>(files.rlim_cur) - 64) / 2;
    return static_cast<int>(room < 1                       ? 1
                            : room < PANEL_FILE_BATCH_SIZE ? room
                                                           : PANEL_FILE_BATCH_SIZE);
  }();
  return batch().staged >= limit;
}

int panel_file_staged_result(int k) {
  const Batch& b = batch();
  return k >= 0 && k < b.staged ? b.entries[k].result : -1;
}

int panel_file_staged_error(int k) {
  const Batch& b = batch();
  return k >= 0 && k < b.staged ? b.entries[k].error : 0;
}

void panel_file_complete() {
  Batch& b = batch();
  const int first = b.completed;
  const int end = b.staged;
  if (first == end) return;
  b.completed = end;
  // One sync of the data per directory (the file system's), then the renames, then one
  // sync per directory; a replacement whose step fails is undone on its own.
  for (int i = first; i < end; ++i) {
    StagedRewrite& e = b.entries[i];
    if (e.replacement == nullptr) continue;  // given up with an earlier one of its directory
    bool seen = false;
    for (int j = first; j < i && !seen; ++j) {
      seen = b.entries[j].replacement != nullptr &&
             replace_same_directory(b.entries[j].replacement, e.replacement);
    }
    if (!seen && replace_sync_file_system(e.replacement) != 0) {
      // Not on disk: every rewrite of that directory is given up (e's own last, as the
      // others are compared with it).
      for (int j = end; j-- > i;) {
        StagedRewrite& other = b.entries[j];
        if (other.replacement == nullptr ||
            (j != i && !replace_same_directory(other.replacement, e.replacement)))
          continue;
        replace_abort(other.replacement);  // errno kept
        give_up(other);
      }
    }
  }
  for (int i = first; i < end; ++i) {
    StagedRewrite& e = b.entries[i];
    if (e.replacement != nullptr && replace_swap_unsynced(e.replacement) != 0) give_up(e);
  }
  for (int i = first; i < end; ++i) {
    StagedRewrite& e = b.entries[i];
    if (e.replacement == nullptr) continue;
    bool synced = replace_sync_directory(e.replacement) == 0;
    const int error = errno;
    // The others of that directory are settled with the same sync.
    for (int j = end; j-- > i;) {
      StagedRewrite& other = b.entries[j];
      if (other.replacement == nullptr ||
          (j != i && !replace_same_directory(other.replacement, e.replacement)))
        continue;
      other.result = replace_settle(other.replacement, synced) == 0 ? 0 : -1;
      other.error = synced ? 0 : error;
      other.replacement = nullptr;
    }
  }
  for (int i = first; i < end; ++i) {
    StagedRewrite& e = b.entries[i];
    if (e.lock >= 0) panel_file_release_lock(e.lock);
    e.lock = -1;
    if (e.result == 1) {
      e.result = -1;
      e.error = EIO;
    }
  }
}

void panel_file_batch_reset() {
  panel_file_complete();
  batch().staged = batch().completed = 0;
}

int panel_file_commit(PanelFileState& state) {
  if (state.replacement == nullptr) return -1;
  Replacement* replacement = state.replacement;
  state.replacement = nullptr;
  state.current = NO_FILE;  // sealing closes it
  state.has_written = false;
  Batch& b = batch();
  const bool alone = !b.on || panel_file_batch_full();
  if (replace_seal(replacement, alone) != 0) {
    panel_file_unlock(state);
    return -1;
  }
  state.has_written = replace_written_version(replacement, state.written_version);
  if (alone) {
    const int result = replace_swap(replacement);
    panel_file_unlock(state);
    return result;
  }
  // Staged: the lock now belongs to the staged rewrite, until it is completed.
  b.entries[b.staged++] = StagedRewrite{replacement, state.lock, 1, 0};
  state.lock = -1;
  state.locked[0] = '\0';
  return 0;
}
int panel_file_commit() {
  return panel_file_commit(panel_file_state());
}

}  // namespace vantrel
