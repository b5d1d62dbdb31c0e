// textpager's two file readers on any file: read whole (up to the whole-file limit) or line
// by line, and the reader of standard input's bytes. Each either fails leaving the table
// empty or fills it with zero-terminated lines within the limits; nothing leaks.
//
// Input: byte 0 selects the reader (0 whole file, 1 line by line, 2 bytes already read),
// the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/memory.h"
#include "tools/textpager/line_table.h"

namespace {

std::string scratch_file() {
  static std::string name = [] {
    char pattern[] = "/tmp/fuzz-textpager-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return name;
}

void check(const textpager::LineTable& table, int result, int longest) {
  if (result != 0 && table.count != 0) std::abort();
  if (table.count > textpager::MAX_LINES) std::abort();
  for (int i = 0; i < table.count; ++i) {
    const char* line = table.slots[i];
    if (line == nullptr) std::abort();
    if (std::strlen(line) > std::size_t(longest)) std::abort();
  }
  if (table.count < textpager::LINE_SLOTS && table.slots[table.count] != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 200000) return 0;
  int reader = data[0] % 3;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  std::size_t length = size - 1;
  long live = vantrel::mem_live_blocks();
  textpager::LineTable table;
  if (!textpager::line_table_create(table)) return 0;
  int result;
  bool whole = length <= std::size_t(textpager::WHOLE_FILE_LIMIT);
  if (reader == 2) {
    result = textpager::read_text_bytes(table, bytes, length);
  } else {
    std::string name = scratch_file();
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(bytes, 1, length, file);
    std::fclose(file);
    result = reader == 0 ? textpager::read_text_file(table, name.c_str())
                         : textpager::read_text_lines(table, name.c_str());
    if (reader == 1) whole = false;
  }
  check(table, result, whole ? textpager::LONGEST_WHOLE_FILE_LINE : textpager::LINE_PIECE - 1);
  textpager::line_table_destroy(table);
  if (vantrel::mem_live_blocks() != live) std::abort();
  return 0;
}
