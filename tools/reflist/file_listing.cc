#include "tools/reflist/file_listing.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace vantrel {
namespace {

// 64 KiB reads: a block is still in the processor's cache when it is scanned.
constexpr std::size_t READ_BUFFER_SIZE = 1 << 16;
constexpr std::size_t NAME_FIELD = 16;

// Where a bus error in a mapped scan of this thread returns to; null outside such a scan.
thread_local sigjmp_buf* bus_error_return = nullptr;
struct sigaction earlier_bus_action;

void on_bus_error(int signal, siginfo_t* info, void* context) {
  if (bus_error_return != nullptr) siglongjmp(*bus_error_return, 1);
  // Not a mapped scan: what was set up before this handler takes it.
  if (earlier_bus_action.sa_flags & SA_SIGINFO) {
    earlier_bus_action.sa_sigaction(signal, info, context);
  } else if (earlier_bus_action.sa_handler != SIG_DFL && earlier_bus_action.sa_handler != SIG_IGN) {
    earlier_bus_action.sa_handler(signal);
  } else {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
}

void catch_bus_errors() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &earlier_bus_action);
  });
}

void pad(std::string& out, std::size_t length) {
  if (length < NAME_FIELD) out.append(NAME_FIELD - length, ' ');
}

// Reads up to room bytes; 0 at the end of the file (a read error ends it too).
std::size_t read_some(int fd, char* destination, std::size_t room) {
  for (;;) {
    ssize_t got = ::read(fd, destination, room);
    if (got < 0 && errno == EINTR) continue;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

// The listing's callback. The name is copied out of the text before anything is added to
// out: a bus error on a mapped page then never leaves out half changed.
struct Lister {
  std::string& out;
  const char* file_name;
  void operator()(const char* name, std::size_t length, long line) const {
    char copy[REFERENCE_PIECE_SIZE];
    std::memcpy(copy, name, length);
    append_reference(out, copy, length, line, file_name);
  }
};

void list_by_reading(int fd, ReferenceScanner& scanner, const Lister& lister) {
  thread_local std::unique_ptr<char[]> buffer;  // one a thread, for all its files
  if (!buffer) buffer.reset(new char[READ_BUFFER_SIZE]);
  scan_references(
      scanner, buffer.get(), READ_BUFFER_SIZE,
      [fd](char* destination, std::size_t room) { return read_some(fd, destination, room); },
      lister);
}

// Scans the mapped text; false when a bus error stopped it.
bool scan_mapped(const char* text, std::size_t size, ReferenceScanner& scanner,
                 const Lister& lister) {
  sigjmp_buf here;
  if (sigsetjmp(here, 1) != 0) {
    bus_error_return = nullptr;
    return false;
  }
  bus_error_return = &here;
  scanner.scan(text, size, true, lister);
  bus_error_return = nullptr;
  return true;
}

}  // namespace

void append_reference(std::string& out, const char* name, std::size_t length, long line,
                      const char* file_name) {
  out.append(name, length);
  pad(out, length);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = name[i];
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  pad(out, length);
  char number[32];
  const int n = std::snprintf(number, sizeof number, " %5ld : ", line);
  out.append(number, static_cast<std::size_t>(n));
  out.append(file_name);
  out.push_back('\n');
}

bool list_mapped_references(int fd, std::size_t size, ReferenceScanner& scanner,
                            const char* file_name, std::string& out) {
  out.clear();
  scanner.start_file();
  // Without MAP_POPULATE: mapping every page up front was no faster where the page cache
  // holds the file in large folios, and slower where it holds it in small ones, than the
  // faults that map a group of pages each.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return false;
  catch_bus_errors();
  const bool complete =
      scan_mapped(static_cast<const char*>(map), size, scanner, Lister{out, file_name});
  ::munmap(map, size);
  if (!complete) out.clear();
  return complete;
}

void list_file_references(int fd, ReferenceScanner& scanner, const char* file_name,
                          std::string& out, TextAccess access) {
  struct stat st;
  const long long smallest = access == TextAccess::MAP_LARGE ? MAP_LARGE_SIZE : 1;
  if (access != TextAccess::READ && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_size >= smallest &&
      list_mapped_references(fd, static_cast<std::size_t>(st.st_size), scanner, file_name, out))
    return;
  out.clear();
  scanner.start_file();
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  list_by_reading(fd, scanner, Lister{out, file_name});
}

}  // namespace vantrel
