#include "panelfile/record_io.h"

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

int panel_file_open_write(const char* name) {
  PanelFileState& state = panel_file_state();
  copy_upper_name(state.name, PANEL_NAME_BUFFER_SIZE, name);
  panel_file_close();
  int result = 0;
  FileHandle earlier = file_open(state.name, FileAccess::READ);
  if (earlier != NO_FILE) {
    file_close(earlier);
    copy_upper_name(state.backup_name, PANEL_NAME_BUFFER_SIZE, state.name);
    int length = 0;
    while (state.backup_name[length] != '\0') ++length;
    if (length > 0) state.backup_name[length - 1] = 'B';
    file_delete(state.backup_name);
    file_rename(state.name, state.backup_name);
    result = 1;
  }
  state.current = file_create(state.name);
  if (state.current == NO_FILE) return -1;
  state.output_open = true;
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
  if (state.current != NO_FILE) {
    file_close(state.current);
    state.current = NO_FILE;
  }
  return 0;
}

}  // namespace vantrel
