#include "tools/libcat/index_builder.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "panelfile/byte_order.h"
#include "panelfile/library_index.h"
#include "panelfile/panel.h"
#include "panelfile/record_format.h"
#include "panelfile/record_io.h"
#include "platform/files.h"
#include "platform/safe_replace.h"

namespace vantrel {
namespace {

constexpr const char* READ_ERROR = "libcat: read error\n";
constexpr const char* CREATION_ERROR = "libcat: file creation error\n";
constexpr const char* WRITE_ERROR = "libcat: write error\n";
constexpr const char* TOO_LARGE = "libcat: multiple file too large for an index\n";
constexpr const char* SAME_FILE = "libcat: the index file is the multiple file\n";

// Index entries hold 16-bit record numbers: no panel may start beyond this record.
constexpr std::uint64_t LAST_INDEXED_RECORD = 0xFFFF;

class IndexWalk {
 public:
  IndexWalk(FileHandle index, bool verbose, std::FILE* err)
      : index_(index), verbose_(verbose), err_(err) {}

  // Walks the whole multiple file; null when done, else the message to show.
  const char* run() {
    for (;;) {
      if (fill_ == sizeof entries_) {
        if (!write_entries()) return WRITE_ERROR;
      }
      std::uint8_t head[RECORD_SIZE];
      if (record_read(head)) {
        // The end of the file, not a failed read: every whole record was walked.
        const long long size = file_seek(panel_file_state().current, 0, SeekOrigin::END);
        if (size < 0 || static_cast<std::uint64_t>(size) / RECORD_SIZE != record_number_)
          return READ_ERROR;
        if (panels_ == 0) return READ_ERROR;
        if (fill_ > 0 && !write_entries()) return WRITE_ERROR;
        return nullptr;
      }
      if (record_number_ > LAST_INDEXED_RECORD) return TOO_LARGE;
      if (!index_panel(head)) return READ_ERROR;
    }
  }

 private:
  bool read_next(std::uint8_t* record) {
    if (record_read(record)) return false;
    ++record_number_;
    return true;
  }

  bool write_entries() {
    if (file_write(index_, entries_, sizeof entries_) != static_cast<long>(sizeof entries_))
      return false;
    std::memset(entries_, 0, sizeof entries_);
    fill_ = 0;
    return true;
  }

  // Indexes the panel whose header record has just been read and walks past its records.
  bool index_panel(std::uint8_t* head) {
    std::uint8_t* name = head + header::PANEL_NAME;
    for (std::size_t i = 0; i < header::PANEL_NAME_SIZE; ++i) {
      if (name[i] >= 'a' && name[i] <= 'z')
        name[i] = static_cast<std::uint8_t>(name[i] - 'a' + 'A');
    }
    const auto start = static_cast<std::uint16_t>(record_number_);
    if (verbose_) std::fprintf(err_, "%.8s %4d\n", reinterpret_cast<const char*>(name), start);
    std::uint8_t* entry = entries_ + fill_;
    std::memcpy(entry + index_entry::NAME, name, index_entry::NAME_SIZE);
    put_u16(entry + index_entry::RECORD_NUMBER, start);
    const auto field_count = static_cast<std::int16_t>(get_u16(head + header::FIELD_COUNT));
    ++record_number_;
    ++panels_;
    fill_ += index_entry::SIZE;

    std::uint8_t record[RECORD_SIZE];
    if (!read_next(record)) return false;  // the title
    for (int i = 1; i <= field_count; ++i) {
      if (!read_next(record)) return false;
      FieldRecord f;
      decode_field(record, f);
      const unsigned size = f.size_valid == 0 ? f.width * f.height : f.element_size * f.occurrences;
      if (f.flags & TEXT_STORED) {
        for (std::size_t j = data_record_count(size); j > 0; --j) {
          if (!read_next(record)) return false;
        }
      }
      if (f.flags & HAS_XA) {
        std::uint8_t tag;
        do {
          if (!read_next(record)) return false;
          tag = record[xa::TAG];
          if ((tag & 0xFE) != xa::TAG_LAST) return false;
          for (unsigned c = record[xa::CONTINUATIONS]; c > 0; --c) {
            if (!read_next(record)) return false;
          }
        } while (tag != xa::TAG_LAST);
      }
    }
    return true;
  }

  FileHandle index_;
  bool verbose_;
  std::FILE* err_;
  std::uint8_t entries_[RECORD_SIZE] = {};  // the index record being filled
  std::size_t fill_ = 0;                    // 0 or 16: where the next entry goes
  std::uint64_t record_number_ = 0;         // counted wide so that the limit can be checked
  long panels_ = 0;
};

}  // namespace

int build_library_index(const char* multiple_file, const char* index_file, bool verbose,
                        std::FILE* out, std::FILE* err) {
  if (panel_file_open_read(multiple_file)) {
    std::fputs(READ_ERROR, out);
    return 1;
  }
  // The index replaces whatever file its name leads to: never the multiple file itself,
  // however it is spelt, and that is known before anything is opened for writing.
  char index_path[PANEL_NAME_BUFFER_SIZE];
  struct stat multiple, index;
  if (file_resolve_name(index_file, index_path, sizeof index_path) != 0) {
    std::fputs(CREATION_ERROR, err);
    panel_file_close();
    return 1;
  }
  if (::stat(panel_file_state().name, &multiple) == 0 && ::stat(index_path, &index) == 0 &&
      multiple.st_dev == index.st_dev && multiple.st_ino == index.st_ino) {
    std::fputs(SAME_FILE, err);
    panel_file_close();
    return 1;
  }
  // The new index is written beside the old one and takes its place only when complete and
  // on disk, so that a failed run leaves the previous index as it was.
  FileReplacement replacement;
  if (replacement.begin(index_path, false) == REPLACE_FAILED) {
    std::fputs(CREATION_ERROR, err);
    panel_file_close();
    return 1;
  }
  const char* message = IndexWalk(replacement.output(), verbose, err).run();
  panel_file_close();
  if (message != nullptr) {
    replacement.abort();
    std::fputs(message, out);
    return 1;
  }
  // The index is written through a buffer: a failure to put it on disk is a write error.
  if (replacement.commit() != 0) {
    std::fputs(WRITE_ERROR, out);
    return 1;
  }
  return 0;
}

int libcat_main(int argc, char** argv) {
  int first = 1;
  bool verbose = false;
  if (argc > 1 && argv[1][0] == '-' && (argv[1][1] == 'v' || argv[1][1] == 'V')) {
    verbose = true;
    first = 2;
  }
  if (argc - first < 2) {
    std::fputs(LIBCAT_USAGE, stdout);
    return 0;
  }
  return build_library_index(argv[first], argv[first + 1], verbose, stdout, stderr);
}

}  // namespace vantrel
