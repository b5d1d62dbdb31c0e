// The binding table of the browse window's moves.
#include "components/browse_requests.h"

#include "runtime/function_codes.h"

namespace vantrel {
namespace {

struct MoveBinding {
  // The table holds 8-bit codes and a request is 16 bits wide, so a code above 255 matches no
  // entry.
  std::uint8_t code;
  BrowseMove move;
  bool alternate_only;  // bound under the alternate key set only
};

// A code may appear once: the search stops at its first entry, so a second would never be reached.
constexpr MoveBinding MOVES[] = {
    {FN_LEFT, BrowseMove::LEFT, false},
    {FN_RIGHT, BrowseMove::RIGHT, false},
    {FN_UP, BrowseMove::UP, false},
    {FN_DOWN, BrowseMove::DOWN, false},
    {FN_PGUP, BrowseMove::PAGE_UP, false},
    {FN_F7, BrowseMove::PAGE_UP, true},
    {FN_PGDN, BrowseMove::PAGE_DOWN, false},
    {FN_F8, BrowseMove::PAGE_DOWN, true},
    {FN_HOME, BrowseMove::FIRST, false},
    {FN_CTRL_LEFT, BrowseMove::FIRST, true},
    {FN_END, BrowseMove::LAST, false},
    {FN_CTRL_RIGHT, BrowseMove::LAST, true},
    {FN_TAB, BrowseMove::NEXT_COLUMN, false},
    {FN_CTRL_PGDN, BrowseMove::NEXT_COLUMN, true},
    {FN_SHIFT_TAB, BrowseMove::PREVIOUS_COLUMN, false},
    {FN_CTRL_PGUP, BrowseMove::PREVIOUS_COLUMN, true},
};

}  // namespace

// FN_F7 gives PAGE_UP with the alternate key set and NONE without it; FN_PGUP gives PAGE_UP under
// both.
BrowseMove browse_move_request(std::uint16_t code, bool alternate) {
  for (const MoveBinding& b : MOVES)
    if (b.code == code) return (b.alternate_only && !alternate) ? BrowseMove::NONE : b.move;
  return BrowseMove::NONE;
}

}  // namespace vantrel
