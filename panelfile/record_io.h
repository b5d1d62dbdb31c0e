// Record I/O over the current panel file: 32-byte records read, written and positioned,
// and the module state shared by the loader, the writer and the multiple-file index.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace vantrel {

struct IndexNode;

constexpr int PANEL_NAME_BUFFER_SIZE = 128;

struct PanelFileState {
  FileHandle current = NO_FILE;
  bool library_mode = false;
  std::uint16_t record_number = 0;         // library mode: the record the next load starts at
  bool output_open = false;                // set once panel_file_open_write has succeeded
  char name[PANEL_NAME_BUFFER_SIZE] = {};  // upper-cased name of the last file opened
  char backup_name[PANEL_NAME_BUFFER_SIZE] = {};
  IndexNode* index_list = nullptr;  // library mode: the index of the multiple file
};

// The one module state of the program.
PanelFileState& panel_file_state();

// Copies the name into the name buffer, upper-cases a-z and opens it for reading as the
// current file. 0 opened, 1 failed.
int panel_file_open_read(const char* name);

// Opens a panel file for writing as the current file: 0 (no earlier file), 1 (the earlier
// file will be kept as backup, its name with the last character 'B', or 'b' when that was
// lower case), -1 failed. The records go to a temporary file in the same directory; the
// panel file and its backup change only in panel_file_commit.
int panel_file_open_write(const char* name);

// Puts the written file in place: syncs and closes it, deletes the old backup, renames the
// earlier file to the backup name and the new file to the panel file's name. 0, or -1 when
// the data could not be written out or a rename failed (the new file is then removed).
int panel_file_commit();

// 0, or 2 when fewer than 32 bytes could be read.
int record_read(std::uint8_t* record);

// 0, or 2 when fewer than 32 bytes were written; writes nothing and returns 0 while no
// output has been opened.
int record_write(const std::uint8_t* record);

// Positions the current file at record number (32-byte units): 0, or 1.
int record_seek(std::uint16_t record_number);

// Closes the current file, if any; an output not committed is removed. 0.
int panel_file_close();

// Copies name into the buffer of the given size (cut to fit) with a-z upper-cased.
void copy_upper_name(char* buffer, int size, const char* name);

}  // namespace vantrel
