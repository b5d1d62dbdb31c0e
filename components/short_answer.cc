// A short answer asked at the end of the message line: the last characters of the message
// become a field that is entered like any other.
#include <cstring>

#include "components/field_entry.h"
#include "components/window_records.h"

namespace vantrel {

int ask_on_message_line(Screen* screen, char* answer, std::uint16_t flags) {
  if (screen->message_window == nullptr || screen->message_line == nullptr) return 0;
  WindowRecord record = *screen->message_window;
  const int n = static_cast<int>(std::strlen(answer));
  if (n > screen->message_length) return 0;
  const int column = screen->message_length - n;
  record.column = static_cast<std::uint8_t>(column);
  record.row = static_cast<std::uint8_t>(screen->message_row);
  record.width = record.element_size = static_cast<std::uint8_t>(n);
  record.data = screen->message_line + column;
  record.cursor_column = 0;
  record.flags = static_cast<std::uint16_t>(flags | NO_TERMINATOR);

  FieldView view;
  make_field_view(screen, view, record);
  const std::uint16_t entry_highlight = screen->entry_highlight;
  screen->entry_highlight = 0;
  const int result = field_entry(screen, view);
  screen->entry_highlight = entry_highlight;
  std::memcpy(answer, screen->message_line + column, n);
  return result;
}

}  // namespace vantrel
