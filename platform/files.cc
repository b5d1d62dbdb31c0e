#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_faults.h"
#include "platform/memory.h"
#include "platform/name_case.h"

namespace vantrel {
namespace {

constexpr std::size_t BUFFER_SIZE = 64 * 1024;

// One open file. The buffer holds the bytes at file offsets [buffer_start, buffer_start +
// buffer_length); `cursor` is the logical position inside it. When `dirty`, the buffer holds
// bytes still to be written (cursor == buffer_length) and the descriptor stands at
// buffer_start; otherwise it stands at buffer_start + buffer_length.
struct OpenFile {
  int fd = -1;
  bool dirty = false;
  bool write_failed = false;
  long long buffer_start = 0;
  long long size_at_open = -1;  // the size when opened for reading; -1 unknown or written since
  std::size_t buffer_length = 0;
  std::size_t cursor = 0;
  unsigned char* buffer = nullptr;  // BUFFER_SIZE bytes
};

// The open files by handle, and their records and buffers, come from malloc: a file that
// cannot be opened for lack of memory is an error code, never an exception (with memory
// that short, even the exception could not be allocated). The memory test switch reaches
// them when library allocations are counted.
OpenFile** open_files = nullptr;
std::size_t open_file_slots = 0;
// The buffer of the last file closed, handed to the next file opened (tools open one file
// after another, thousands of them).
unsigned char* spare_buffer = nullptr;

OpenFile* lookup(FileHandle file) {
  if (file < 0 || static_cast<std::size_t>(file) >= open_file_slots) return nullptr;
  return open_files[file];
}

FileHandle adopt(int fd, long long size_at_open = -1) {
  if (fd < 0) return NO_FILE;
  std::size_t slot = 0;
  while (slot < open_file_slots && open_files[slot] != nullptr) ++slot;
  if (slot == open_file_slots) {
    const std::size_t grown = open_file_slots == 0 ? 16 : 2 * open_file_slots;
    auto* slots =
        mem_library_allocation_fails()
            ? nullptr
            : static_cast<OpenFile**>(std::realloc(open_files, grown * sizeof *open_files));
    if (slots == nullptr) {
      ::close(fd);
      errno = ENOMEM;
      return NO_FILE;
    }
    for (std::size_t i = open_file_slots; i < grown; ++i) slots[i] = nullptr;
    open_files = slots;
    open_file_slots = grown;
  }
  void* record = mem_library_allocation_fails() ? nullptr : std::malloc(sizeof(OpenFile));
  unsigned char* buffer = spare_buffer != nullptr ? spare_buffer
                          : mem_library_allocation_fails()
                              ? nullptr
                              : static_cast<unsigned char*>(std::malloc(BUFFER_SIZE));
  if (record == nullptr || buffer == nullptr) {
    std::free(record);
    if (buffer != spare_buffer) std::free(buffer);
    ::close(fd);
    errno = ENOMEM;
    return NO_FILE;
  }
  if (buffer == spare_buffer) spare_buffer = nullptr;
  auto* entry = new (record) OpenFile;
  entry->fd = fd;
  entry->size_at_open = size_at_open;
  entry->buffer = buffer;
  open_files[slot] = entry;
  return static_cast<FileHandle>(slot);
}

void take_version(const struct stat& st, FileVersion& version) {
  version.device = st.st_dev;
  version.inode = st.st_ino;
  version.size = st.st_size;
  version.modified_seconds = st.st_mtim.tv_sec;
  version.modified_nanoseconds = st.st_mtim.tv_nsec;
}

std::string with_slashes(const char* name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string upper_cased(const std::string& path) {
  std::string upper(path);
  for (char& c : upper) c = fold_case(c);
  return upper;
}

// Opens path when it names a regular file. The open does not wait (a FIFO would block until
// a writer came); the descriptor is made blocking again once it is known to be a file. Its
// size goes to size when asked for.
int open_regular(const std::string& path, FileAccess access, long long* size = nullptr) {
  int flags = (access == FileAccess::READ ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
  int fd = ::open(path.c_str(), flags | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;  // there, but not a file
    return -1;
  }
  if (size != nullptr) *size = static_cast<long long>(st.st_size);
  // O_NONBLOCK has no effect on a regular file's reads and writes: it can stay.
  return fd;
}

// Looks the name up as written, upper-cased and (with case_blind) without regard to case,
// and opens the first form that exists. The path opened goes to found, its size to size.
int open_by_name(const char* name, FileAccess access, bool case_blind, std::string& found,
                 long long* size = nullptr) {
  if (file_fault(FileCall::OPEN)) return -1;
  try {
    std::string path = with_slashes(name);
    if (path.empty()) {
      errno = ENOENT;
      return -1;
    }
    int fd = open_regular(path, access, size);
    // Moved, not copied: once a file is open nothing may fail.
    if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
      found = std::move(path);
      return fd;
    }
    std::string upper = upper_cased(path);
    if (upper != path) {
      fd = open_regular(upper, access, size);
      if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
        found = std::move(upper);
        return fd;
      }
    }
    if (!case_blind) return -1;
    std::string matched;
    if (resolve_name_case(path, matched) != 0) return -1;  // out of memory
    if (matched == path || matched == upper) {
      errno = ENOENT;
      return -1;
    }
    found = std::move(matched);
    return open_regular(found, access, size);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
}

bool store(const std::string& text, char* out, std::size_t size) {
  if (out == nullptr) return true;
  if (text.size() + 1 > size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool flush(OpenFile& f) {
  if (!f.dirty) return true;
  bool ok = write_all(f.fd, f.buffer, f.buffer_length);
  f.buffer_start += static_cast<long long>(f.buffer_length);
  f.buffer_length = f.cursor = 0;
  f.dirty = false;
  if (!ok) f.write_failed = true;
  return ok;
}

// Leaves read-ahead behind so that the descriptor stands at the logical position.
bool drop_read_ahead(OpenFile& f) {
  if (f.dirty || f.buffer_length == 0) return true;
  long long position = f.buffer_start + static_cast<long long>(f.cursor);
  if (f.cursor != f.buffer_length && ::lseek(f.fd, position, SEEK_SET) < 0) return false;
  f.buffer_start = position;
  f.buffer_length = f.cursor = 0;
  return true;
}

bool refill(OpenFile& f) {
  f.buffer_start += static_cast<long long>(f.buffer_length);
  f.buffer_length = f.cursor = 0;
  // A file read up to the size it had when opened is at its end: the read that would only
  // say so is saved (a panel is read whole by the first read, thousands of panels a run).
  if (f.size_at_open >= 0 && f.buffer_start >= f.size_at_open) return true;
  for (;;) {
    ssize_t got = ::read(f.fd, f.buffer, BUFFER_SIZE);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    f.buffer_length = static_cast<std::size_t>(got);
    return true;
  }
}

std::string resolved(const char* name) {
  std::string path;
  try {
    if (resolve_name_case(with_slashes(name), path) != 0) path.clear();
  } catch (const std::bad_alloc&) {
    path.clear();
  }
  return path;
}

}  // namespace

FileHandle file_open(const char* name, FileAccess access) {
  return file_open_found(name, access, nullptr, 0);
}

FileHandle file_open_found(const char* name, FileAccess access, char* found,
                           std::size_t found_size) {
  std::string path;
  long long size = -1;
  int fd = open_by_name(name, access, true, path, &size);
  if (fd >= 0 && !store(path, found, found_size)) {
    ::close(fd);
    return NO_FILE;
  }
  return adopt(fd, access == FileAccess::READ ? size : -1);
}

FileHandle file_open_named(const char* name, FileAccess access) {
  std::string path;
  long long size = -1;
  const int fd = open_by_name(name, access, false, path, &size);
  return adopt(fd, access == FileAccess::READ ? size : -1);
}

FileHandle file_open_locked(const char* name, char* found, std::size_t found_size,
                            void (*before_wait)(), FileVersion* version) {
  // A file replaced while this process waited for its lock is looked up again; a bound on
  // the retries keeps a file replaced over and over from holding the run forever.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path;
    int fd = open_by_name(name, FileAccess::READ, true, path);
    if (fd < 0) return NO_FILE;
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
      if (before_wait != nullptr) before_wait();
      while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
    }
    struct stat held, named;
    if (locked != 0 || ::fstat(fd, &held) != 0) {
      ::close(fd);
      return NO_FILE;
    }
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      if (!store(path, found, found_size)) {
        ::close(fd);
        return NO_FILE;
      }
      if (version != nullptr) take_version(held, *version);
      return adopt(fd, static_cast<long long>(held.st_size));
    }
    ::close(fd);
  }
  return NO_FILE;
}

int file_open_descriptor(const char* name, char* found, std::size_t found_size) {
  std::string path;
  int fd = open_by_name(name, FileAccess::READ, true, path);
  if (fd >= 0 && !store(path, found, found_size)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int file_descriptor(FileHandle file) {
  OpenFile* f = lookup(file);
  return f == nullptr ? -1 : f->fd;
}

FileHandle file_adopt(int fd) {
  return adopt(fd);
}

FileHandle file_create(const char* name) {
  if (file_fault(FileCall::CREATE)) return NO_FILE;
  std::string path = resolved(name);
  if (path.empty()) return NO_FILE;
  int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return NO_FILE;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return NO_FILE;
  }
  name_cache_added(path.c_str());
  return adopt(fd);
}

long file_read(FileHandle file, void* buffer, std::size_t size) {
  if (file_fault(FileCall::READ)) return -1;
  OpenFile* f = lookup(file);
  if (f == nullptr) return -1;
  // Record reads are served from the buffer without further ado.
  if (!f->dirty && f->buffer_length - f->cursor >= size) {
    std::memcpy(buffer, f->buffer + f->cursor, size);
    f->cursor += size;
    return static_cast<long>(size);
  }
  if (f->dirty && !flush(*f)) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    if (f->cursor == f->buffer_length) {
      if (!refill(*f)) return done > 0 ? static_cast<long>(done) : -1;
      if (f->buffer_length == 0) break;
    }
    std::size_t take = std::min(size - done, f->buffer_length - f->cursor);
    std::memcpy(out + done, f->buffer + f->cursor, take);
    f->cursor += take;
    done += take;
  }
  return static_cast<long>(done);
}

long file_write(FileHandle file, const void* buffer, std::size_t size) {
  if (file_fault(FileCall::WRITE)) return -1;
  OpenFile* f = lookup(file);
  if (f == nullptr || !drop_read_ahead(*f)) return -1;
  f->size_at_open = -1;
  const auto* in = static_cast<const unsigned char*>(buffer);
  if (size >= BUFFER_SIZE) {
    if (!flush(*f) || !write_all(f->fd, in, size)) return -1;
    f->buffer_start += static_cast<long long>(size);
    return static_cast<long>(size);
  }
  if (f->buffer_length + size > BUFFER_SIZE && !flush(*f)) return -1;
  std::memcpy(f->buffer + f->buffer_length, in, size);
  f->buffer_length += size;
  f->cursor = f->buffer_length;
  f->dirty = true;
  return static_cast<long>(size);
}

long long file_seek(FileHandle file, long long offset, SeekOrigin origin) {
  OpenFile* f = lookup(file);
  if (f == nullptr || !flush(*f)) return -1;
  long long target = offset;
  if (origin == SeekOrigin::CURRENT) {
    target += f->buffer_start + static_cast<long long>(f->cursor);
  } else if (origin == SeekOrigin::END) {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return -1;
    target += st.st_size;
  }
  if (target < 0) return -1;
  if (target >= f->buffer_start &&
      target <= f->buffer_start + static_cast<long long>(f->buffer_length)) {
    f->cursor = static_cast<std::size_t>(target - f->buffer_start);
    return target;
  }
  if (::lseek(f->fd, target, SEEK_SET) < 0) return -1;
  f->buffer_start = target;
  f->buffer_length = f->cursor = 0;
  return target;
}

int file_sync(FileHandle file) {
  if (file_fault(FileCall::SYNC)) return -1;
  OpenFile* f = lookup(file);
  if (f == nullptr || !flush(*f) || f->write_failed) return -1;
  return ::fdatasync(f->fd) == 0 ? 0 : -1;
}

int file_close(FileHandle file) {
  OpenFile* f = lookup(file);
  if (f == nullptr) return -1;
  bool ok = flush(*f) && !f->write_failed;
  if (::close(f->fd) != 0) ok = false;
  if (spare_buffer == nullptr) {
    spare_buffer = f->buffer;
  } else {
    std::free(f->buffer);
  }
  f->~OpenFile();
  std::free(f);
  open_files[file] = nullptr;
  return ok ? 0 : -1;
}

char* file_gets(char* buffer, int size, FileHandle file) {
  OpenFile* f = lookup(file);
  if (f == nullptr || size <= 0) return nullptr;
  if (f->dirty && !flush(*f)) return nullptr;
  int length = 0;
  while (length < size - 1) {
    if (f->cursor == f->buffer_length && (!refill(*f) || f->buffer_length == 0)) break;
    unsigned char c = f->buffer[f->cursor++];
    if (c == '\r') {
      // CR LF reads as LF; a CR alone is kept.
      if (f->cursor == f->buffer_length && !refill(*f)) {
        buffer[length++] = '\r';
        break;
      }
      if (f->cursor < f->buffer_length && f->buffer[f->cursor] == '\n') continue;
    }
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0) return nullptr;
  buffer[length] = '\0';
  return buffer;
}

int file_rename(const char* from, const char* to) {
  if (file_fault(FileCall::RENAME)) return -1;
  std::string source = resolved(from);
  std::string target = resolved(to);
  if (source.empty() || target.empty()) return -1;
  int rc = std::rename(source.c_str(), target.c_str());
  if (rc == 0) {
    name_cache_removed(source.c_str());
    name_cache_added(target.c_str());
  }
  return rc == 0 ? 0 : -1;
}

int file_delete(const char* name) {
  if (file_fault(FileCall::UNLINK)) return -1;
  std::string path = resolved(name);
  if (path.empty()) return -1;
  int rc = ::unlink(path.c_str());
  if (rc == 0) name_cache_removed(path.c_str());
  return rc == 0 ? 0 : -1;
}

bool file_exists(const char* name) {
  std::string path = resolved(name);
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

int file_resolve_name(const char* name, char* out, std::size_t out_size) {
  std::string path = resolved(name);
  if (path.empty()) return -1;
  return store(path, out, out_size) ? 0 : -1;
}

int file_follow_links(const char* path, char* out, std::size_t out_size) {
  try {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st;
      if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return store(at, out, out_size) ? 0 : -1;
      std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
      const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
      if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return -1;
      target.resize(static_cast<std::size_t>(length));
      const std::size_t slash = at.rfind('/');
      at = target[0] == '/' || slash == std::string::npos ? target
                                                          : at.substr(0, slash + 1) + target;
    }
  } catch (const std::bad_alloc&) {
  }
  return -1;
}

void file_fail_write_at(long n, bool every_after) {
  file_fail_call_at(n, file_call_bit(FileCall::WRITE), every_after);
}

bool file_version_of(int fd, FileVersion& version) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  take_version(st, version);
  return true;
}

bool file_version_at(const char* path, FileVersion& version) {
  struct stat st;
  if (::stat(path, &st) != 0) return false;
  take_version(st, version);
  return true;
}

int file_duplicate_descriptor(int fd) {
  if (file_fault(FileCall::OPEN)) return -1;
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int file_open_directory(const char* path) {
  return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void file_close_descriptor(int fd) {
  ::close(fd);
}

int file_open_handles() {
  int count = 0;
  for (std::size_t i = 0; i < open_file_slots; ++i) count += open_files[i] != nullptr ? 1 : 0;
  return count;
}

}  // namespace vantrel
