#include "panelfile/record_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "panelfile/record_format.h"
#include "platform/safe_replace.h"

namespace vantrel {

PanelFileState& panel_file_state() {
  static PanelFileState state;
  return state;
}

int panel_file_open_read(const char* name) {
  PanelFileState& state = panel_file_state();
  panel_file_close();
  state.name[0] = '\0';
  state.current = file_open_found(name, FileAccess::READ, state.name, sizeof state.name);
  return state.current == NO_FILE ? 1 : 0;
}

int panel_file_open_locked(const char* name) {
  PanelFileState& state = panel_file_state();
  panel_file_close();
  panel_file_unlock();
  state.name[0] = '\0';
  state.current = file_open_locked(name, state.name, sizeof state.name);
  if (state.current == NO_FILE) return 1;
  // The lock stays with a second descriptor of the same open file after the read closes.
  state.lock = ::dup(file_descriptor(state.current));
  if (state.lock < 0) {
    panel_file_close();
    return 1;
  }
  std::memcpy(state.locked, state.name, sizeof state.locked);
  return 0;
}

void panel_file_unlock() {
  PanelFileState& state = panel_file_state();
  if (state.lock >= 0) ::close(state.lock);
  state.lock = -1;
  state.locked[0] = '\0';
}

int panel_file_open_write(const char* name) {
  PanelFileState& state = panel_file_state();
  panel_file_close();
  // A file not read under a lock (a new panel, or one not loaded by this run) is locked
  // now, so that two writers of one file do not replace it at once.
  if (state.lock < 0 || std::strcmp(state.locked, name) != 0) {
    struct stat st;
    if (::stat(name, &st) == 0) {
      if (panel_file_open_locked(name) != 0) return -1;
      panel_file_close();
    }
  }
  FileHandle output = NO_FILE;
  const int result = replace_begin(name, true, &state.replacement, &output);
  if (result == REPLACE_FAILED) return -1;
  std::strncpy(state.name, name, sizeof state.name - 1);
  state.current = output;
  state.output_open = true;
  return result == REPLACE_HAS_EARLIER ? 1 : 0;
}

int panel_file_commit() {
  PanelFileState& state = panel_file_state();
  if (state.replacement == nullptr) return -1;
  Replacement* replacement = state.replacement;
  state.replacement = nullptr;
  state.current = NO_FILE;  // replace_commit closes it
  const int result = replace_commit(replacement);
  panel_file_unlock();
  return result;
}

int record_read(std::uint8_t* record) {
  PanelFileState& state = panel_file_state();
  return file_read(state.current, record, RECORD_SIZE) == static_cast<long>(RECORD_SIZE) ? 0 : 2;
}

int record_write(const std::uint8_t* record) {
  PanelFileState& state = panel_file_state();
  if (!state.output_open) return 0;
  return file_write(state.current, record, RECORD_SIZE) == static_cast<long>(RECORD_SIZE) ? 0 : 2;
}

int record_seek(std::uint16_t record_number) {
  PanelFileState& state = panel_file_state();
  long long offset = static_cast<long long>(RECORD_SIZE) * record_number;
  return file_seek(state.current, offset, SeekOrigin::START) == offset ? 0 : 1;
}

int panel_file_close() {
  PanelFileState& state = panel_file_state();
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

}  // namespace vantrel
