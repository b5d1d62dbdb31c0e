#include "tools/textpager/line_table.h"

#include <cstring>

#include "platform/files.h"
#include "platform/memory.h"

using namespace vantrel;

namespace textpager {

bool line_table_create(LineTable& table) {
  table = LineTable{};
  table.slots = static_cast<char**>(mem_alloc(sizeof(char*) * LINE_SLOTS));
  return table.slots != nullptr;
}

void line_table_clear(LineTable& table) {
  if (table.slots == nullptr) return;
  if (table.owns_lines) {
    for (int i = 0; i < LINE_SLOTS; ++i) mem_free(table.slots[i]);
    table.owns_lines = false;
  }
  std::memset(table.slots, 0, sizeof(char*) * LINE_SLOTS);
  table.count = 0;
}

// A zero byte is a character of the file: it shows as the blank it is in code page 437
// instead of ending the line (and, read whole, hiding the rest of the file).
static void blank_zero_bytes(char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == '\0') text[i] = ' ';
}

static void free_text(LineTable& table) {
  mem_free(table.text);
  table.text = nullptr;
}

void line_table_destroy(LineTable& table) {
  line_table_clear(table);
  free_text(table);
  mem_free(table.slots);
  table.slots = nullptr;
}

int split_text_lines(LineTable& table, char* text) {
  table.count = 0;
  char* p = text;
  while (*p != '\0' && table.count < MAX_LINES) {
    table.slots[table.count++] = p;
    char* end = p;
    while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
    if (end - p > LONGEST_WHOLE_FILE_LINE) return 1;
    // A line ends at CR LF, as in DOS files, or at LF alone, as in Unix files (a lone CR
    // ends a line too), so both kinds read alike. end never passes the first of the three
    // zero bytes after the text, so p stays inside the buffer.
    const bool pair = end[0] == '\r' && end[1] == '\n';
    const bool at_end = *end == '\0';
    *end = '\0';
    p = at_end ? end : end + (pair ? 2 : 1);
  }
  return 0;
}

int read_text_file(LineTable& table, const char* name) {
  line_table_clear(table);
  free_text(table);
  FileHandle file = file_open(name, FileAccess::READ);
  if (file == NO_FILE) return 1;
  long long size = file_seek(file, 0, SeekOrigin::END);
  if (size <= 0) {
    file_close(file);
    return 1;
  }
  if (size > WHOLE_FILE_LIMIT) {
    file_close(file);
    return read_text_lines(table, name);
  }
  table.text = static_cast<char*>(mem_alloc(std::size_t(size) + 3));
  bool read = table.text != nullptr && file_seek(file, 0, SeekOrigin::START) == 0 &&
              file_read(file, table.text, std::size_t(size)) == size;
  file_close(file);
  if (read) blank_zero_bytes(table.text, std::size_t(size));
  if (!read || split_text_lines(table, table.text) != 0) {
    line_table_clear(table);
    free_text(table);
    return 1;
  }
  return 0;
}

// One piece of a line as the line-by-line read gives it: up to LINE_PIECE - 1 characters
// through a line feed (which is dropped), CR LF read as LF.
static bool add_piece(LineTable& table, const char* text, std::size_t length) {
  char* copy = static_cast<char*>(mem_alloc(length + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, text, length);
  blank_zero_bytes(copy, length);
  table.slots[table.count++] = copy;
  return true;
}

int read_text_bytes(LineTable& table, const char* bytes, std::size_t size) {
  line_table_clear(table);
  free_text(table);
  if (size == 0) return 1;
  if (size <= std::size_t(WHOLE_FILE_LIMIT)) {
    table.text = static_cast<char*>(mem_alloc(size + 3));
    if (table.text == nullptr) return 1;
    std::memcpy(table.text, bytes, size);
    blank_zero_bytes(table.text, size);
    if (split_text_lines(table, table.text) != 0) {
      line_table_clear(table);
      free_text(table);
      return 1;
    }
    return 0;
  }
  table.owns_lines = true;
  char piece[LINE_PIECE];
  std::size_t length = 0;
  for (std::size_t i = 0; i < size && table.count < MAX_LINES; ++i) {
    char c = bytes[i];
    if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') continue;
    bool line_end = c == '\n';
    if (!line_end) piece[length++] = c;
    if (line_end || length == LINE_PIECE - 1) {
      if (!add_piece(table, piece, length)) {
        line_table_clear(table);
        return 1;
      }
      length = 0;
    }
  }
  if (length > 0 && table.count < MAX_LINES && !add_piece(table, piece, length)) {
    line_table_clear(table);
    return 1;
  }
  return 0;
}

int read_text_lines(LineTable& table, const char* name) {
  line_table_clear(table);
  table.owns_lines = true;
  FileHandle file = file_open(name, FileAccess::READ);
  if (file == NO_FILE) return 1;
  int result = 1;
  char line[LINE_PIECE];
  while (true) {
    if (table.count >= MAX_LINES) {
      result = 0;
      break;
    }
    // The piece read ends at the last zero byte of the line buffer: what follows it is
    // still the filling, so zero bytes inside the piece are the file's own.
    std::memset(line, '\n', sizeof line);
    if (file_gets(line, LINE_PIECE, file) == nullptr) {
      result = 0;
      break;
    }
    std::size_t length = sizeof line - 1;
    while (length > 0 && line[length] != '\0') --length;
    blank_zero_bytes(line, length);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    char* copy = static_cast<char*>(mem_alloc(length + 1));
    if (copy == nullptr) break;
    std::memcpy(copy, line, length + 1);
    table.slots[table.count++] = copy;
  }
  file_close(file);
  if (result != 0) line_table_clear(table);
  return result;
}

}  // namespace textpager
