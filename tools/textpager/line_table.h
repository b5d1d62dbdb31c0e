// The lines of the file being shown: a table of 4096 line references filled by one of two
// readers, a whole-file read split in place or a line-by-line read for large files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textpager {

constexpr int LINE_SLOTS = 4096;
constexpr int MAX_LINES = LINE_SLOTS - 1;
constexpr long WHOLE_FILE_LIMIT = 65500;  // larger files are read line by line
constexpr int LINE_PIECE = 160;           // line-by-line read: at most 159 characters a line
constexpr int LONGEST_WHOLE_FILE_LINE = 254;

struct LineTable {
  char** slots;  // LINE_SLOTS entries
  std::uint16_t count;
  bool owns_lines;  // each slot is an allocation of its own (line-by-line read)
  char* text;       // whole-file read: the file and 3 zero bytes
};

// Allocates the zeroed slots. false when memory runs out.
bool line_table_create(LineTable& table);
// Frees the lines (when the slots own them) and empties every slot.
void line_table_clear(LineTable& table);
// line_table_clear, the text buffer and the slots.
void line_table_destroy(LineTable& table);

// 0 when the file is in the table; 1 when it cannot be opened, is empty, runs out of memory,
// cannot be read or (read whole) has a line of 255 characters or more. Files over
// WHOLE_FILE_LIMIT bytes go to read_text_lines. On failure the table is left empty.
int read_text_file(LineTable& table, const char* name);
// 0 at the end of the file; 1 when it cannot be opened or memory runs out.
int read_text_lines(LineTable& table, const char* name);

// The same for bytes already read (standard input): read whole when they fit the whole-file
// limit, else in line-by-line pieces. Zero bytes show as blanks in both readers.
int read_text_bytes(LineTable& table, const char* bytes, std::size_t size);

// Splits text (ended by three zero bytes) in place into the table. 0, or 1 for a line of
// 255 characters or more.
int split_text_lines(LineTable& table, char* text);

}  // namespace textpager
