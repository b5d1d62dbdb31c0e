// The highlight pair conversion: a table of (old type, old modifier) -> new type read from a
// control file, applied to the fields of a panel and to the pairs of their BD attributes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "panelfile/panel.h"

namespace vantrel {

constexpr const char* HIREMAP_USAGE = "\nusage: hiremap filename [filename ... ] < controlfile\n";
constexpr const char* HIREMAP_HELP =
    "hiremap - replace highlight type and modifier pairs of panel files by plain types\n"
    "usage: hiremap filename [filename ... ] < controlfile\n"
    "Reads the translation table (lines \"type modifier newtype\", as hisurvey prints it)\n"
    "on standard input and rewrites the panels that change, keeping each old file as its\n"
    "backup (.PNB); reports one line per file on standard error.\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man hiremap\n";

constexpr int CONVERSION_TABLE_SIZE = 256;

struct ConversionEntry {
  std::int16_t old_type;
  std::int16_t old_modifier;
  std::int16_t new_type;
};

struct ConversionTable {
  ConversionEntry entries[CONVERSION_TABLE_SIZE];
  int used;
};

// Reads one control line into the next entry: lines beginning with '/' are comments; any
// other line is read as "%d %d %d", values that cannot be read staying 0. Lines beyond the
// table's size are ignored.
void add_control_line(ConversionTable& table, const char* line);

// Reads every line of the control file, whatever its length.
void read_control_file(std::FILE* input, ConversionTable& table);

// Converts the pairs of one loaded panel. Returns the number of conversions, or -1 when a
// BD attribute could not be split or rebuilt for lack of memory.
int convert_modifiers(Panel& panel, const ConversionTable& table);

// The whole program; returns the exit status.
int hiremap_main(int argc, char** argv);

}  // namespace vantrel
