// The reference listing: every panel reference in the comment lines of the files named on
// the command line, one output line each (name as written, name in upper case, line number,
// file name).
#pragma once

#include <cstddef>
#include <cstdio>

namespace vantrel {

constexpr const char* REFLIST_USAGE = "\nusage: reflist [-s] filename [filename ... ]\n";

// Writes one listing line for the reference.
void print_reference(std::FILE* out, const char* name, std::size_t length, long line,
                     const char* file_name);

// The whole program; returns the exit status.
int reflist_main(int argc, char** argv);

}  // namespace vantrel
