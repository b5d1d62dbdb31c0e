// Scans any text for references through a small buffer (so that lines and CR LF pairs
// cross buffer fills), and in one piece as a mapped file is scanned, and compares every
// reference and the final line number with a plain reading of the same text by 256-byte
// text-mode line reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "platform/files.h"
#include "support/line_references.h"
#include "tools/reflist/reference_scanner.h"

namespace {

using vantrel::fuzzing::fuzz_directory;

using vantrel::testing::References;

std::string fuzz_file() {
  return fuzz_directory() + "/TEXT.TXT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool secondary = data[0] & 1;
  const std::size_t capacity = 257 + (data[0] >> 1) * 3;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  const std::string name = fuzz_file();
  if (!vantrel::fuzzing::write_all(name, text, length)) return 0;
  long expected_line = 0;
  References expected;
  if (!vantrel::testing::references_by_lines(name, secondary, expected, expected_line))
    std::abort();

  References got;
  vantrel::ReferenceScanner scanner(secondary);
  std::vector<char> buffer(capacity);
  std::size_t offset = 0;
  vantrel::scan_references(
      scanner, buffer.data(), capacity,
      [&](char* destination, std::size_t room) {
        // Uneven fills, down to one byte, as reads of a pipe may give.
        std::size_t take = std::min(room, length - offset);
        if (take > 1 && (offset & 3) == 1) take = take / 2;
        std::memcpy(destination, text + offset, take);
        offset += take;
        return take;
      },
      [&](const char* found, std::size_t n, long line) {
        got.emplace_back(std::string(found, n), line);
      });

  if (got != expected || scanner.line() != expected_line) std::abort();

  // The whole text at once, in a buffer of its own size (no byte after it to read), as a
  // mapped file is scanned (an empty file is never mapped).
  if (length == 0) return 0;
  got.clear();
  std::vector<char> whole(text, text + length);
  vantrel::ReferenceScanner in_place(secondary);
  in_place.scan(whole.data(), whole.size(), true, [&](const char* found, std::size_t n, long line) {
    got.emplace_back(std::string(found, n), line);
  });
  if (got != expected || in_place.line() != expected_line) std::abort();
  return 0;
}
