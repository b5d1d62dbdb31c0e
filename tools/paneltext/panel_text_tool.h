// paneltext: a panel file printed as panel text, or built from one.
//   paneltext panelname                  prints the panel as text on standard output
//   paneltext -b textfile [panelname]    builds the panel file from the text
#pragma once

namespace vantrel {

// Exit status: 0 done, 1 a mistake in the text or a failed write, 2 a wrong command line or
// an input that cannot be read (no such panel, a panel the loader refuses, an unreadable
// text file).
int paneltext_main(int argc, char** argv);

}  // namespace vantrel
