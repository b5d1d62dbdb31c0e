#include "panelfile/record_io.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "panelfile/record_format.h"
#include "platform/safe_replace.h"

namespace vantrel {

PanelFileState& panel_file_state() {
  static PanelFileState state;
  return state;
}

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

// Gives up the staged rewrite k with the cause in errno.
void give_up(StagedRewrite& e) {
  e.error = errno;
  e.result = -1;
  e.replacement = nullptr;
}

}  // namespace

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
    if (e.lock >= 0) close_lock(e.lock);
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

int panel_file_open_read(PanelFileState& state, const char* name) {
  panel_file_close(state);
  state.name[0] = '\0';
  state.current = file_open_found(name, FileAccess::READ, state.name, sizeof state.name);
  return state.current == NO_FILE ? 1 : 0;
}

int panel_file_open_locked(PanelFileState& state, const char* name) {
  panel_file_close(state);
  panel_file_unlock(state);
  state.name[0] = '\0';
  state.current =
      file_open_locked(name, state.name, sizeof state.name,
                       batch().on ? complete_before_waiting : nullptr, &state.locked_version);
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

void panel_file_remove_stale(const char* name) {
  // The temporary files of a linked panel are beside the file the link leads to.
  char path[PANEL_NAME_BUFFER_SIZE];
  if (file_follow_links(name, path, sizeof path) != 0) return;
  const char* slash = std::strrchr(path, '/');
  char directory[PANEL_NAME_BUFFER_SIZE];
  if (slash == nullptr) {
    std::strcpy(directory, ".");
  } else {
    const auto length = static_cast<std::size_t>(slash == path ? 1 : slash - path);
    if (length >= sizeof directory) return;
    std::memcpy(directory, path, length);
    directory[length] = '\0';
  }
  const int fd = file_open_directory(directory);
  if (fd < 0) return;
  remove_stale_temporaries(directory, fd);
  file_close_descriptor(fd);
}

int panel_file_open_write(PanelFileState& state, const char* name) {
  panel_file_close(state);
  // A file not read under a lock (a new panel, or one not loaded by this run) is locked
  // now, so that two writers of one file do not replace it at once.
  if (state.lock < 0 || std::strcmp(state.locked, name) != 0) {
    FileVersion earlier;
    if (file_version_at(name, earlier)) {
      if (panel_file_open_locked(state, name) != 0) return -1;
      panel_file_close(state);
    }
  }
  // The swap replaces the file only as it was when locked (and read).
  FileHandle output = NO_FILE;
  const int result = replace_begin(name, true, &state.replacement, &output,
                                   state.lock >= 0 ? &state.locked_version : nullptr);
  if (result == REPLACE_FAILED) return -1;
  std::strncpy(state.name, name, sizeof state.name - 1);
  state.current = output;
  state.output_open = true;
  return result == REPLACE_HAS_EARLIER ? 1 : 0;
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

int record_read(PanelFileState& state, std::uint8_t* record) {
  return file_read(state.current, record, RECORD_SIZE) == static_cast<long>(RECORD_SIZE) ? 0 : 2;
}

const std::uint8_t* RecordBlockReader::next_more() {
  if (!blocks_) return record_read(state_, block_) == 0 ? block_ : nullptr;
  // The few bytes left of the block (less than a record) go before the next bytes read.
  const std::size_t left = length_ - position_;
  std::memmove(block_, block_ + position_, left);
  length_ = left;
  position_ = 0;
  const long got = file_read(state_.current, block_ + left, BLOCK_SIZE - left);
  if (got > 0) length_ += static_cast<std::size_t>(got);
  if (length_ < RECORD_SIZE) return nullptr;
  position_ = RECORD_SIZE;
  return block_;
}

int record_write(PanelFileState& state, const std::uint8_t* record) {
  if (!state.output_open) return 0;
  return file_write(state.current, record, RECORD_SIZE) == static_cast<long>(RECORD_SIZE) ? 0 : 2;
}

int record_seek(PanelFileState& state, std::uint16_t record_number) {
  long long offset = static_cast<long long>(RECORD_SIZE) * record_number;
  return file_seek(state.current, offset, SeekOrigin::START) == offset ? 0 : 1;
}

int panel_file_close(PanelFileState& state) {
  if (state.replacement != nullptr) {
    // An output that was not committed is dropped with its temporary file.
    replace_abort(state.replacement);
    state.replacement = nullptr;
    state.current = NO_FILE;
  }
  if (state.current != NO_FILE) {
    file_close(state.current);
    state.current = NO_FILE;
  }
  return 0;
}

// The old call forms, on the program's default state.
int panel_file_open_read(const char* name) {
  return panel_file_open_read(panel_file_state(), name);
}
int panel_file_open_locked(const char* name) {
  return panel_file_open_locked(panel_file_state(), name);
}
void panel_file_unlock() {
  panel_file_unlock(panel_file_state());
}
int panel_file_open_write(const char* name) {
  return panel_file_open_write(panel_file_state(), name);
}
int panel_file_commit() {
  return panel_file_commit(panel_file_state());
}
int record_read(std::uint8_t* record) {
  return record_read(panel_file_state(), record);
}
int record_write(const std::uint8_t* record) {
  return record_write(panel_file_state(), record);
}
int record_seek(std::uint16_t record_number) {
  return record_seek(panel_file_state(), record_number);
}
int panel_file_close() {
  return panel_file_close(panel_file_state());
}

}  // namespace vantrel
