/*
 * Tallies file calls by kind and makes chosen ones fail, through one switch that the whole process
 * shares.
 */
#include "platform/file_faults.h"

#include <cerrno>

namespace vantrel {
namespace {

long counts[FILE_CALL_KINDS] = {};
unsigned armed_kinds = 0;
long remaining = 0;  // calls of the armed kinds until the one that fails
bool fail_after = false;
bool fired = false;
int fault_error = EIO;

}  // namespace

void file_fail_call_at(long n, unsigned kinds, bool every_after, int error) {
  fault_error = error;
  // With no kind armed, file_fault still counts calls but lets them through.
  armed_kinds = n > 0 ? kinds : 0;
  remaining = n;
  fail_after = every_after;
  fired = false;
}

long file_calls(unsigned kinds) {
  long total = 0;
  for (int i = 0; i < FILE_CALL_KINDS; ++i) {
    if (kinds & (1u << i)) total += counts[i];
  }
  return total;
}

bool file_fault(FileCall call) {
  ++counts[static_cast<unsigned>(call)];
  if ((armed_kinds & file_call_bit(call)) == 0) return false;
  // With n = 2, the first armed call leaves 1 and passes; the second reaches 0 and fails.
  if (fired) {
    if (!fail_after) return false;
  } else if (--remaining > 0) {
    return false;
  } else {
    fired = true;
  }
  errno = fault_error;
  return true;
}

}  // namespace vantrel
