// Files for the fuzz targets that go through the file layer: one scratch directory per
// process, and whole-file reads for comparing what was written.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace vantrel::fuzzing {

inline const std::string& fuzz_directory() {
  static const std::string directory = [] {
    char pattern[] = "/tmp/vantrel-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return directory;
}

// The whole file; empty when it cannot be read.
inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vantrel::fuzzing
