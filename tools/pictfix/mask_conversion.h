// The entry mask conversion: a field's old-style mask (MASK flag, mask_bits and the literal
// characters in its data) becomes an entry picture, XA item 7.
#pragma once

#include "panelfile/panel.h"

namespace vantrel {

constexpr const char* PICTFIX_USAGE = "\nusage: pictfix filename [filename ... ]\n";
constexpr const char* PICTFIX_HELP =
    "pictfix - turn the old-style entry masks of panel files into entry pictures\n"
    "usage: pictfix filename [filename ... ]\n"
    "Rewrites the panels that have mask fields, keeping each old file as its backup (.PNB);\n"
    "reports one line per file on standard error.\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man pictfix\n";

// Converts the mask fields of one loaded panel. Returns the number of fields converted, or
// -1 out of memory (what was changed stays attached to the panel for panel_free).
int convert_masks(Panel& panel);

// The whole program; returns the exit status.
int pictfix_main(int argc, char** argv);

}  // namespace vantrel
