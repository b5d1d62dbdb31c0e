/*
 * Runs a table of key codes through browse_move_request, once with the alternate key set off and
 * once with it on, and compares the moves. Codes that are not moves, such as Enter, Esc and a
 * mouse press, must give NONE both times.
 */
#include "components/browse_requests.h"

#include <gtest/gtest.h>

#include "runtime/function_codes.h"

namespace vantrel {
namespace {

using M = BrowseMove;

TEST(BrowseMoveRequest, BindingTableUnderBothKeySets) {
  // The alternate set adds to the standard one and takes nothing away: Page Up gives PAGE_UP under
  // both, while F7 gives NONE under the first and PAGE_UP under the second.
  struct Case {
    std::uint16_t code;
    M standard, alternate;
  } cases[] = {
      {FN_LEFT, M::LEFT, M::LEFT},
      {FN_RIGHT, M::RIGHT, M::RIGHT},
      {FN_UP, M::UP, M::UP},
      {FN_DOWN, M::DOWN, M::DOWN},
      {FN_PGUP, M::PAGE_UP, M::PAGE_UP},
      {FN_PGDN, M::PAGE_DOWN, M::PAGE_DOWN},
      {FN_HOME, M::FIRST, M::FIRST},
      {FN_END, M::LAST, M::LAST},
      {FN_TAB, M::NEXT_COLUMN, M::NEXT_COLUMN},
      {FN_SHIFT_TAB, M::PREVIOUS_COLUMN, M::PREVIOUS_COLUMN},
      // Bound only under the alternate key set.
      {FN_F7, M::NONE, M::PAGE_UP},
      {FN_F8, M::NONE, M::PAGE_DOWN},
      {FN_CTRL_LEFT, M::NONE, M::FIRST},
      {FN_CTRL_RIGHT, M::NONE, M::LAST},
      {FN_CTRL_PGDN, M::NONE, M::NEXT_COLUMN},
      {FN_CTRL_PGUP, M::NONE, M::PREVIOUS_COLUMN},
      // Not moves at all.
      {FN_ENTER, M::NONE, M::NONE},
      {FN_ESC, M::NONE, M::NONE},
      {MOUSE_LEFT_PRESS, M::NONE, M::NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browse_move_request(c.code, false), c.standard) << c.code;
    EXPECT_EQ(browse_move_request(c.code, true), c.alternate) << c.code;
  }
}

}  // namespace
}  // namespace vantrel
