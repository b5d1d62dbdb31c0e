// formfill: shows a panel in the terminal as a form, lets the user fill in the ENTRY fields
// of one level and prints their values once the terminal is given back.
#pragma once

#include <string>
#include <vector>

#include "panelfile/panel.h"
#include "tools/common/standard_options.h"

namespace formfill {

constexpr const char* USAGE_TEXT = "usage: formfill [-l level] [--json] panelname\n";
constexpr const char* HELP_TEXT =
    "formfill - fill in a panel as a form in the terminal and print the values\n"
    "usage: formfill [-l level] [--json] panelname\n"
    "Shows the panel in the terminal as a form. When the form is finished (F3, or Enter\n"
    "on the last field), prints one line per entry field: its number, a tab, its value.\n"
    "  -l level    enter the fields of this level (default: the lowest level that has\n"
    "              entry fields); the fields of levels 0 to it are shown\n"
    "  --json      print the values as a JSON array instead\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n"
    "  --          end of the options: a panel name may begin with -\n"
    "Keys: Enter, Tab, Down next field; Shift-Tab, Up previous; Ctrl-Home, Ctrl-End first,\n"
    "last; F1 help; F3 finish; Esc, F12 or the right mouse button cancel.\n"
    "Exit status: 0 finished, 1 cancelled, 2 bad arguments, panel not readable or no\n"
    "terminal.\n"
    "See man formfill\n";
constexpr const char* NO_MEMORY_TEXT = "formfill: not enough memory\n";
constexpr const char* LOAD_FAILURE_TEXT = "unable to read panel file";  // after "formfill: NAME: "

// Exit statuses.
constexpr int STATUS_FINISHED = 0;
constexpr int STATUS_CANCELLED = 1;
constexpr int STATUS_FAILED = 2;  // bad command line, panel not loadable, no run time

constexpr int NO_LEVEL = -1;
constexpr int HIGHEST_LEVEL = 127;  // levels from 128 up mark pop-ups drawn over saved cells

struct Arguments {
  enum Action { RUN, HELP, VERSION, BAD } action = BAD;
  int level = NO_LEVEL;
  bool json = false;
  std::string panel_name;
  std::string error;  // what is wrong with a BAD command line
};

Arguments parse_arguments(int argc, const char* const* argv);

// The level the form enters: the given one, else the lowest level that has an ENTRY field
// (NO_LEVEL when there is none).
int entry_level(const vantrel::Panel& panel, int requested);

// The numbers of the ENTRY fields of the level that field entry can work on, in table order.
std::vector<int> entry_fields(const vantrel::Panel& panel, int level);

// Where the command line asks for --help (or -h) or --version: before anything wrong on it
// and before "--".
vantrel::StandardOption standard_option(int argc, char** argv);

// The program past those answers; the exit status.
int run_formfill(int argc, char** argv);

}  // namespace formfill
