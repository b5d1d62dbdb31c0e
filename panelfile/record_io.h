// Record I/O over the current panel file: 32-byte records read, written and positioned.
#pragma once

#include <cstdint>
#include <cstring>

#include "panelfile/panel_file_state.h"
#include "panelfile/record_format.h"

namespace vantrel {

// Opens a file for reading as the current file, the name looked up by the system's rules
// (as written, upper-cased, then without regard to case); the path found is kept in the
// state's name. 0 opened, 1 failed.
int panel_file_open_read(PanelFileState& state, const char* name);
int panel_file_open_read(const char* name);

// Opens a panel file for writing as the current file: 0 (no earlier file), 1 (the earlier
// file will be kept as backup, its name with the last character 'B', or 'b' when that was
// lower case), -1 failed (errno says why, as after every failure here). name is the exact
// path to replace. The records go to a temporary file in the same directory; the panel
// file and its backup change only in panel_file_commit, and only while the name still
// leads to the file as it was locked.
int panel_file_open_write(PanelFileState& state, const char* name);
int panel_file_open_write(const char* name);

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
