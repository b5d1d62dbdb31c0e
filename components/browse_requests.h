// What a key asks of the browse window when it moves: one binding table from function
// codes to moves, with the codes that act only under the alternate key set.
#pragma once

#include <cstdint>

namespace vantrel {

enum class BrowseMove : std::uint8_t {
  NONE,
  LEFT,   // the left exit, else scroll left
  RIGHT,  // the right exit, else scroll right
  UP,
  DOWN,
  PAGE_UP,
  PAGE_DOWN,
  FIRST,
  LAST,
  NEXT_COLUMN,
  PREVIOUS_COLUMN,
};

// The move a function code asks for; NONE for a code that is no move (or one of the
// alternate key set when that set is not in force).
BrowseMove browse_move_request(std::uint16_t code, bool alternate);

}  // namespace vantrel
