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
  if (!read || split_text_lines(table, table.text) != 0) {
    line_table_clear(table);
    free_text(table);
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
    if (file_gets(line, LINE_PIECE, file) == nullptr) {
      result = 0;
      break;
    }
    std::size_t length = std::strlen(line);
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
