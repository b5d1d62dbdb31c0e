// Allocation failure runs: an operation is run with its first, second, third ...
// allocation failing until a run succeeds, so a test covers every allocation the code has,
// including one added later.
#pragma once

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace vantrel::testing {

// For n = 1, 2, ...: runs operation() with the nth allocation from its start failing, and
// then, with allocations working again, settle(n, result), which checks and cleans up and
// returns whether the run succeeded. Stops after the first run that succeeds and returns
// the number of runs before it (the allocations that were made to fail); a test failure
// when none succeeds within limit runs.
template <typename Operation, typename Settle>
long fail_each_allocation(Operation&& operation, Settle&& settle, long limit = 10000) {
  for (long n = 1; n <= limit; ++n) {
    mem_fail_at(n);
    const auto result = operation();
    mem_fail_at(0);
    if (settle(n, result)) return n - 1;
  }
  ADD_FAILURE() << "no run succeeded in " << limit << " allocation failures";
  return limit;
}

}  // namespace vantrel::testing
