// The options every tool answers before its own command line: --help and --version.
#pragma once

namespace vantrel {

// When the first argument is --help (the help text on standard output: a one-line
// description, the usage, every option, "See man NAME") or --version (one line naming the
// tool and the version), writes the answer and returns 0; otherwise returns -1 and the
// tool reads its command line as usual.
int answer_standard_option(const char* tool, const char* help, int argc, char** argv);

// True when the first argument is --help or --version. Their answers need no locale: the
// screen tools set theirs up only when they are to run (loading it is most of a short
// run's start).
bool standard_option_asked(int argc, char** argv);

// "NAME (Vantrel for Linux) X.Y.Z", without a line end.
const char* version_line(const char* tool);

}  // namespace vantrel
