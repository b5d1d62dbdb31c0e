// formprint: draws the fields of each level of a panel into a screen that is never shown
// and prints the rows, framed by column rulers and row numbers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "panelfile/panel.h"
#include "runtime/screen_record.h"

namespace vantrel {

constexpr const char* FORMPRINT_OUT_OF_MEMORY = "formprint: not enough memory\n";

constexpr const char* FORMPRINT_USAGE =
    "usage: formprint [-b] panelname\n(-b: suppress field borders)\n";
constexpr const char* FORMPRINT_HELP =
    "formprint - print the layout of a panel as plain text, one page per level\n"
    "usage: formprint [-b] panelname\n"
    "Reads panelname.PNL (a name ending in .pnl, in any case, is used as it is) and prints\n"
    "each level that has fields, framed by column rulers and row numbers.\n"
    "  -b          draw the field borders as blanks\n"
    "  --svg       write each level as an SVG picture in the PC colours\n"
    "  --html      write one HTML page showing each level in the PC colours\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man formprint\n";

// The whole program: command line, load, start-up, pages, shutdown. The exit status.
int print_panel_layout(int argc, char** argv);

// Gives blank fill characters the fill '^', so that entry fields show their extent.
void mark_blank_fills(Panel& panel);

// Prints one page for each level 0 to 127 that has fields. border_flag is 0, or
// DRAW_BLANK_BORDER to draw the borders as blanks. Stops after a page once out has failed.
void print_level_pages(Screen* screen, Panel& panel, std::uint16_t border_flag, std::FILE* out);

// What is written for each level: the text page, or a picture.
enum class LevelOutput { PAGE, SVG, HTML };

// As print_level_pages, each level drawn as it is shown (entry fields in their own fill
// characters) and written as a picture: one SVG document per level, or one HTML page
// holding a grid per level.
void print_level_pictures(Screen* screen, Panel& panel, std::uint16_t border_flag, LevelOutput form,
                          std::FILE* out);

// The rulers over and under the rows of a page, for columns 0 to the last column.
void print_column_ruler_top(const Screen* screen, std::FILE* out);
void print_column_ruler_bottom(const Screen* screen, std::FILE* out);

}  // namespace vantrel
