// The reference listing: every panel reference in the comment lines of the files named on
// the command line, one output line each (name as written, name in upper case, line number,
// file name).
#pragma once

namespace vantrel {

constexpr const char* REFLIST_USAGE = "\nusage: reflist [-s] filename [filename ... ]\n";

// The whole program; returns the exit status.
int reflist_main(int argc, char** argv);

}  // namespace vantrel
