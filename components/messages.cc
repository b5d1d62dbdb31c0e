/*
 * Builds the message row's text in the screen's message line, draws it, and takes down help shown
 * over it. The text and its length stay in the screen between calls, so clear_messages can bring
 * the message back by calling show_message without text. Both work on the records and buffers that
 * message_setup makes.
 */
#include "components/messages.h"

#include <cstring>

#include "components/window_records.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"

namespace vantrel {

int show_message(Screen* screen, const char* text) {
  WindowRecord& record = *screen->message_window;
  set_cursor(screen, 0, screen->message_row, true);
  select_attribute(screen, 0);
  screen_control(screen, CONTROL_CLEAR_ROW);
  record.column = 0;
  record.row = static_cast<std::uint8_t>(screen->message_row);

  if (text != nullptr) {
    char* buffer = screen->message_line;
    const std::size_t room = record.element_size;
    const std::size_t prefix = strnlen(screen->work_line, WORK_LINE_SIZE - 1);
    std::size_t used = prefix + 2;
    if (room >= used) {
      std::memcpy(buffer, screen->work_line, prefix);
      buffer[prefix] = '\0';
      if (prefix != 0) std::strcat(buffer, ": ");
    }
    const std::size_t width = static_cast<std::size_t>(screen->screen_last_column) + 1;
    // With the prefix ORDERS used is 8, so on an 80-column screen a text of 72 characters is shown
    // whole and one of 73 from its '['; without a '[' it stays as it is.
    if (used + std::strlen(text) > width) {
      const char* bracket = std::strchr(text, '[');
      if (bracket != nullptr) text = bracket;
    }
    used += std::strlen(text);
    // The strict comparison leaves a byte for the NUL. A text that does not fit is left out, not
    // cut.
    if (used < room) std::strcat(buffer, text);
    screen->message_length = static_cast<std::int16_t>(std::strlen(buffer));
  }

  record.width = static_cast<std::uint8_t>(screen->message_length);
  show_field(screen, record, 0);
  set_cursor(screen, screen->message_length, screen->message_row, true);
  return 0;
}

int clear_messages(Screen* screen, std::uint16_t mask) {
  int removed = 0;
  const std::uint16_t shown = mask & screen->shown_bits;
  if (shown & SHOWN_HELP_LINE) {
    show_message(screen, nullptr);
    removed = 1;
  }
  if (shown & SHOWN_HELP_BOX) {
    hide_field(screen, *screen->help_box_window, 0);
    removed = 1;
  }
  screen->shown_bits &= static_cast<std::uint16_t>(~mask);
  return removed;
}

}  // namespace vantrel
