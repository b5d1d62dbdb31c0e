// paneltext: a panel file printed as panel text, or built from one.
//   paneltext panelname                  prints the panel as text on standard output
//   paneltext -b textfile [panelname]    builds the panel file from the text
#pragma once

#include "tools/common/standard_options.h"

namespace vantrel {

constexpr const char* PANELTEXT_HELP =
    "paneltext - print a panel as editable text, or build a panel file from such a text\n"
    "usage: paneltext panelname\n"
    "       paneltext -b textfile [panelname]\n"
    "Prints the panel as text on standard output; with -b builds the panel file from the\n"
    "text (a panel that exists is replaced safely and kept as its backup, .PNB).\n"
    "  -b textfile  build the panel file; its name is the text file's name without its\n"
    "               extension unless panelname is given\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n"
    "  --           end of the options: a name may begin with -\n"
    "The text form: man vantrel-panel.\n"
    "See man paneltext\n";
constexpr const char* PANELTEXT_OUT_OF_MEMORY = "paneltext: out of memory\n";

// Where the command line asks for --help (or -h) or --version: before anything wrong on it
// and before "--".
StandardOption paneltext_standard_option(int argc, char** argv);

// Exit status: 0 done, 1 a mistake in the text or a failed write, 2 a wrong command line or
// an input that cannot be read (no such panel, a panel the loader refuses, an unreadable
// text file).
int paneltext_main(int argc, char** argv);

}  // namespace vantrel
