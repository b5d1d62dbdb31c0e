// A framed 78 x 23 text view for the terminal benchmark: Down scrolls one line, PgDn one
// page, a typed character is shown in the top border; Esc twice ends it.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "probe_screen.h"

using namespace vantrel;

namespace {

// The inside of the frame: with a border cell on each side the view takes 78 + 2 columns and 23 +
// 2 rows, 80 x 25 in all.
constexpr int WIDTH = 78;
constexpr int HEIGHT = 23;

// Drawn once, without a refresh of its own; the first draw_lines call follows it and ends with
// one.
void draw_frame(Screen* screen) {
  // The border in the text's attribute, as a framed field draws it by default.
  const BoxSet* set = screen->box_sets[1];
  select_attribute(screen, 0);
  set_cursor(screen, 0, 0, false);
  put_char(screen, set->bytes[BOX_TOP_LEFT]);
  put_repeat(screen, set->bytes[BOX_HORIZONTAL], WIDTH);
  put_char(screen, set->bytes[BOX_TOP_RIGHT]);
  for (int row = 1; row <= HEIGHT; ++row) {
    set_cursor(screen, 0, row, false);
    put_char(screen, set->bytes[BOX_VERTICAL]);
    set_cursor(screen, WIDTH + 1, row, false);
    put_char(screen, set->bytes[BOX_VERTICAL]);
  }
  set_cursor(screen, 0, HEIGHT + 1, false);
  put_char(screen, set->bytes[BOX_BOTTOM_LEFT]);
  put_repeat(screen, set->bytes[BOX_HORIZONTAL], WIDTH);
  put_char(screen, set->bytes[BOX_BOTTOM_RIGHT]);
}

void draw_lines(Screen* screen, const std::vector<std::string>& lines, int top) {
  select_attribute(screen, 0);
  for (int row = 0; row < HEIGHT; ++row) {
    std::string text = top + row < static_cast<int>(lines.size()) ? lines[top + row] : "";
    // Blanks out to the full width wipe what a longer line left in the row, and a longer text is
    // cut at 78 bytes. put_cells is told to take WIDTH bytes, so the string must hold that many.
    text.resize(WIDTH, ' ');
    // Text starts one cell in and one row down, so scrolling never overwrites the border.
    set_cursor(screen, 1, row + 1, false);
    put_cells(screen, text.data(), WIDTH, WIDTH);
  }
  screen_refresh(screen, REFRESH_FIELD);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_view FILE\n");
    return 2;
  }
  std::vector<std::string> lines;
  std::ifstream file(argv[1]);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  Screen* screen = probe_open();
  if (screen == nullptr) {
    std::fprintf(stderr, "terminal_view: no terminal\n");
    return 1;
  }
  screen->cursor_state |= CURSOR_TO_HIDE;
  draw_frame(screen);
  int top = 0;
  draw_lines(screen, lines, top);
  int escapes = 0;
  int last_top = static_cast<int>(lines.size()) - HEIGHT;
  if (last_top < 0) last_top = 0;
  while (escapes < 2) {
    std::uint16_t code = read_function_key(screen);
    // Only two Esc in a row end the loop; any other code sets the count back to 0.
    escapes = code == FN_ESC ? escapes + 1 : 0;
    if (code == FN_DOWN && top < last_top) {
      ++top;
      draw_lines(screen, lines, top);
    } else if (code == FN_PGDN) {
      // Stops at the last full page: with 60 lines, top goes 0, 23, 37.
      top = top + HEIGHT > last_top ? last_top : top + HEIGHT;
      draw_lines(screen, lines, top);
    } else if ((code & 0xFF) == 0 && code != 0) {
      // A typed character has its byte in the high half, so 0x6100 puts 'a' in the border. It
      // stays there until the next one, as draw_lines leaves row 0 alone.
      select_attribute(screen, 0);
      set_cursor(screen, 2, 0, false);
      put_char(screen, static_cast<std::uint8_t>(code >> 8));
      screen_refresh(screen, REFRESH_FIELD);
    }
  }
  probe_close(screen);
  return 0;
}
