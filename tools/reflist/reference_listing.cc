#include "tools/reflist/reference_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "tools/common/file_arguments.h"
#include "tools/reflist/reference_scanner.h"

namespace vantrel {
namespace {

// 64 KiB reads: a block is still in the processor's cache when it is scanned.
constexpr std::size_t READ_BUFFER_SIZE = 1 << 16;
constexpr std::size_t NAME_FIELD = 16;

// Opens a text file by the system's name rules; -1 when it cannot be opened as a regular
// file (a FIFO or a device is refused at once, never waited on).
int open_text_file(const char* name) {
  char path[PATH_MAX];
  int fd = file_open_descriptor(name, path, sizeof path);
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

// Reads up to room bytes; 0 at the end of the file (a read error ends it too).
std::size_t read_some(int fd, char* destination, std::size_t room) {
  for (;;) {
    ssize_t got = ::read(fd, destination, room);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

void pad(std::FILE* out, std::size_t length) {
  for (; length < NAME_FIELD; ++length) std::putc(' ', out);
}

}  // namespace

void print_reference(std::FILE* out, const char* name, std::size_t length, long line,
                     const char* file_name) {
  std::fwrite(name, 1, length, out);
  pad(out, length);
  for (std::size_t i = 0; i < length; ++i) {
    char c = name[i];
    std::putc(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c, out);
  }
  pad(out, length);
  std::fprintf(out, " %5ld : %s\n", line, file_name);
}

int reflist_main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(REFLIST_USAGE, stderr);
    return 0;
  }
  char** files = expand_file_arguments(argv, FILE_LIST_CAPACITY);
  int first = 1;
  const bool secondary = std::strcmp(argv[1], "-s") == 0;
  if (secondary && files[1] != nullptr) first = 2;

  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  std::unique_ptr<char[]> buffer(new char[READ_BUFFER_SIZE]);
  ReferenceScanner scanner(secondary);
  int status = 0;
  for (int i = first; files[i] != nullptr && !std::ferror(stdout); ++i) {
    const char* file_name = files[i];
    int fd = open_text_file(file_name);
    if (fd < 0) {
      std::fflush(stdout);
      std::fprintf(stderr, "reflist: file %s not found\n", file_name);
      status = 1;
      continue;
    }
    scanner.start_file();
    scan_references(
        scanner, buffer.get(), READ_BUFFER_SIZE,
        [fd](char* destination, std::size_t room) { return read_some(fd, destination, room); },
        [file_name](const char* name, std::size_t length, long line) {
          print_reference(stdout, name, length, line, file_name);
        });
    ::close(fd);
  }
  std::fflush(stdout);
  return status;
}

}  // namespace vantrel
