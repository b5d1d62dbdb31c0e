// What a key asks of field entry. The run-time key table turns raw keys into function
// codes; one binding table here gives each code its meaning while a field is entered, so
// that field entry applies requests and never switches on key codes itself.
#pragma once

#include <cstdint>

namespace vantrel {

enum class EntryRequest : std::uint8_t {
  NONE,                // the code means nothing to the field
  TYPE_CHARACTER,      // the event's character (also '?' when not the help key)
  TYPE_QUESTION_MARK,  // the help code typed as '?' when no help was shown
  ENTER,               // check, then leave to the next row
  CANCEL,              // leave without a check
  LEAVE,               // check, then leave
  CHECK_HOOK_LEAVE,    // the F4 hook, then check and leave
  PREVIOUS_CHARACTER,
  NEXT_CHARACTER,
  PREVIOUS_ROW,
  NEXT_ROW,
  LINE_START,    // the start of the line; there already, check and leave
  SCROLL_START,  // the start of the line, scrolled back
  LINE_END,      // the end of the text; there already, check and leave
  TEXT_END,      // the end of the text, never leaving
  PREVIOUS_WORD,
  NEXT_WORD,
  PREVIOUS_PAGE,
  NEXT_PAGE,
  DELETE_PREVIOUS,    // backspace
  DELETE_CHARACTER,   // the character under the cursor
  DELETE_OCCURRENCE,  // the occurrence at the line start, else the rest of the line
  INSERT_OCCURRENCE,  // a blank occurrence at the line start
};

// What field entry does on a function code (0: a character).
EntryRequest entry_request(std::uint16_t code);

// True when a run ended by this code ends field entry, whatever the cursor position.
bool request_ends_entry(std::uint16_t code);

// True when the code tries to leave the field once its check passes (a refusal then says
// why the field was not left).
bool request_leaves_after_check(std::uint16_t code);

}  // namespace vantrel
