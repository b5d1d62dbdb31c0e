// Walks any bytes as a multiple file and writes its index: no crash, nothing left open, an
// index of whole records, and after success every entry names the header record it points at.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "platform/files.h"
#include "tools/libcat/index_builder.h"

namespace {

using vantrel::fuzzing::fuzz_directory;

// A file that cannot be opened reads as empty, so a missing index passes the whole-records check
// but aborts after a successful build.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(in);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string multiple = fuzz_directory() + "/MULTI.LIB";
  const std::string index = fuzz_directory() + "/MULTI.IDX";
  if (!vantrel::fuzzing::write_all(multiple, data, size)) return 0;

  static FILE* discard = std::fopen("/dev/null", "w");
  const int status =
      vantrel::build_library_index(multiple.c_str(), index.c_str(), true, discard, discard);
  if (status != 0 && status != 1) std::abort();
  if (vantrel::file_open_handles() != 0) std::abort();
  const std::vector<std::uint8_t> entries = read_bytes(index);
  // Checked after a failed build too; a 32-byte record has room for two 16-byte entries.
  if (entries.size() % 32 != 0) std::abort();
  if (status != 0) return 0;
  if (entries.empty()) std::abort();
  // A zero first byte ends the walk, so padding after the last name goes unchecked.
  for (std::size_t e = 0; e + 16 <= entries.size() && entries[e] != 0; e += 16) {
    // Low byte first: bytes 5 and 1 give record 261, at offset 8352 of the input.
    const std::size_t record = entries[e + 10] | entries[e + 11] << 8;
    // Also keeps the name reads below, bytes 24 to 31 of the record, inside the input.
    if (record * 32 + 32 > size) std::abort();
    for (int i = 0; i < 8; ++i) {
      std::uint8_t c = data[record * 32 + 24 + i];
      // Only a to z are folded; other bytes must match exactly.
      if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
      if (entries[e + i] != c) std::abort();
    }
    if (entries[e + 8] != 0 || entries[e + 9] != 0) std::abort();
  }
  return 0;
}
