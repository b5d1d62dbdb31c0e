// The fault seam of the file layer: every call that touches the file system asks here
// first, so that tests can make the Nth open, create, read, write, sync, rename, link,
// unlink, directory sync or change of a file's owner, mode or attributes fail and check what
// a failure at that point leaves behind.
#pragma once

#include <cerrno>

namespace vantrel {

enum class FileCall : unsigned {
  OPEN,
  CREATE,
  READ,
  WRITE,
  SYNC,
  RENAME,
  LINK,
  UNLINK,
  DIRECTORY_SYNC,
  METADATA,
};
constexpr int FILE_CALL_KINDS = 10;

constexpr unsigned file_call_bit(FileCall call) {
  return 1u << static_cast<unsigned>(call);
}
constexpr unsigned ALL_FILE_CALLS = (1u << FILE_CALL_KINDS) - 1;

// Test switch: the nth call from now among the kinds in `kinds` (1 = the next one) fails
// with the given errno; with every_after, every later one of those kinds fails too. n = 0
// turns it off.
void file_fail_call_at(long n, unsigned kinds = ALL_FILE_CALLS, bool every_after = false,
                       int error = EIO);

// Number of calls of the given kinds since start-up.
long file_calls(unsigned kinds = ALL_FILE_CALLS);

// Counts one call of the kind; true (errno set) when the switch makes it fail.
bool file_fault(FileCall call);

}  // namespace vantrel
