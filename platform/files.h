// Files: DOS-style handles over Linux file descriptors, with buffered I/O and the Linux name
// rules: backslash separators; a name is looked up as written, then in the upper-cased form
// the system builds, then component by component without regard to case. Only regular
// files are opened. Every call that touches the file system goes through the fault seam
// (platform/file_faults.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

using FileHandle = int;
constexpr FileHandle NO_FILE = -1;

enum class FileAccess { READ, READ_WRITE };
enum class SeekOrigin { START, CURRENT, END };

// Opens an existing regular file by the name rules above. A FIFO, device or directory is
// not opened (and never waited for). Returns the handle, or NO_FILE.
FileHandle file_open(const char* name, FileAccess access);

// As file_open, and stores the exact path that was opened in found (found_size bytes; a
// path that does not fit is not opened).
FileHandle file_open_found(const char* name, FileAccess access, char* found,
                           std::size_t found_size);

// As file_open, looking the name up only as written and upper-cased: no directory is read.
FileHandle file_open_named(const char* name, FileAccess access);

// Opens a regular file for reading as file_open_found does and takes an exclusive advisory
// lock on it, waiting while another process holds one. When the file was replaced under its
// name meanwhile, the new file is opened and locked instead. The lock lasts until the handle
// is closed. When the lock is held elsewhere, before_wait (if given) is called first: a
// process that holds locks itself can give them up before it waits. With version, the
// version of the file locked is stored there (struct FileVersion, below).
struct FileVersion;
FileHandle file_open_locked(const char* name, char* found, std::size_t found_size,
                            void (*before_wait)() = nullptr, FileVersion* version = nullptr);

// As file_open_found, for readers of their own: a plain descriptor (blocking reads), or -1.
int file_open_descriptor(const char* name, char* found, std::size_t found_size);

// The descriptor behind a handle, or -1.
int file_descriptor(FileHandle file);

// Makes a handle of an open descriptor, which the handle then owns. NO_FILE (the
// descriptor closed) when no memory is left.
FileHandle file_adopt(int fd);

// Creates a file (truncating one that exists) for reading and writing, permissions 0666
// less the umask. Returns the handle, or NO_FILE.
FileHandle file_create(const char* name);

// Reads up to size bytes. Returns the number read (0 at the end of the file), or -1.
long file_read(FileHandle file, void* buffer, std::size_t size);

// Writes size bytes. Returns the number written, which is less than size (or -1) on failure.
long file_write(FileHandle file, const void* buffer, std::size_t size);

// Moves the position. Returns the new position, or -1.
long long file_seek(FileHandle file, long long offset, SeekOrigin origin);

// Writes buffered data out and asks the system to put it on disk. 0, or -1.
int file_sync(FileHandle file);

// Closes the handle, writing buffered data first. 0, or -1 when that write failed.
int file_close(FileHandle file);

// Text-mode line read, like fgets: up to size - 1 bytes, ending after a LF, NUL-terminated.
// CR LF reads as LF. Returns buffer, or null at the end of the file with nothing read.
char* file_gets(char* buffer, int size, FileHandle file);

// Renames and deletes: 0, or -1.
int file_rename(const char* from, const char* to);
int file_delete(const char* name);

// True when the name resolves to an existing file or directory.
bool file_exists(const char* name);

// Maps a system name to the Linux path that is opened: backslashes become slashes; when
// the name does not exist as written, nor upper-cased, each component is matched without
// regard to case (an exact match wins; among several, the first in byte order, which puts
// the upper-cased form first). Components that match nothing are kept as written. Returns
// 0, or -1 when the result does not fit out_size.
int file_resolve_name(const char* name, char* out, std::size_t out_size);

// The path a chain of symbolic links at path leads to, each relative link taken from the
// directory of the link (so that a relative path stays relative): 0, or -1 when a link
// cannot be read, the chain is too long or the result does not fit out_size. A path that
// is not a link is copied as it is.
int file_follow_links(const char* path, char* out, std::size_t out_size);

// Test switch: the nth file_write call from now (1 = the next one) fails, writing nothing;
// with every_after, every later one fails too. n = 0 turns it off. (The write kind of the
// fault seam.)
void file_fail_write_at(long n, bool every_after = false);

// One version of a file: which file it is (device and inode) and its size and modification
// time, so that a file replaced or overwritten by another program is told apart.
struct FileVersion {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
  long long modified_seconds = 0;
  long modified_nanoseconds = 0;

  bool same_file(const FileVersion& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileVersion&) const = default;
};

// The version of the open descriptor's file (fstat), or of the file a path leads to (stat,
// links followed): true, or false when it cannot be known.
bool file_version_of(int fd, FileVersion& version);
bool file_version_at(const char* path, FileVersion& version);

// Plain descriptors, for the locks and directory syncs of the writers. A second descriptor
// of the same open file (sharing its lock), or -1.
int file_duplicate_descriptor(int fd);

// A descriptor of the directory at path (exactly as written), for syncs and sweeps, or -1.
// Outside the fault seam: a sweep that cannot look gives up quietly, and each directory
// sync is a fault point of its own.
int file_open_directory(const char* path);

// Closes a plain descriptor.
void file_close_descriptor(int fd);

// Number of handles open: tests check that nothing is left open.
int file_open_handles();

}  // namespace vantrel
