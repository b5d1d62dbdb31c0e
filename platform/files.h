// Files: DOS-style handles over Linux file descriptors, with buffered I/O, the Linux name
// rules (backslash separators, case-insensitive resolution of names that do not exist as
// written) and a test switch that makes the Nth write fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

using FileHandle = int;
constexpr FileHandle NO_FILE = -1;

enum class FileAccess { READ, READ_WRITE };
enum class SeekOrigin { START, CURRENT, END };

// Opens an existing file. Returns the handle, or NO_FILE.
FileHandle file_open(const char* name, FileAccess access);

// Creates a file (truncating one that exists) for reading and writing, permissions 0666
// less the umask. Returns the handle, or NO_FILE.
FileHandle file_create(const char* name);

// Creates a new, uniquely named file in the directory of near_name and stores its Linux
// path in path_out. Returns the handle, or NO_FILE.
FileHandle file_create_temporary(const char* near_name, char* path_out, std::size_t path_size);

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
// the name does not exist as written, each component is matched without regard to case
// (an exact match wins; among several, the first in byte order). Components that match
// nothing are kept as written. Returns 0, or -1 when the result does not fit out_size.
int file_resolve_name(const char* name, char* out, std::size_t out_size);

// Test switch: the nth file_write call from now (1 = the next one) fails, writing nothing;
// with every_after, every later one fails too. n = 0 turns it off.
void file_fail_write_at(long n, bool every_after = false);

// Number of handles open: tests check that nothing is left open.
int file_open_handles();

}  // namespace vantrel
