/*
 * Passes terminal requests on to one selected backend, remembering whether it is taken over.
 * Flushes reach it only while taken over; size queries, waits and bells need just a backend.
 */
#include "platform/terminal.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace vantrel {

namespace {
TerminalBackend* current = nullptr;
bool taken = false;
bool failed = false;
bool report_resizes = false;
}  // namespace

void terminal_set_backend(TerminalBackend* backend) {
  // Must come before current changes, since terminal_give_back calls the backend current points
  // to.
  if (taken) terminal_give_back();
  current = backend;
  failed = false;
}

TerminalBackend* terminal_backend() {
  return current;
}

bool terminal_take_over() {
  if (taken) return true;
  if (current == nullptr || !current->take_over()) {
    // Stays set until terminal_set_backend, even if a later attempt succeeds.
    failed = true;
    return false;
  }
  taken = true;
  video_mark_all_changed();
  return true;
}

void terminal_give_back() {
  if (!taken) return;
  taken = false;
  current->give_back();
}

bool terminal_taken_over() {
  return taken;
}
bool terminal_failed() {
  return failed;
}

bool terminal_size(int* columns, int* rows) {
  return current != nullptr && current->size(columns, rows);
}

void terminal_report_resizes(bool on) {
  report_resizes = on;
}

void terminal_resized() {
  if (report_resizes) keyboard_push(KEY_WORD_RESIZE);
}

void terminal_flush() {
  if (taken) current->flush();
}

bool terminal_wait_input(long timeout_hundredths) {
  if (current == nullptr) {
    // WAIT_FOREVER (-1) fails this test, so without a backend it returns false at once.
    if (timeout_hundredths > 0) delay_hundredths(timeout_hundredths);
    return false;
  }
  if (taken) current->flush();
  return current->wait_input(timeout_hundredths);
}

void beep(std::uint8_t pitch, std::uint8_t length) {
  if (pitch == 0) return;
  if (current != nullptr) current->bell(pitch, length);
  // Waits even without a backend: length 50 takes half a second.
  delay_hundredths(length);
}

}  // namespace vantrel
