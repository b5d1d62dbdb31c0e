#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Under AddressSanitizer every block goes straight to calloc and free, so that overruns and
// uses after release are caught at the exact block.
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_PLAIN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_PLAIN_ALLOCATOR 1
#endif
#endif

namespace vantrel {
namespace {

long calls = 0;
long live = 0;
long fail_at = 0;  // absolute call number that fails, 0 = never
bool fail_after = false;
bool count_library = false;

bool call_fails() {
  ++calls;
  return fail_at != 0 && (calls == fail_at || (fail_after && calls > fail_at));
}

#ifndef VANTREL_PLAIN_ALLOCATOR
// Small blocks (field records, item texts, split buffers) are allocated and released by the
// thousand for every panel; released ones are kept on a free list per size class and
// handed out again, zeroed, instead of going back to the C library each time.
constexpr std::size_t GRANULE = 32;
constexpr std::size_t CLASSES = 32;  // blocks up to 1 KB are cached
struct alignas(16) BlockHeader {
  std::size_t size_class;  // 0: not cached
};
constexpr std::size_t HEADER = sizeof(BlockHeader) < 16 ? 16 : sizeof(BlockHeader);
void* free_lists[CLASSES + 1] = {};

void* allocate(std::size_t size) {
  std::size_t size_class = (size + GRANULE - 1) / GRANULE;
  if (size_class > CLASSES) {
    auto* block = static_cast<unsigned char*>(std::calloc(1, HEADER + size));
    if (block == nullptr) return nullptr;
    reinterpret_cast<BlockHeader*>(block)->size_class = 0;
    return block + HEADER;
  }
  const std::size_t bytes = size_class * GRANULE;
  if (void* cached = free_lists[size_class]) {
    std::memcpy(&free_lists[size_class], cached, sizeof(void*));
    // Granule by granule: a fixed-size clear compiles to a few vector stores, where a
    // memset of a variable size of these few bytes costs more than the clearing itself.
    auto* bytes_out = static_cast<unsigned char*>(cached);
    for (std::size_t done = 0; done < bytes; done += GRANULE)
      std::memset(bytes_out + done, 0, GRANULE);
    return cached;
  }
  auto* block = static_cast<unsigned char*>(std::calloc(1, HEADER + bytes));
  if (block == nullptr) return nullptr;
  reinterpret_cast<BlockHeader*>(block)->size_class = size_class;
  return block + HEADER;
}

void release(void* user) {
  auto* block = static_cast<unsigned char*>(user) - HEADER;
  std::size_t size_class = reinterpret_cast<BlockHeader*>(block)->size_class;
  if (size_class == 0) {
    std::free(block);
    return;
  }
  std::memcpy(user, &free_lists[size_class], sizeof(void*));
  free_lists[size_class] = user;
}
#else
void* allocate(std::size_t size) {
  return std::calloc(1, size);
}
void release(void* block) {
  std::free(block);
}
#endif

}  // namespace

void* mem_alloc(std::size_t size) {
  if (call_fails()) return nullptr;
  void* block = allocate(size == 0 ? 1 : size);
  if (block != nullptr) ++live;
  return block;
}

void mem_free(void* block) {
  if (block == nullptr) return;
  --live;
  release(block);
}

void mem_fail_at(long n, bool every_after) {
  fail_at = n == 0 ? 0 : calls + n;
  fail_after = every_after;
}

void mem_count_library_allocations(bool on) {
  count_library = on;
}

bool mem_library_allocation_fails() {
  return count_library && call_fails();
}

long mem_alloc_calls() {
  return calls;
}
long mem_live_blocks() {
  return live;
}

}  // namespace vantrel
