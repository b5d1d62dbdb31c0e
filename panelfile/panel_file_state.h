// The state of the current panel file, shared by the loader, the writer and the
// multiple-file index: the file open, its name, its lock and its rewrite.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/files.h"
#include "platform/safe_replace.h"

namespace vantrel {

struct IndexNode;

// Paths of any length the system accepts.
constexpr int PANEL_NAME_BUFFER_SIZE = PATH_MAX;

struct PanelFileState {
  FileHandle current = NO_FILE;
  bool library_mode = false;
  std::uint16_t record_number = 0;         // library mode: the record the next load starts at
  bool output_open = false;                // set once panel_file_open_write has succeeded
  char name[PANEL_NAME_BUFFER_SIZE] = {};  // the path of the last file opened, as on disk
  IndexNode* index_list = nullptr;         // library mode: the index of the multiple file
  int lock = -1;                           // a descriptor holding the lock on `locked`
  char locked[PANEL_NAME_BUFFER_SIZE] = {};
  FileVersion locked_version;   // the locked file as it was when locked
  FileReplacement replacement;  // the rewrite the current output belongs to
  bool has_written = false;     // the last commit made (or staged) written_version
  FileVersion written_version;
};

// The program's default state. Every routine below takes the state it works on as its
// first argument; the form without it works on this default.
PanelFileState& panel_file_state();

}  // namespace vantrel
