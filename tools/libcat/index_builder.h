// Building the index of a multiple file: the panels are walked record by record, without
// loading them, and each gets one index entry (panel name, starting record number).
#pragma once

#include <cstdio>

namespace vantrel {

constexpr const char* LIBCAT_USAGE = "usage: libcat [-v] multiplefile indexfile\n";
constexpr const char* LIBCAT_HELP =
    "libcat - build the index file of a multiple file\n"
    "usage: libcat [-v] multiplefile indexfile\n"
    "Walks the panels joined in multiplefile and writes one index entry per panel: its name\n"
    "and the record it starts at.\n"
    "  -v          list each panel's name and record number on standard error\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man libcat\n";

// Walks the multiple file and writes its index file. Results go to out (the read, write and
// size errors) and err (the creation error and, with verbose, one line per panel). Returns
// the exit status: 0 done, 1 after an error message.
int build_library_index(const char* multiple_file, const char* index_file, bool verbose,
                        std::FILE* out, std::FILE* err);

// The whole program; returns the exit status.
int libcat_main(int argc, char** argv);

}  // namespace vantrel
