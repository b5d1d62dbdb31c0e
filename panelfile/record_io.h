// Record I/O over the current panel file: 32-byte records read, written and positioned,
// and the module state shared by the loader, the writer and the multiple-file index.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

#include "panelfile/record_format.h"
#include "platform/files.h"

namespace vantrel {

struct IndexNode;
struct Replacement;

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
  FileVersion locked_version;          // the locked file as it was when locked
  Replacement* replacement = nullptr;  // the rewrite the current output belongs to
  bool has_written = false;            // the last commit made (or staged) written_version
  FileVersion written_version;
};

// The program's default state. Every routine below takes the state it works on as its
// first argument; the form without it works on this default.
PanelFileState& panel_file_state();

// Opens a file for reading as the current file, the name looked up by the system's rules
// (as written, upper-cased, then without regard to case); the path found is kept in the
// state's name. 0 opened, 1 failed.
int panel_file_open_read(PanelFileState& state, const char* name);
int panel_file_open_read(const char* name);

// As panel_file_open_read, and holds an exclusive advisory lock on the file until
// panel_file_unlock (waiting while another process holds it), so that a rewrite that
// follows replaces exactly what was read.
int panel_file_open_locked(PanelFileState& state, const char* name);
int panel_file_open_locked(const char* name);

// Gives up the lock taken by panel_file_open_locked, if any.
void panel_file_unlock(PanelFileState& state);
void panel_file_unlock();

// Removes the temporary files that interrupted runs left in the directory holding path (for
// a symbolic link, the file it leads to; see remove_stale_temporaries): a rewriting run
// does this for each directory it works in, also where it finds nothing to rewrite.
void panel_file_remove_stale(const char* path);

// Opens a panel file for writing as the current file: 0 (no earlier file), 1 (the earlier
// file will be kept as backup, its name with the last character 'B', or 'b' when that was
// lower case), -1 failed (errno says why, as after every failure here). name is the exact
// path to replace. The records go to a temporary file in the same directory; the panel
// file and its backup change only in panel_file_commit, and only while the name still
// leads to the file as it was locked.
int panel_file_open_write(PanelFileState& state, const char* name);
int panel_file_open_write(const char* name);

// Puts the written file in place atomically, the earlier one becoming the backup, and
// gives up the lock. 0, or -1 when it could not be done: the panel file and its backup are
// then as they were and the temporary file is gone.
int panel_file_commit(PanelFileState& state);
int panel_file_commit();

// Batches: in batch mode panel_file_commit only stages the written file (complete, not yet
// synced), keeping its lock; panel_file_complete then syncs every staged file at once,
// puts them in place and syncs their directories, so that many rewrites cost one sync.
// Until then each panel file and its backup are as they were.
constexpr int PANEL_FILE_BATCH_SIZE = 256;

// True when no further rewrite can be staged (the batch size, or fewer when the process
// may not open two descriptors per staged file).
bool panel_file_batch_full();

// Turns batch mode on or off (off completes what is staged and forgets the results).
void panel_file_batch(bool on);

// Number of rewrites staged since the last panel_file_batch_reset.
int panel_file_staged();

// Completes every staged rewrite not completed yet.
void panel_file_complete();

// The result of the kth staged rewrite: 0 done, -1 failed (nothing changed), 1 pending.
int panel_file_staged_result(int k);

// The errno of the kth staged rewrite's failure.
int panel_file_staged_error(int k);

// Completes what is staged and starts counting staged rewrites from 0 again.
void panel_file_batch_reset();

// 0, or 2 when fewer than 32 bytes could be read.
int record_read(PanelFileState& state, std::uint8_t* record);
int record_read(std::uint8_t* record);

// Reads the records of the current file as record_read does, many at a time when the file
// is read from its start to its end (a panel file's load): one file read fills a block of
// records, handed out one by one, instead of one read call per record. A multiple file,
// whose panels are read from positions of their own, is read a record at a time.
class RecordBlockReader {
 public:
  RecordBlockReader(PanelFileState& state, bool whole_file) : state_(state), blocks_(whole_file) {}
  explicit RecordBlockReader(bool whole_file) : RecordBlockReader(panel_file_state(), whole_file) {}

  // The next record, in place (valid until the next call), or null when fewer than 32
  // bytes could be read.
  const std::uint8_t* next() {
    if (blocks_ && length_ - position_ >= RECORD_SIZE) {
      const std::uint8_t* record = block_ + position_;
      position_ += RECORD_SIZE;
      return record;
    }
    return next_more();
  }

  // Copies the next record: 0, or 2 when fewer than 32 bytes could be read.
  int read(std::uint8_t* record) {
    const std::uint8_t* in = next();
    if (in == nullptr) return 2;
    std::memcpy(record, in, RECORD_SIZE);
    return 0;
  }

 private:
  const std::uint8_t* next_more();

  static constexpr std::size_t BLOCK_SIZE = 256 * RECORD_SIZE;
  PanelFileState& state_;
  bool blocks_;
  std::size_t length_ = 0;
  std::size_t position_ = 0;
  std::uint8_t block_[BLOCK_SIZE];
};

// 0, or 2 when fewer than 32 bytes were written; writes nothing and returns 0 while no
// output has been opened.
int record_write(PanelFileState& state, const std::uint8_t* record);
int record_write(const std::uint8_t* record);

// Positions the current file at record number (32-byte units): 0, or 1.
int record_seek(PanelFileState& state, std::uint16_t record_number);
int record_seek(std::uint16_t record_number);

// Closes the current file, if any; an output not committed is removed. 0.
int panel_file_close(PanelFileState& state);
int panel_file_close();

}  // namespace vantrel
