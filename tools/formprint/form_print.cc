#include "tools/formprint/form_print.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fieldvalue/value_preparation.h"
#include "panelfile/panel_loader.h"
#include "runtime/break_handling.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"
#include "runtime/startup/screen_startup.h"

namespace vantrel {

namespace {

constexpr std::size_t NAME_LENGTH = 75;
constexpr int LEVELS = 128;
constexpr char PREFIX[] = "    ";

int usage() {
  std::fputs("usage: formprint [-b] panelname\n", stderr);
  std::fputs("(-b: suppress field borders)\n", stderr);
  return 0;
}

// One ruler line: the digit of each column 0..last that digit() gives, or a blank.
std::string ruler_line(int last, char (*digit)(int column)) {
  std::string line;
  line.reserve(static_cast<std::size_t>(last) + 1);
  for (int c = 0; c <= last; ++c) line += digit(c);
  return line;
}
char hundreds(int c) {
  return c < 100 ? ' ' : static_cast<char>('0' + c / 100 % 10);
}
char tens(int c) {
  return static_cast<char>('0' + c % 100 / 10);
}
char units(int c) {
  return static_cast<char>('0' + c % 10);
}
char rule(int) {
  return '-';
}

void write(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

void mark_blank_fills(Panel& panel) {
  for (int i = 1; i < PANEL_FIELD_TABLE_SIZE && panel.fields[i] != nullptr; ++i) {
    if (panel.fields[i]->fill == ' ') panel.fields[i]->fill = '^';
  }
}

void print_column_ruler_top(const Screen* screen, std::FILE* out) {
  const int last = screen->virtual_last_column;
  write(out, PREFIX + ruler_line(last, hundreds) + "\n" + PREFIX + ruler_line(last, tens) + "\n" +
                 PREFIX + ruler_line(last, units) + "\n" + PREFIX + ruler_line(last, rule) + "\n");
}

void print_column_ruler_bottom(const Screen* screen, std::FILE* out) {
  const int last = screen->virtual_last_column;
  std::string text = PREFIX + ruler_line(last, rule) + "\n" + PREFIX;
  if (last >= 100) text += ruler_line(last, hundreds) + "\n" + PREFIX;
  text += ruler_line(last, tens) + "\n" + PREFIX + ruler_line(last, units) + "\n";
  write(out, text);
}

void print_level_pages(Screen* screen, Panel& panel, std::uint16_t border_flag, std::FILE* out) {
  std::vector<char> row(static_cast<std::size_t>(screen->virtual_last_column) + 2);
  std::string line;
  for (int level = 0; level < LEVELS; ++level) {
    bool any = false;
    for (int i = 1; !any && i < PANEL_FIELD_TABLE_SIZE && panel.fields[i] != nullptr; ++i)
      any = panel.fields[i]->level == level;
    if (!any) continue;

    clear_screen_count(screen);
    std::fprintf(out, "PANEL: %s    LEVEL: %-1d\n\n\n\n", panel.file_name, level);
    screen->lowest_level = screen->highest_level = static_cast<std::int16_t>(level);
    prepare_panel_values(screen, &panel, KEEP_CONTENTS,
                         PREPARE_ENTRY_FIELDS | PREPARE_OTHER_FIELDS);
    draw_panel_fields(screen, panel, DRAW_NO_SAVE | border_flag, 0);
    screen_refresh(screen, REFRESH_FIELDS);

    print_column_ruler_top(screen, out);
    for (int r = 0; r <= screen->virtual_last_row; ++r) {
      read_row_text(screen, row.data(), r, row.size());
      char label[16];
      std::snprintf(label, sizeof label, r < 100 ? " %02d|" : "%03d|", r);
      line = label;
      line += row.data();  // printed as a string: a NUL ends it early
      std::snprintf(label, sizeof label, r < 100 ? "| %02d\n" : "|%03d\n", r);
      line += label;
      write(out, line);
    }
    print_column_ruler_bottom(screen, out);
    std::fputs("\f\n", out);
  }
}

int print_panel_layout(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  if (argc < 2) return usage();
  const char* name = argv[1];
  std::uint16_t border_flag = 0;
  if (argv[1][0] == '-') {
    if (argv[1][1] != 'b' || argc < 3) return usage();
    border_flag = DRAW_BLANK_BORDER;
    name = argv[2];
  }

  static Panel panel;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%.*s.PNL", static_cast<int>(NAME_LENGTH),
                name);
  panel.field_count = PANEL_MAX_FIELDS;
  if (panel_load(panel, FULL_FORM, nullptr) != 0) {
    std::fputs("formprint: unable to read panel file\n", stderr);
    return 1;
  }

  // Nothing drawn reaches a terminal: the update mask is 0 before the screen opens.
  Screen* screen = nullptr;
  if (screen_create(&screen, nullptr) != 0) {
    std::puts(STARTUP_FAILURE_TEXT);
    return 1;
  }
  screen->display_update_mask = 0;
  if (screen_open(&screen, nullptr, 0) != 0) return 1;
  break_restore();  // Ctrl-Break and Ctrl+C stop a long printout

  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  mark_blank_fills(panel);
  print_level_pages(screen, panel, border_flag, stdout);

  break_disable();
  screen_close(&screen);
  return 0;
}

}  // namespace vantrel
