// Checked, zero-filling allocation. Every allocation of the library goes through here so
// that tests can make the Nth one fail and check that nothing leaks.
#pragma once

#include <cstddef>

namespace vantrel {

// Returns size zero-filled bytes, or null when memory runs out (or the test switch fires).
// A size of 0 is allocated as one byte, so a successful call never returns null.
void* mem_alloc(std::size_t size);

// Releases a block from mem_alloc; null is ignored.
void mem_free(void* block);

// Releases a block and clears the pointer that held it.
template <typename T>
void mem_release(T*& block) {
  mem_free(block);
  block = nullptr;
}

// Typed helpers: count zeroed objects of an implicit-lifetime type (plain records).
template <typename T>
T* mem_alloc_array(std::size_t count) {
  return static_cast<T*>(mem_alloc(sizeof(T) * count));
}

// Test switch: the nth call of mem_alloc from now (1 = the next one) fails; with
// every_after, that call and every later one fail. n = 0 turns the switch off.
void mem_fail_at(long n, bool every_after = false);

// Test switch: with on, the allocations the platform layer leaves to the C and C++
// libraries (open-file records, path names, a replacement's bookkeeping) are counted with
// the mem_alloc calls and fail with them, so that the test switch above reaches them too.
void mem_count_library_allocations(bool on);

// Asked before such an allocation: while counting is on, counts it as one call and says
// whether the test switch fails it; otherwise false. Test-only operator new asks it as well.
bool mem_library_allocation_fails();

// Number of mem_alloc calls since start-up (successful or not).
long mem_alloc_calls();

// Number of blocks allocated and not yet released: tests compare it before and after.
long mem_live_blocks();

}  // namespace vantrel
