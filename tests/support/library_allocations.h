// Counting the allocations the platform layer leaves to the C++ library: a test program
// built with library_allocations.cc has its own operator new, which, while a
// CountLibraryAllocations is alive, counts every allocation with the mem_alloc calls and
// fails it when the memory test switch says so (std::bad_alloc, or null for nothrow).
#pragma once

#include "platform/memory.h"

namespace vantrel::testing {

class CountLibraryAllocations {
 public:
  CountLibraryAllocations() { mem_count_library_allocations(true); }
  ~CountLibraryAllocations() { mem_count_library_allocations(false); }
  CountLibraryAllocations(const CountLibraryAllocations&) = delete;
  CountLibraryAllocations& operator=(const CountLibraryAllocations&) = delete;
};

}  // namespace vantrel::testing
