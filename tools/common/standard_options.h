// The options every tool answers before its own command line: --help and --version.
#pragma once

namespace vantrel {

enum class StandardOption { NONE, HELP, VERSION };

// The option the first argument asks for: --help, --version or neither. The tools that
// read -h and options anywhere on the line say where these stand themselves.
StandardOption first_standard_option(int argc, char** argv);

// Writes the answer on standard output: the help text (a one-line description, the usage,
// every option, "See man NAME") or one line naming the tool and the version.
void answer_standard_option(StandardOption option, const char* tool, const char* help);

// True when the first argument is --help or --version. Their answers need no locale: the
// screen tools set theirs up only when they are to run (loading it is most of a short
// run's start).
bool standard_option_asked(int argc, char** argv);

// "NAME (Vantrel for Linux) X.Y.Z", without a line end.
const char* version_line(const char* tool);

}  // namespace vantrel
