#include "panelfile/panel_file_lock.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "panelfile/panel_file_batch.h"
#include "panelfile/record_io.h"
#include "platform/safe_replace.h"

namespace vantrel {
namespace {

// Before this process waits for a lock, its own staged rewrites are completed: one of
// them may hold the lock it waits for.
void complete_before_waiting() {
  panel_file_complete();
}

// The descriptors holding this process's panel locks (of every state, and of the staged
// rewrites), so that a stale second name of a locked panel is known for what it is.
std::vector<int>& held_locks() {
  static std::vector<int> descriptors;
  return descriptors;
}

void hold_lock(int fd) {
  try {
    held_locks().push_back(fd);
  } catch (const std::bad_alloc&) {
    // Unknown here, such a name is left for a later run.
  }
}

void close_lock(int fd) {
  std::vector<int>& held = held_locks();
  held.erase(std::remove(held.begin(), held.end(), fd), held.end());
  file_close_descriptor(fd);
}

bool locked_here(const FileVersion& file) {
  FileVersion held;
  for (int fd : held_locks()) {
    if (file_version_of(fd, held) && held.same_file(file)) return true;
  }
  return false;
}

}  // namespace

void panel_file_release_lock(int fd) {
  close_lock(fd);
}

int panel_file_open_locked(PanelFileState& state, const char* name) {
  panel_file_close(state);
  panel_file_unlock(state);
  state.name[0] = '\0';
  state.current = file_open_locked(name, state.name, sizeof state.name,
                                   panel_file_batch_on() ? complete_before_waiting : nullptr,
                                   &state.locked_version);
  if (state.current == NO_FILE) return 1;
  // The lock stays with a second descriptor of the same open file after the read closes.
  state.lock = file_duplicate_descriptor(file_descriptor(state.current));
  if (state.lock < 0) {
    panel_file_close(state);
    return 1;
  }
  hold_lock(state.lock);
  replace_set_own_lock_test(locked_here);
  std::memcpy(state.locked, state.name, sizeof state.locked);
  return 0;
}

void panel_file_unlock(PanelFileState& state) {
  if (state.lock >= 0) close_lock(state.lock);
  state.lock = -1;
  state.locked[0] = '\0';
}
int panel_file_open_locked(const char* name) {
  return panel_file_open_locked(panel_file_state(), name);
}
void panel_file_unlock() {
  panel_file_unlock(panel_file_state());
}

}  // namespace vantrel
