// picklist: shows lines in a framed browse window and prints the line chosen, the lines
// marked, or (column-edit mode) the whole table as edited.
#pragma once

#include <string>
#include <vector>

#include "tools/common/standard_options.h"

namespace picklist {

constexpr const char* USAGE_TEXT = "usage: picklist [-m] [-0] [-t title] [-c widths] [file]\n";
constexpr const char* HELP_TEXT =
    "picklist - pick lines from a list in the terminal and print them\n"
    "usage: picklist [-m] [-0] [-t title] [-c widths] [file]\n"
    "Shows the lines of file, or of standard input, in a framed pick list; Enter (or the\n"
    "line's first capital letter) prints the line chosen, / searches, Esc cancels.\n"
    "  -m          marks: Space marks or unmarks a line, F2 all; Enter prints the marked\n"
    "              lines in list order\n"
    "  -0, --null  lines are separated by NUL bytes, in the input and the output\n"
    "  -t title    the title in the top border\n"
    "  -c widths   edit the columns of a table, e.g. -c 10,6,255 (each column's last\n"
    "              character is its separator; 255: to the end of the line); Tab moves\n"
    "              between columns, Enter edits a cell, F10 prints the table\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "  --          end of the options: a file name may begin with -\n"
    "Exit status: 0 chosen, 1 cancelled, 2 unreadable input, a wrong command line or no\n"
    "terminal.\n"
    "See man picklist\n";

constexpr const char* NO_MEMORY_TEXT = "picklist: not enough memory\n";

// Exit statuses.
constexpr int STATUS_CHOSEN = 0;
constexpr int STATUS_CANCELLED = 1;
constexpr int STATUS_BAD_INPUT = 2;

constexpr int MOST_LINES = 32766;   // the browse window counts its items in 16 bits
constexpr int WIDTH_TO_END = 255;   // a column width reaching to the line's end
constexpr int LONGEST_TABLE = 255;  // the browse window shows at most 255 characters a line

struct Options {
  bool help = false;
  bool version = false;
  bool marks = false;
  bool null = false;  // -0, --null: lines end with NUL, in and out
  std::string title;
  std::vector<int> widths;  // empty: no column editing
  std::string file;         // empty: standard input
};

// Reads the command line. Empty on success, else the reason (the usage text follows it).
std::string parse_options(int argc, char** argv, Options& options);

// Reads a list of comma-separated widths, each 1 to 254, or 255 for the last. false when
// the text is not such a list or the columns need more than LONGEST_TABLE characters.
bool parse_widths(const std::string& text, std::vector<int>& widths);

// Where the command line asks for --help (or -h) or --version: anywhere before "--", on a
// command line that is otherwise right.
vantrel::StandardOption standard_option(int argc, char** argv);

// The program past those answers; the exit status.
int run_picklist(int argc, char** argv);

}  // namespace picklist
