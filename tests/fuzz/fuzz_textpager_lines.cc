// Any bytes split into textpager's line table as the whole-file read does: every line lies
// inside the buffer, ends with a zero byte, is shorter than 255 characters when the split
// succeeds, and there are never more than 4095 of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory.h"
#include "tools/textpager/line_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 70000) return 0;
  std::vector<char> text(size + 3, '\0');
  std::memcpy(text.data(), data, size);
  textpager::LineTable table;
  if (!textpager::line_table_create(table)) return 0;
  int result = textpager::split_text_lines(table, text.data());
  if (table.count > textpager::MAX_LINES) std::abort();
  const char* begin = text.data();
  const char* end = begin + text.size();
  for (int i = 0; i < table.count; ++i) {
    const char* line = table.slots[i];
    if (line < begin || line >= end) std::abort();
    const void* zero = std::memchr(line, '\0', std::size_t(end - line));
    if (zero == nullptr) std::abort();
    if (result == 0 && static_cast<const char*>(zero) - line > 254) std::abort();
  }
  long live = vantrel::mem_live_blocks();
  textpager::line_table_destroy(table);
  if (vantrel::mem_live_blocks() != live - 1) std::abort();
  return 0;
}
