#include "platform/memory.h"

#include <cstdlib>

namespace vantrel {
namespace {

long calls = 0;
long live = 0;
long fail_at = 0;  // absolute call number that fails, 0 = never
bool fail_after = false;

}  // namespace

void* mem_alloc(std::size_t size) {
  ++calls;
  if (fail_at != 0 && (calls == fail_at || (fail_after && calls > fail_at))) return nullptr;
  void* block = std::calloc(1, size == 0 ? 1 : size);
  if (block != nullptr) ++live;
  return block;
}

void mem_free(void* block) {
  if (block == nullptr) return;
  --live;
  std::free(block);
}

void mem_fail_at(long n, bool every_after) {
  fail_at = n == 0 ? 0 : calls + n;
  fail_after = every_after;
}

long mem_alloc_calls() { return calls; }
long mem_live_blocks() { return live; }

}  // namespace vantrel
