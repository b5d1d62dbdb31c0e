// The key table: raw keys (character code, scan code) bound to function codes.
#pragma once

#include <cstdint>

#include "runtime/function_codes.h"

namespace vantrel {

struct KeySlot {
  std::uint8_t function_code;
  std::uint8_t length;  // key bytes; 0 marks a free slot
  std::uint8_t key1;    // character code
  std::uint8_t key2;    // scan code, or 0
};

constexpr int KEY_TABLE_SLOTS = 128;
constexpr int BUILTIN_KEY_SLOTS = 107;
constexpr std::uint16_t KEY_TABLE_BYTES = KEY_TABLE_SLOTS * 4;
constexpr std::uint16_t KEY_SLOT_BYTES = 4;

extern const KeySlot builtin_key_table[BUILTIN_KEY_SLOTS];

}  // namespace vantrel
