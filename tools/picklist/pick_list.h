// picklist: shows lines in a framed browse window and prints the line chosen, the lines
// marked, or (column-edit mode) the whole table as edited.
#pragma once

#include <string>
#include <vector>

namespace picklist {

constexpr const char* USAGE_TEXT = "usage: picklist [-m] [-0] [-t title] [-c widths] [file]\n";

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

// The whole program; the exit status.
int run_picklist(int argc, char** argv);

}  // namespace picklist
