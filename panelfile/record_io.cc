#include "panelfile/record_io.h"

#include <cstring>

#include "panelfile/panel_file_lock.h"
#include "platform/safe_replace.h"

namespace vantrel {

int panel_file_open_read(PanelFileState& state, const char* name) {
  panel_file_close(state);
  state.name[0] = '\0';
  state.current = file_open_found(name, FileAccess::READ, state.name, sizeof state.name);
  return state.current == NO_FILE ? 1 : 0;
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
  const int result =
      state.replacement.begin(name, true, state.lock >= 0 ? &state.locked_version : nullptr);
  if (result == REPLACE_FAILED) return -1;
  const FileHandle output = state.replacement.output();
  std::strncpy(state.name, name, sizeof state.name - 1);
  state.current = output;
  state.output_open = true;
  return result == REPLACE_HAS_EARLIER ? 1 : 0;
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
  if (state.replacement.active()) {
    // An output that was not committed is dropped with its temporary file.
    state.replacement.abort();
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
int panel_file_open_write(const char* name) {
  return panel_file_open_write(panel_file_state(), name);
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
