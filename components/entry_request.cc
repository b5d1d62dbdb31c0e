// The binding table from function codes to field entry's requests.
#include "components/entry_request.h"

#include <array>

#include "runtime/function_codes.h"

namespace vantrel {
namespace {

constexpr std::uint8_t ENDS_ENTRY = 1;   // the code ends field entry when its run ends
constexpr std::uint8_t AFTER_CHECK = 2;  // the code leaves once the check passes

struct Binding {
  std::uint8_t code;
  EntryRequest request;
  std::uint8_t flags;
};

using R = EntryRequest;

constexpr Binding BINDINGS[] = {
    {0, R::TYPE_CHARACTER, 0},
    {FN_HELP, R::TYPE_QUESTION_MARK, 0},
    {FN_ENTER, R::ENTER, AFTER_CHECK},
    {FN_ESC, R::CANCEL, ENDS_ENTRY},
    {FN_F12, R::CANCEL, ENDS_ENTRY},
    {MOUSE_RIGHT_PRESS, R::CANCEL, ENDS_ENTRY},
    {FN_TAB, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {FN_SHIFT_TAB, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {FN_F3, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {FN_SHIFT_F3, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {FN_CTRL_HOME, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {FN_CTRL_END, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {FN_PAD_ENTER, R::LEAVE, ENDS_ENTRY | AFTER_CHECK},
    {MOUSE_LEFT_PRESS, R::LEAVE, ENDS_ENTRY},
    {FN_F4, R::CHECK_HOOK_LEAVE, ENDS_ENTRY},
    {FN_LEFT, R::PREVIOUS_CHARACTER, 0},
    {FN_RIGHT, R::NEXT_CHARACTER, 0},
    {FN_UP, R::PREVIOUS_ROW, AFTER_CHECK},
    {FN_DOWN, R::NEXT_ROW, AFTER_CHECK},
    {FN_HOME, R::LINE_START, ENDS_ENTRY},
    {FN_CTRL_LEFT, R::SCROLL_START, 0},
    {FN_END, R::LINE_END, ENDS_ENTRY},
    {FN_CTRL_RIGHT, R::TEXT_END, 0},
    {FN_ALT_LEFT, R::PREVIOUS_WORD, 0},
    {FN_ALT_RIGHT, R::NEXT_WORD, 0},
    {FN_PGUP, R::PREVIOUS_PAGE, 0},
    {FN_F7, R::PREVIOUS_PAGE, 0},
    {FN_PGDN, R::NEXT_PAGE, 0},
    {FN_F8, R::NEXT_PAGE, 0},
    {FN_BACKSPACE, R::DELETE_PREVIOUS, 0},
    {FN_DEL, R::DELETE_CHARACTER, 0},
    {FN_CTRL_DEL, R::DELETE_OCCURRENCE, 0},
    {FN_CTRL_INS, R::INSERT_OCCURRENCE, 0},
    // The caller lays the screen out again and enters the field anew.
    {FN_RESIZE, R::NONE, ENDS_ENTRY},
};

// The table by code, so that a key is looked up in one step.
struct ByCode {
  std::array<EntryRequest, 256> request{};
  std::array<std::uint8_t, 256> flags{};
};

constexpr ByCode by_code() {
  ByCode table{};
  for (const Binding& b : BINDINGS) {
    table.request[b.code] = b.request;
    table.flags[b.code] = b.flags;
  }
  return table;
}

constexpr ByCode TABLE = by_code();

}  // namespace

EntryRequest entry_request(std::uint16_t code) {
  return code < TABLE.request.size() ? TABLE.request[code] : EntryRequest::NONE;
}

bool request_ends_entry(std::uint16_t code) {
  return code < TABLE.flags.size() && (TABLE.flags[code] & ENDS_ENTRY) != 0;
}

bool request_leaves_after_check(std::uint16_t code) {
  return code < TABLE.flags.size() && (TABLE.flags[code] & AFTER_CHECK) != 0;
}

}  // namespace vantrel
