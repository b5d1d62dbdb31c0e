// Multiple files: panel files joined end to end, read through an index file of panel names
// and starting record numbers. In library mode the loader reads from the open multiple file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panelfile/panel.h"

namespace vantrel {

struct PanelFileState;

// Index file: 32-byte records of two 16-byte entries each.
namespace index_entry {
constexpr std::size_t SIZE = 16;
constexpr std::size_t NAME = 0;
constexpr std::size_t NAME_SIZE = 8;       // upper-case, blank-padded
constexpr std::size_t RECORD_NUMBER = 10;  // u16
constexpr int PER_RECORD = 2;
}  // namespace index_entry

// One index entry in memory; the list keeps the file's order.
struct IndexNode {
  char name[10];  // the entry's name up to its NUL, NUL included
  std::uint16_t record_number;
  IndexNode* next;
};

// Results of library_open.
constexpr int LIBRARY_OK = 0;
constexpr int LIBRARY_NO_MULTIPLE_FILE = 1;
constexpr int LIBRARY_NO_INDEX_FILE = 2;
constexpr int LIBRARY_NO_MEMORY = 3;

// Reads the index and opens the multiple file; library mode is then on, record number 0.
// While library mode is on, only resets the record number. On failure library mode stays
// off, the nodes read so far are released and no file is left open.
// Each routine works on the given state (panelfile/record_io.h); the form without one on
// the program's default state, so that two multiple files can be open at once.
int library_open(PanelFileState& state, const char* multiple_file, const char* index_file);
int library_open(const char* multiple_file, const char* index_file);

// Ends library mode: closes the multiple file, releases the index list. 0.
int library_close(PanelFileState& state);
int library_close();

// Positions at the panel named by panel.file_name (up to 8 characters, upper-cased, blank
// padded): 0 (also when library mode is off), or 1 when the index has no such name.
int library_select(PanelFileState& state, const Panel& panel);
int library_select(const Panel& panel);

// Sets the library-mode flag directly; returns the previous flag.
int library_set_mode(PanelFileState& state, int flag);
int library_set_mode(int flag);

// The first node of the index list, or null.
const IndexNode* library_index_first(const PanelFileState& state);
const IndexNode* library_index_first();

}  // namespace vantrel
