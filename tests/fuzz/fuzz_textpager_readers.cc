// textpager's readers on any text: a file (read whole or mapped), bytes already read and a
// pipe read as its lines are reached give the same lines; an empty text is unreadable in all.
//
// Input: byte 0 how the pipe is written (its low 6 bits + 1: the size of each write), the
// rest the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "tools/textpager/text_source.h"

namespace {

std::vector<std::string> lines_of(textpager::TextSource& source) {
  std::vector<std::string> lines;
  for (std::int64_t i = 0; source.has_line(i); ++i) lines.emplace_back(source.line(i));
  if (!source.complete()) std::abort();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 200000) return 0;
  std::size_t piece = (data[0] & 0x3F) + 1u;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  static const std::string name = vantrel::fuzzing::fuzz_directory() + "/text";
  if (!vantrel::fuzzing::write_all(name, text.data(), text.size())) return 0;

  textpager::TextSource file, bytes, stream;
  bool opened = file.open_file(name.c_str());
  if (bytes.open_bytes(text) != opened || opened == text.empty()) std::abort();
  int ends[2];
  if (pipe(ends) != 0) return 0;
  std::thread writer([&] {
    for (std::size_t at = 0; at < text.size();) {
      ssize_t n = write(ends[1], text.data() + at, std::min(piece, text.size() - at));
      if (n <= 0) break;
      at += std::size_t(n);
    }
    close(ends[1]);
  });
  bool streamed = stream.open_stream(ends[0]);
  std::vector<std::string> from_stream;
  if (streamed) from_stream = lines_of(stream);
  writer.join();
  close(ends[0]);
  if (streamed != opened) std::abort();
  if (!opened) return 0;
  std::vector<std::string> from_file = lines_of(file);
  if (lines_of(bytes) != from_file || from_stream != from_file) std::abort();
  return 0;
}
