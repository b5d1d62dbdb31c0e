// The text of the file being shown: the file mapped into memory (or the bytes of standard
// input) and an index of its lines built only as far as the view reaches, so that a large
// file opens at once and memory does not grow with the part not yet shown. Lines end at
// CR LF, LF or a lone CR; lines may be of any length and there may be any number of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textpager {

class TextSource {
 public:
  TextSource() = default;
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;
  ~TextSource();

  // The file (a regular file, looked up as the platform's file names are). False when it
  // cannot be opened or read, or is empty; the source is then empty.
  bool open_file(const char* name);
  // Bytes already read. False when there are none.
  bool open_bytes(std::string bytes);
  // A stream (standard input), read as the view reaches its lines. False when it gives
  // no bytes at all. The descriptor stays the caller's.
  bool open_stream(int fd);
  // Lets go of the text.
  void close();

  // The bytes so far (a stream's grow as its lines are reached).
  std::string_view bytes() const { return {data_, size_}; }

  // True when line i exists; indexes the lines up to it when needed.
  bool has_line(std::int64_t i);
  // The text of line i without its line end; has_line(i) must be true.
  std::string_view line(std::int64_t i);
  // Byte offset of the start of line i; has_line(i) must be true.
  std::uint64_t line_start(std::int64_t i);
  // The line that holds byte offset (indexing as far as it); the last line for the end.
  std::int64_t line_at(std::uint64_t offset);

  // Lines found so far, and whether that is all of them.
  std::int64_t indexed() const { return lines_; }
  bool complete() const { return complete_; }
  // Every line: indexes the whole text.
  std::int64_t count();
  // The number of lines, estimated from the part indexed so far while that is not all.
  std::int64_t estimated_count() const;

 private:
  // Indexes one more line; false at the end of the text.
  bool index_next();
  // A stream: reads more bytes; false at its end.
  bool fill();
  // A stream: reads until the line starting at start is whole in the buffer.
  void fill_line(std::uint64_t start);
  // Offset just past the line end of the line that starts at start, and its text length.
  std::uint64_t next_start(std::uint64_t start, std::uint64_t* length) const;

  static constexpr std::int64_t CHECKPOINT_LINES = 64;  // every 64th line start is kept

  const char* data_ = nullptr;
  std::uint64_t size_ = 0;
  void* mapping_ = nullptr;
  std::string owned_;
  int stream_ = -1;                         // a stream not yet read to its end
  std::vector<std::uint64_t> checkpoints_;  // start of line k * CHECKPOINT_LINES
  std::int64_t lines_ = 0;                  // lines indexed
  std::uint64_t scanned_ = 0;               // where the first line not yet indexed starts
  bool complete_ = false;
  std::int64_t cached_line_ = -1;  // the last line looked up and where it starts
  std::uint64_t cached_start_ = 0;
};

}  // namespace textpager
