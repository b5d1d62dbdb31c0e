// Key probe for the terminal tests: shows the function code of every key and mouse event
// read through the key table, with the raw key word and mouse state; Esc twice ends it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "probe_screen.h"

using namespace vantrel;

namespace {

void show(Screen* screen, int row, const std::string& text) {
  set_cursor(screen, 0, row, false);
  put_text(screen, text.c_str(), static_cast<int>(text.size()));
  screen_control(screen, CONTROL_CLEAR_ROW);
}

}  // namespace

int main() {
  Screen* screen = probe_open();
  if (screen == nullptr) {
    std::fprintf(stderr, "key_probe: no terminal\n");
    return 1;
  }
  InputState* input = screen->input;
  if (input->mouse_event_mask != 0) input->mouse_event_mask = 0x37;
  show(screen, 0,
       "VANTREL KEY PROBE  PID=" + std::to_string(getpid()) +
           "  MOUSE=" + std::to_string(input->mouse_event_mask));
  std::string history;
  int last = -1;
  int repeats = 0;
  int escapes = 0;
  for (long sequence = 1; escapes < 2; ++sequence) {
    std::uint16_t code = read_function_key(screen);
    escapes = code == FN_ESC ? escapes + 1 : 0;
    char line[160];
    std::snprintf(line, sizeof line, "#%ld CODE=%u HEX=%04X", sequence, code, code);
    show(screen, 2, line);
    std::snprintf(line, sizeof line, "KEY=%04X MOUSE=%02X AT=%d,%d", input->last_key,
                  input->mouse_event, input->mouse_column, input->mouse_row);
    show(screen, 3, line);
    // History with runs of one code collapsed, so that mouse repeats do not flood it.
    if (code == last) {
      ++repeats;
      std::size_t cut = history.rfind(' ');
      history.erase(cut == std::string::npos ? 0 : cut);
      history += " " + std::to_string(code) + "x" + std::to_string(repeats + 1);
    } else {
      repeats = 0;
      history += " " + std::to_string(code);
    }
    last = code;
    if (history.size() > 70) history.erase(0, history.find(' ', history.size() - 70));
    show(screen, 4, "HIST" + history);
    set_cursor(screen, 0, 6, false);
  }
  probe_close(screen);
  return 0;
}
