// The reference listing: every panel reference in the comment lines of the files named on
// the command line, one output line each (name as written, name in upper case, line number,
// file name).
#pragma once

namespace vantrel {

constexpr const char* REFLIST_USAGE = "\nusage: reflist [-s] filename [filename ... ]\n";
constexpr const char* REFLIST_HELP =
    "reflist - list the panel references in the comment lines of text files\n"
    "usage: reflist [-s] filename [filename ... ]\n"
    "A reference is >>>>NAME in a line that starts with | or ;. Prints the name as written\n"
    "and in capitals, the line number and the file name.\n"
    "  -s          count --->NAME references too\n"
    "  -j N        read N files at a time (default: one per processor); the output is as\n"
    "              with -j 1\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man reflist\n";

// The whole program; returns the exit status.
int reflist_main(int argc, char** argv);

}  // namespace vantrel
