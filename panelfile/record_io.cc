#include "panelfile/record_io.h"

#include <sys/stat.h>

#include <cstring>

#include "panelfile/record_format.h"

namespace vantrel {

PanelFileState& panel_file_state() {
  static PanelFileState state;
  return state;
}

void copy_upper_name(char* buffer, int size, const char* name) {
  int i = 0;
  for (; i < size - 1 && name[i] != '\0'; ++i) {
    char c = name[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  buffer[i] = '\0';
}

int panel_file_open_read(const char* name) {
  PanelFileState& state = panel_file_state();
  copy_upper_name(state.name, PANEL_NAME_BUFFER_SIZE, name);
  panel_file_close();
  state.current = file_open(state.name, FileAccess::READ);
  return state.current == NO_FILE ? 1 : 0;
}

namespace {

// The write side. A rewrite goes to a temporary file beside the panel file; only
// panel_file_commit puts it in place, so a failure never touches the earlier file.
constexpr std::size_t OUTPUT_PATH_SIZE = 4096;

struct PendingOutput {
  bool pending = false;                   // the current file is an uncommitted temporary file
  bool earlier = false;                   // a file of the target name exists and becomes the backup
  char target[OUTPUT_PATH_SIZE] = {};     // the Linux path the panel ends up at
  char backup[OUTPUT_PATH_SIZE] = {};     // the target with its last character 'B' / 'b'
  char temporary[OUTPUT_PATH_SIZE] = {};  // where the records are written meanwhile
};

PendingOutput& pending_output() {
  static PendingOutput output;
  return output;
}

// The permissions a newly created file gets: read and write for all, less the umask.
mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void discard_pending_output() {
  PendingOutput& output = pending_output();
  if (!output.pending) return;
  output.pending = false;
  file_delete(output.temporary);
}

}  // namespace

int panel_file_open_write(const char* name) {
  PanelFileState& state = panel_file_state();
  PendingOutput& output = pending_output();
  copy_upper_name(state.name, PANEL_NAME_BUFFER_SIZE, name);
  panel_file_close();
  // The file keeps its name as found on disk; a new one is created as the name was built.
  if (file_resolve_name(state.name, output.target, OUTPUT_PATH_SIZE) != 0) return -1;
  output.earlier = false;
  FileHandle earlier = file_open(output.target, FileAccess::READ);
  if (earlier != NO_FILE) {
    file_close(earlier);
    output.earlier = true;
  } else if (file_exists(output.target)) {
    // There, but not readable as a file: it could be neither kept nor replaced safely.
    return -1;
  }
  if (output.earlier) {
    std::size_t length = std::strlen(output.target);
    std::memcpy(output.backup, output.target, length + 1);
    char& last = output.backup[length - 1];
    last = (last >= 'a' && last <= 'z') ? 'b' : 'B';
    copy_upper_name(state.backup_name, PANEL_NAME_BUFFER_SIZE, output.backup);
  }
  state.current = file_create_temporary(output.target, output.temporary, OUTPUT_PATH_SIZE);
  if (state.current == NO_FILE) return -1;
  ::chmod(output.temporary, new_file_mode());
  output.pending = true;
  state.output_open = true;
  return output.earlier ? 1 : 0;
}

int panel_file_commit() {
  PanelFileState& state = panel_file_state();
  PendingOutput& output = pending_output();
  if (!output.pending || state.current == NO_FILE) return -1;
  // Everything must be on disk before the earlier file is touched.
  int synced = file_sync(state.current);
  int closed = file_close(state.current);
  state.current = NO_FILE;
  if (synced != 0 || closed != 0) {
    discard_pending_output();
    return -1;
  }
  if (output.earlier) {
    // The old backup goes first, so that the new one takes exactly the backup name.
    file_delete(output.backup);
    if (file_rename(output.target, output.backup) != 0) {
      discard_pending_output();
      return -1;
    }
  }
  if (file_rename(output.temporary, output.target) != 0) {
    // Put the earlier file back under its own name.
    if (output.earlier) file_rename(output.backup, output.target);
    discard_pending_output();
    return -1;
  }
  output.pending = false;
  return 0;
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
  if (state.current != NO_FILE) {
    file_close(state.current);
    state.current = NO_FILE;
  }
  // An output that was not committed is dropped.
  discard_pending_output();
  return 0;
}

}  // namespace vantrel
