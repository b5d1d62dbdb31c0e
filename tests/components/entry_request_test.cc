/*
 * Checks how key and mouse codes are sorted for field entry. entry_request turns a code into the
 * action it asks for, while request_ends_entry and request_leaves_after_check take the same code
 * and answer two further yes-or-no questions. One table holds the expected answers side by side,
 * so a binding that is changed in one function but not in the others shows up here.
 */
#include "components/entry_request.h"

#include <gtest/gtest.h>

#include "runtime/function_codes.h"

namespace vantrel {
namespace {

using R = EntryRequest;

TEST(EntryRequest, BindingTable) {
  struct Case {
    std::uint16_t code;
    R request;
    // The two flags are independent. Tab has both, Esc has just the first, and Enter, Up and Down
    // have just the second, since they can move to another row instead of leaving. A resize ends
    // the run although its request is NONE, so the end cannot be told from the request.
    bool ends_entry, after_check;
  } cases[] = {
      {0, R::TYPE_CHARACTER, false, false},
      {FN_HELP, R::TYPE_QUESTION_MARK, false, false},
      {FN_ENTER, R::ENTER, false, true},  // Enter moves to the next row, the run goes on
      {FN_ESC, R::CANCEL, true, false},
      {FN_F12, R::CANCEL, true, false},
      {MOUSE_RIGHT_PRESS, R::CANCEL, true, false},
      {FN_TAB, R::LEAVE, true, true},
      {FN_SHIFT_TAB, R::LEAVE, true, true},
      {FN_F3, R::LEAVE, true, true},
      {FN_SHIFT_F3, R::LEAVE, true, true},
      {FN_CTRL_HOME, R::LEAVE, true, true},
      {FN_CTRL_END, R::LEAVE, true, true},
      {FN_PAD_ENTER, R::LEAVE, true, true},
      {MOUSE_LEFT_PRESS, R::LEAVE, true, false},
      {FN_F4, R::CHECK_HOOK_LEAVE, true, false},
      {FN_LEFT, R::PREVIOUS_CHARACTER, false, false},
      {FN_RIGHT, R::NEXT_CHARACTER, false, false},
      {FN_UP, R::PREVIOUS_ROW, false, true},
      {FN_DOWN, R::NEXT_ROW, false, true},
      {FN_HOME, R::LINE_START, true, false},
      {FN_END, R::LINE_END, true, false},
      {FN_CTRL_LEFT, R::SCROLL_START, false, false},
      {FN_CTRL_RIGHT, R::TEXT_END, false, false},
      {FN_ALT_LEFT, R::PREVIOUS_WORD, false, false},
      {FN_ALT_RIGHT, R::NEXT_WORD, false, false},
      {FN_PGUP, R::PREVIOUS_PAGE, false, false},
      {FN_F7, R::PREVIOUS_PAGE, false, false},
      {FN_PGDN, R::NEXT_PAGE, false, false},
      {FN_F8, R::NEXT_PAGE, false, false},
      {FN_BACKSPACE, R::DELETE_PREVIOUS, false, false},
      {FN_DEL, R::DELETE_CHARACTER, false, false},
      {FN_CTRL_DEL, R::DELETE_OCCURRENCE, false, false},
      {FN_CTRL_INS, R::INSERT_OCCURRENCE, false, false},
      {FN_RESIZE, R::NONE, true, false},  // the caller lays out again and re-enters
      {FN_INS, R::NONE, false, false},    // the loop toggles insert mode itself
      {FN_F5, R::NONE, false, false},
      {MOUSE_DRAG, R::NONE, false, false},
      {0x0101, R::NONE, false, false},  // an unchanged Enter ends nothing
  };
  // The code is printed with each check because a failure in the loop would not tell which row it
  // came from.
  for (const Case& c : cases) {
    EXPECT_EQ(entry_request(c.code), c.request) << c.code;
    EXPECT_EQ(request_ends_entry(c.code), c.ends_entry) << c.code;
    EXPECT_EQ(request_leaves_after_check(c.code), c.after_check) << c.code;
  }
}

}  // namespace
}  // namespace vantrel
