/*
 * Sizes and zeroes a screen's two number tables. Both go through resize, integers first; if that
 * one fails, the amount table keeps its old size and contents.
 */
#include "fieldvalue/value_slots.h"

#include <cstring>

#include "platform/memory.h"

namespace vantrel {

namespace {

bool resize(std::int32_t*& table, std::uint16_t& count, std::uint16_t wanted) {
  if (wanted == count) {
    if (table != nullptr) std::memset(table, 0, sizeof(std::int32_t) * count);
    return true;
  }
  // Old values are dropped, not copied. Pointer and count are cleared before allocating, so a
  // failure leaves no stale table.
  mem_free(table);
  table = nullptr;
  count = 0;
  if (wanted == 0) return true;
  table = mem_alloc_array<std::int32_t>(wanted);
  if (table == nullptr) return false;
  count = wanted;
  return true;
}

}  // namespace

int set_value_slots(Screen* screen, std::uint16_t integer_count, std::uint16_t amount_count) {
  if (!resize(screen->integer_slots, screen->integer_slot_count, integer_count))
    return VALUE_SLOTS_NO_MEMORY;
  if (!resize(screen->amount_slots, screen->amount_slot_count, amount_count))
    return VALUE_SLOTS_NO_MEMORY;
  return 0;
}

}  // namespace vantrel
