/*
 * Gives each screen its own copies of three constant prototypes, because show_message writes
 * position and width into the record it draws. message_setup allocates the copies and two text
 * buffers and hangs them on the screen; message_release gives them back. The setup must come
 * before show_message, which reads the MESSAGE record and both buffers.
 */
#include "components/window_records.h"

#include <cstring>

#include "platform/memory.h"

namespace vantrel {

namespace {

constexpr WindowRecord prototype(std::uint8_t width, std::uint8_t level, std::uint16_t flags,
                                 std::uint8_t element_size, const char (&name)[9]) {
  WindowRecord record{};
  record.width = width;
  record.height = 1;
  record.fill = ' ';
  record.level = level;
  record.flags = flags;
  record.highlight_type = 1;
  record.element_size = element_size;
  record.occurrences = 1;
  // Exactly eight characters are copied, without the NUL, so a shorter name needs a blank as
  // padding, as in "HELPBOX ".
  for (int i = 0; i < 8; ++i) record.extension[i] = static_cast<std::uint8_t>(name[i]);
  return record;
}

WindowRecord* copy_of(const WindowRecord& source) {
  WindowRecord* record = mem_alloc_array<WindowRecord>(1);
  if (record != nullptr) std::memcpy(static_cast<void*>(record), &source, sizeof source);
  return record;
}

const WindowRecord help_line_prototype = prototype(80, 0, 0, 132, "HELPMSGE");
const WindowRecord help_box_prototype = prototype(1, 1, BORDER, 1, "HELPBOX ");

}  // namespace

// The element size equals MESSAGE_BUFFER_SIZE: show_message takes it as the room in the buffer, so
// the two must change together.
const WindowRecord message_prototype = prototype(254, 0, NO_TERMINATOR, 254, "MESSAGE ");

int message_setup(Screen* screen) {
  screen->message_window = copy_of(message_prototype);
  if (screen->message_window == nullptr) return MESSAGE_SETUP_NO_MEMORY;
  screen->help_message_window = copy_of(help_line_prototype);
  if (screen->help_message_window == nullptr) return MESSAGE_SETUP_NO_MEMORY;
  screen->help_box_window = copy_of(help_box_prototype);
  if (screen->help_box_window == nullptr) return MESSAGE_SETUP_NO_MEMORY;
  screen->work_line = static_cast<char*>(mem_alloc(WORK_LINE_SIZE));
  if (screen->work_line == nullptr) return MESSAGE_SETUP_NO_MEMORY;
  screen->message_line = static_cast<char*>(mem_alloc(MESSAGE_BUFFER_SIZE));
  if (screen->message_line == nullptr) return MESSAGE_SETUP_NO_MEMORY;
  // The prototype has no text of its own, so the record is tied to the buffer once both exist.
  screen->message_window->data = screen->message_line;
  screen->message_length = 0;
  return 0;
}

void message_release(Screen* screen) {
  mem_release(screen->work_line);
  mem_release(screen->message_line);
  mem_release(screen->message_window);
  mem_release(screen->help_message_window);
  mem_release(screen->help_box_window);
}

}  // namespace vantrel
