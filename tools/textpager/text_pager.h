// textpager: shows text files full screen in a framed browse window whose top border names
// the file and offers PREV, NEXT and EXIT.
#pragma once

#include <cstdint>
#include <string>

#include "components/browse_window.h"

namespace textpager {

constexpr const char* USAGE_TEXT = "\nusage: textpager filename [filename ... ]\n";
constexpr const char* HELP_TEXT =
    "textpager - show text files full screen in a framed browse window\n"
    "usage: textpager filename [filename ... ]\n"
    "       textpager -e cp437|utf-8 filename [filename ... ]\n"
    "Shows the files (or standard input, when it is a pipe or a file) one after the other;\n"
    "wildcard patterns are expanded. Keys: arrows, PgUp/PgDn, Home/End scroll; N next\n"
    "file, P previous file, E or q end; Esc the next file; / and ? search forward and\n"
    "backward, F3 searches again.\n"
    "  -e ENCODING show the files as cp437 or utf-8 (default: UTF-8 files as UTF-8 in a\n"
    "              UTF-8 locale, others as code page 437)\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man textpager\n";
constexpr const char* NO_MEMORY_TEXT = "\ntextpager: not enough memory\n";
constexpr const char* ENCODING_TEXT = "textpager: -e takes cp437 or utf-8\n";

// How the files are shown: by their content (UTF-8 when valid and the locale's encoding is
// UTF-8, else code page 437), or as -e forces.
enum class EncodingChoice { BY_CONTENT, CP437, UTF8 };
// The encoding named by -e (cp437, utf-8, in any case); false for another name.
bool parse_encoding(const char* name, EncodingChoice* choice);

// Screen columns of the three words in the top border of an 80-column screen; on other
// widths they keep their distance from the right-hand edge.
constexpr int PREV_FIRST = 58, PREV_LAST = 61;
constexpr int NEXT_FIRST = 64, NEXT_LAST = 67;
constexpr int EXIT_FIRST = 70, EXIT_LAST = 73;
constexpr int TITLE_NAME_PART = 59;  // "**** File: " and the name, cut or padded
constexpr int TITLE_COLUMNS = 80;
constexpr int WORD_LENGTH = 4;

// How far the words move on a screen of this many columns (0 on 80 columns).
int title_shift(int columns);

// The window's BD attribute text for a file; PREV and NEXT shown or replaced by spaces. The
// separator of its parts is one the name does not contain.
std::string compose_title(const char* name, bool show_prev, bool show_next,
                          int columns = TITLE_COLUMNS);

// Binds the pager's own keys in the screen's key table: j and k down and up, Space and f
// page down, b page up, g and G first and last.
void bind_pager_keys(vantrel::Screen* screen);

// Called for the events the window does not handle: 2 when the browse of the current file
// is to end, else 0.
std::uint16_t pager_key_hook(vantrel::Screen* screen, std::uint16_t event);

// The whole program; the exit status.
int run_textpager(int argc, char** argv);

}  // namespace textpager
