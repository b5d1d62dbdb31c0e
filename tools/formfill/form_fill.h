// formfill: shows a panel in the terminal as a form, lets the user fill in the ENTRY fields
// of one level and prints their values once the terminal is given back.
#pragma once

#include <string>
#include <vector>

#include "panelfile/panel.h"

namespace formfill {

constexpr const char* USAGE_TEXT = "usage: formfill [-l level] [--json] panelname\n";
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

int run_formfill(int argc, char** argv);

}  // namespace formfill
