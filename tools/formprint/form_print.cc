#include "tools/formprint/form_print.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fieldvalue/value_preparation.h"
#include "panelfile/panel_loader.h"
#include "platform/video.h"
#include "runtime/break_handling.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_picture.h"
#include "startup/screen_startup.h"

namespace vantrel {

namespace {

constexpr int LEVELS = 128;
constexpr char PREFIX[] = "    ";

int usage() {
  std::fputs(FORMPRINT_USAGE, stderr);
  return 0;
}

// True when the last extension of the name's last component is .pnl, in any case.
bool has_panel_extension(const char* name) {
  const char* base = name;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  const char* dot = std::strrchr(base, '.');
  if (dot == nullptr || dot == base) return false;
  return (dot[1] | 0x20) == 'p' && (dot[2] | 0x20) == 'n' && (dot[3] | 0x20) == 'l' &&
         dot[4] == '\0';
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

// A row number as "%02d" formats it (rows are never negative).
void append_number(std::string& text, int n) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (length < 2) digits[length++] = '0';
  while (length > 0) text += digits[--length];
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

namespace {

// The two rulers of a screen width, built once: every page of a run has the same.
struct Rulers {
  int last_column = -1;
  std::string top, bottom;
};

const Rulers& rulers_for(int last) {
  static Rulers rulers;
  if (rulers.last_column != last) {
    rulers.last_column = last;
    rulers.top = PREFIX + ruler_line(last, hundreds) + "\n" + PREFIX + ruler_line(last, tens) +
                 "\n" + PREFIX + ruler_line(last, units) + "\n" + PREFIX + ruler_line(last, rule) +
                 "\n";
    rulers.bottom = PREFIX + ruler_line(last, rule) + "\n" + PREFIX;
    if (last >= 100) rulers.bottom += ruler_line(last, hundreds) + "\n" + PREFIX;
    rulers.bottom += ruler_line(last, tens) + "\n" + PREFIX + ruler_line(last, units) + "\n";
  }
  return rulers;
}

}  // namespace

void print_column_ruler_top(const Screen* screen, std::FILE* out) {
  write(out, rulers_for(screen->virtual_last_column).top);
}

void print_column_ruler_bottom(const Screen* screen, std::FILE* out) {
  write(out, rulers_for(screen->virtual_last_column).bottom);
}

namespace {

// Draws each level 0 to 127 that has fields, in order, and hands it to show(level). The
// fields of each level are kept in table order: walking these lists visits exactly the
// fields that a walk of the whole panel over the visible range L..L would, without passing
// over all the others for every level. Stops after a level once out has failed.
template <typename Show>
void for_each_drawn_level(Screen* screen, Panel& panel, std::uint16_t border_flag, std::FILE* out,
                          Show&& show) {
  std::vector<PanelField*> levels[LEVELS];
  for (int i = 1; i < PANEL_FIELD_TABLE_SIZE && panel.fields[i] != nullptr; ++i) {
    if (panel.fields[i]->level < LEVELS) levels[panel.fields[i]->level].push_back(panel.fields[i]);
  }
  bool cleared = false;
  for (int level = 0; level < LEVELS; ++level) {
    std::vector<PanelField*>& fields = levels[level];
    if (fields.empty()) continue;
    fields.push_back(nullptr);

    // The screen is cleared whole once; after that only what the last level drew over is
    // blanked: when nothing reaches a terminal, the marks of changed cells say what it was.
    if (cleared && screen->display_update_mask == 0) {
      clear_drawn_cells(screen);
    } else {
      clear_screen_count(screen);
      cleared = true;
    }
    show(level, [&] {
      screen->lowest_level = screen->highest_level = static_cast<std::int16_t>(level);
      prepare_field_list_values(screen, fields.data(), KEEP_CONTENTS,
                                PREPARE_ENTRY_FIELDS | PREPARE_OTHER_FIELDS);
      draw_field_list(screen, fields.data(), DRAW_NO_SAVE | border_flag, 0);
      screen_refresh(screen, REFRESH_FIELDS);
    });
    if (std::ferror(out)) return;  // the output is lost: no use drawing the other levels
  }
}

void write_to_file(void* context, const char* text, std::size_t length) {
  std::fwrite(text, 1, length, static_cast<std::FILE*>(context));
}

}  // namespace

void print_level_pages(Screen* screen, Panel& panel, std::uint16_t border_flag, std::FILE* out) {
  std::vector<char> row(static_cast<std::size_t>(screen->virtual_last_column) + 2);
  std::string page;
  for_each_drawn_level(screen, panel, border_flag, out, [&](int level, auto&& draw) {
    std::fprintf(out, "PANEL: %s    LEVEL: %-1d\n\n\n\n", panel.file_name, level);
    draw();
    print_column_ruler_top(screen, out);
    page.clear();
    for (int r = 0; r <= screen->virtual_last_row; ++r) {
      read_row_text(screen, row.data(), r, row.size());
      if (r < 100) page += ' ';
      append_number(page, r);
      page += '|';
      page += row.data();  // printed as a string: a NUL ends it early
      page += '|';
      if (r < 100) page += ' ';
      append_number(page, r);
      page += '\n';
    }
    write(out, page);
    print_column_ruler_bottom(screen, out);
    std::fputs("\f\n", out);
  });
}

void print_level_pictures(Screen* screen, Panel& panel, std::uint16_t border_flag, LevelOutput form,
                          std::FILE* out) {
  if (form == LevelOutput::HTML) write_picture_html_head(panel.file_name, write_to_file, out);
  std::string title;
  for_each_drawn_level(screen, panel, border_flag, out, [&](int level, auto&& draw) {
    draw();
    title = std::string(panel.file_name) + " level " + std::to_string(level);
    CellPicture picture = screen_picture(screen, title.c_str());
    picture.blink = video_display().blink;
    if (form == LevelOutput::SVG)
      write_picture_svg(picture, write_to_file, out);
    else
      write_picture_html_grid(picture, write_to_file, out);
  });
  if (form == LevelOutput::HTML) write_picture_html_end(write_to_file, out);
}

int print_panel_layout(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // --svg and --html may stand anywhere before the panel's name; they are taken out of the
  // argument list (in place) and the rest of the command line is read as it always was.
  LevelOutput form = LevelOutput::PAGE;
  int kept = 1;
  bool before_name = true;
  for (int i = 1; i < argc; ++i) {
    if (before_name && std::strcmp(argv[i], "--svg") == 0) {
      form = LevelOutput::SVG;
    } else if (before_name && std::strcmp(argv[i], "--html") == 0) {
      form = LevelOutput::HTML;
    } else {
      before_name = before_name && argv[i][0] == '-';
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (argc < 2) return usage();
  const char* name = argv[1];
  std::uint16_t border_flag = 0;
  if (argv[1][0] == '-') {
    if (argv[1][1] != 'b' || argc < 3) return usage();
    border_flag = DRAW_BLANK_BORDER;
    name = argv[2];
  }

  static Panel panel;
  // The whole name, never cut: a shortened name would open another panel. A name that
  // already ends in .pnl (the name tab completion gives) is used as it is.
  const int length = std::snprintf(panel.file_name, sizeof panel.file_name, "%s%s", name,
                                   has_panel_extension(name) ? "" : ".PNL");
  const bool fits = length >= 0 && static_cast<std::size_t>(length) < sizeof panel.file_name;
  panel.field_count = PANEL_MAX_FIELDS;
  const int loaded = fits ? panel_load(panel, FULL_FORM, nullptr) : LOAD_CANNOT_OPEN;
  if (loaded == LOAD_NO_MEMORY) {
    std::fputs(FORMPRINT_OUT_OF_MEMORY, stderr);
    return 1;
  }
  if (loaded != LOAD_OK) {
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
  if (form == LevelOutput::PAGE) {
    mark_blank_fills(panel);
    print_level_pages(screen, panel, border_flag, stdout);
  } else {
    print_level_pictures(screen, panel, border_flag, form, stdout);
  }

  break_disable();
  screen_close(&screen);
  return 0;
}

}  // namespace vantrel
