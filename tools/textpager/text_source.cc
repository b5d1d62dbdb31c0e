/*
 * Holds a text as one run of bytes, mapped, read whole or growing from a stream, and finds its
 * lines only as far as callers ask. Indexing moves scanned_ forward one line at a time and saves
 * the start of every 64th line, and lookups walk on from the nearest saved start. Positions are
 * kept as offsets because a stream's buffer can move when it grows, so a view from line() or
 * bytes() must not be kept across a call that may index further. The lookups by line number rely
 * on has_line() having returned true first.
 */
#include "tools/textpager/text_source.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"

using namespace vantrel;

namespace textpager {

namespace {

// Files up to this size are read into memory; larger ones are mapped, so that opening them
// costs nothing for the part not shown.
constexpr std::uint64_t READ_WHOLE_LIMIT = std::uint64_t(16) << 20;
constexpr std::size_t STREAM_CHUNK = std::size_t(1) << 16;

}  // namespace

TextSource::~TextSource() {
  close();
}

// The unmapping comes first because it needs size_ as the length of the mapping. A stream's
// descriptor is only forgotten, not closed.
void TextSource::close() {
  if (mapping_ != nullptr) munmap(mapping_, size_);
  mapping_ = nullptr;
  owned_.clear();
  owned_.shrink_to_fit();
  data_ = nullptr;
  size_ = 0;
  stream_ = -1;
  checkpoints_.clear();
  lines_ = 0;
  scanned_ = 0;
  complete_ = false;
  cached_line_ = -1;
  cached_start_ = 0;
}

bool TextSource::open_file(const char* name) {
  close();
  FileHandle file = file_open(name, FileAccess::READ);
  if (file == NO_FILE) return false;
  struct stat status {};
  bool ok = fstat(file_descriptor(file), &status) == 0 && status.st_size > 0;
  if (ok && std::uint64_t(status.st_size) > READ_WHOLE_LIMIT) {
    void* mapped = mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE,
                        file_descriptor(file), 0);
    // The mapping outlives the file handle, which can be closed at once. If mapping fails, control
    // falls through to reading the whole file.
    if (mapped != MAP_FAILED) {
      madvise(mapped, std::size_t(status.st_size), MADV_SEQUENTIAL);
      mapping_ = mapped;
      data_ = static_cast<const char*>(mapped);
      size_ = std::uint64_t(status.st_size);
      file_close(file);
      return true;
    }
  }
  std::string text;
  if (ok) {
    text.resize(std::size_t(status.st_size));
    ok = file_seek(file, 0, SeekOrigin::START) == 0 &&
         file_read(file, text.data(), text.size()) == long(text.size());
  }
  file_close(file);
  return ok && open_bytes(std::move(text));
}

bool TextSource::open_bytes(std::string bytes) {
  close();
  if (bytes.empty()) return false;
  owned_ = std::move(bytes);
  data_ = owned_.data();
  size_ = owned_.size();
  return true;
}

bool TextSource::open_stream(int fd) {
  close();
  stream_ = fd;
  while (stream_ >= 0 && size_ == 0) fill();
  return size_ > 0;
}

bool TextSource::fill() {
  if (stream_ < 0) return false;
  std::size_t had = owned_.size();
  owned_.resize(had + STREAM_CHUNK);
  ssize_t count;
  do {
    count = read(stream_, owned_.data() + had, STREAM_CHUNK);
  } while (count < 0 && errno == EINTR);
  owned_.resize(had + (count > 0 ? std::size_t(count) : 0));
  // Bytes read before an error stay and are shown as the whole text.
  if (count <= 0) stream_ = -1;  // its end (or an error, which ends it too)
  data_ = owned_.data();
  size_ = owned_.size();
  return count > 0;
}

void TextSource::fill_line(std::uint64_t start) {
  while (stream_ >= 0) {
    const char* begin = data_ + start;
    std::size_t rest = std::size_t(size_ - start);
    const void* lf = rest > 0 ? std::memchr(begin, '\n', rest) : nullptr;
    const char* cr = rest > 0 ? static_cast<const char*>(std::memchr(begin, '\r', rest)) : nullptr;
    // A CR at the very end may be the first half of a CR LF.
    if (lf != nullptr || (cr != nullptr && cr + 1 < data_ + size_)) return;
    fill();
  }
}

std::uint64_t TextSource::next_start(std::uint64_t start, std::uint64_t* length) const {
  const char* begin = data_ + start;
  std::size_t rest = std::size_t(size_ - start);
  const char* lf = static_cast<const char*>(std::memchr(begin, '\n', rest));
  std::size_t until = lf != nullptr ? std::size_t(lf - begin) : rest;
  // The CR is sought only before the first LF, so the earlier line end wins. For "ab\r\ncd" from 0
  // the LF is at 3 and the CR at 2, giving length 2 and next start 4.
  const char* cr = static_cast<const char*>(std::memchr(begin, '\r', until));
  if (cr != nullptr) {  // CR LF, or a lone CR
    *length = std::uint64_t(cr - begin);
    bool pair = std::size_t(cr - begin) + 1 < rest && cr[1] == '\n';
    return start + *length + (pair ? 2 : 1);
  }
  *length = until;
  return start + until + (lf != nullptr ? 1 : 0);
}

bool TextSource::index_next() {
  if (complete_) return false;
  fill_line(scanned_);
  if (scanned_ >= size_) {
    complete_ = true;
    return false;
  }
  if (lines_ % CHECKPOINT_LINES == 0) checkpoints_.push_back(scanned_);
  std::uint64_t length = 0;
  scanned_ = next_start(scanned_, &length);
  ++lines_;
  if (scanned_ >= size_ && stream_ < 0) complete_ = true;
  return true;
}

bool TextSource::has_line(std::int64_t i) {
  if (i < 0) return false;
  while (i >= lines_ && index_next()) {
  }
  return i < lines_;
}

std::uint64_t TextSource::line_start(std::int64_t i) {
  std::int64_t from = i / CHECKPOINT_LINES * CHECKPOINT_LINES;
  std::uint64_t start = checkpoints_[std::size_t(i / CHECKPOINT_LINES)];
  if (cached_line_ >= from && cached_line_ <= i) {
    from = cached_line_;
    start = cached_start_;
  }
  std::uint64_t length = 0;
  for (; from < i; ++from) start = next_start(start, &length);
  cached_line_ = i;
  cached_start_ = start;
  return start;
}

std::string_view TextSource::line(std::int64_t i) {
  std::uint64_t start = line_start(i);
  std::uint64_t length = 0;
  next_start(start, &length);
  return {data_ + start, std::size_t(length)};
}

std::int64_t TextSource::line_at(std::uint64_t offset) {
  while (!complete_ && scanned_ <= offset && index_next()) {
  }
  if (lines_ == 0) return 0;
  // The last checkpoint at or before offset, then line by line.
  std::size_t low = 0, high = checkpoints_.size();
  // Entry low stays at or before offset, and entry high, if there is one, lies after it.
  while (high - low > 1) {
    std::size_t middle = (low + high) / 2;
    if (checkpoints_[middle] <= offset)
      low = middle;
    else
      high = middle;
  }
  std::int64_t i = std::int64_t(low) * CHECKPOINT_LINES;
  std::uint64_t start = checkpoints_[low];
  std::uint64_t length = 0;
  while (i + 1 < lines_) {
    std::uint64_t next = next_start(start, &length);
    if (next > offset) break;
    start = next;
    ++i;
  }
  return i;
}

std::int64_t TextSource::count() {
  while (index_next()) {
  }
  return lines_;
}

std::int64_t TextSource::estimated_count() const {
  if (complete_ || scanned_ == 0) return lines_;
  if (stream_ >= 0) return lines_ + 1;
  long double per_byte = static_cast<long double>(lines_) / static_cast<long double>(scanned_);
  auto estimate = static_cast<std::int64_t>(per_byte * static_cast<long double>(size_));
  // With 1000 lines in the first 50,000 of 5,000,000 bytes the estimate is about 100,000. It stays
  // above lines_ because unindexed bytes hold at least one more line.
  return estimate > lines_ ? estimate : lines_ + 1;
}

}  // namespace textpager
