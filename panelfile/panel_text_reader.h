// The panel text form, and building a panel file from it.
//
// A panel text is UTF-8, one statement a line; blank lines and lines whose first word
// starts with '#' are ignored. Words are separated by blanks. Numbers are decimal or 0x hex.
// Quoted texts ("...") hold code page 437 bytes: each character stands for its code page 437
// code, and the escapes \" \\ \n \t \r and \xHH give any byte.
//
// Panel statements (anywhere in the text):
//   name NAME | name "NAME"      header panel name, at most 8 bytes, blank-padded; without it
//                                the name the caller gives (from the file name)
//   title TEXT | title "TEXT"    the title, at most 31 bytes (unquoted: the rest of the line)
//   header WORD0 WORD2           header words 0 and 2 (default 0 0)
//   count N, total N, entry_total N
//                                header values when they are not those of the fields
//                                (field count, total data size, data size of ENTRY fields)
//   raw header OFFSET HEX        header bytes 10-23 (otherwise blanks)
//   raw title OFFSET HEX         title byte 0 whole (its low five bits must be the title's
//                                length) and the bytes after the title (otherwise zeros)
//   raw trailing OFFSET HEX      bytes after the panel's last record, OFFSET counted from there
// Field statements (after `field`, until the next one):
//   field COLUMN ROW WIDTH HEIGHT
//   fill C | fill N              fill character (default blank)
//   level N
//   flags NAME...                ENTRY REQUIRED MASK BORDER SHOW_VALUE ...; TEXT_STORED and
//                                HAS_XA follow from data and xa statements
//   highlight TYPE MODIFIER      types ENTRY CHECK      size ELEMENT OCCURRENCES
//   marker N                     size-valid marker (default 0x4C56, "VL")
//   mask N    sequence N         extension B0 ... B7
//   data "TEXT"                  stored data; a shorter text is padded with the fill character
//   xa ITEM "TEXT"               an XA item; groups are written in the order given, the last
//                                one tagged as last
//   continuations N              the last xa group's continuation count, when it holds more
//                                records than its text needs
//   raw field OFFSET HEX         field record bytes 20-23 (otherwise zeros)
//   raw data OFFSET HEX          bytes of the last data record after the data (OFFSET from the
//                                start of the data)
//   raw xa OFFSET HEX            bytes of the last xa group that readers skip: byte 3 and the
//                                bytes after the zero that ends the text (OFFSET from its head)
// HEX is 1 to 32 bytes as pairs of hex digits. Raw statements keep the bytes a loader ignores,
// so that a printed panel builds back to the same file byte for byte.
#pragma once

#include <cstddef>

#include "panelfile/panel_text_buffer.h"

namespace vantrel {

// Results of panel_text_read.
constexpr int PANEL_TEXT_OK = 0;
constexpr int PANEL_TEXT_BAD = 1;        // a mistake in the text, described in the error
constexpr int PANEL_TEXT_NO_MEMORY = 2;  // out of memory

constexpr std::size_t PANEL_TEXT_MESSAGE_SIZE = 160;

struct PanelTextError {
  int line = 0;                                // 1-based; 0 when no line is to blame
  char message[PANEL_TEXT_MESSAGE_SIZE] = {};  // what is wrong, without the line number
};

// What a text said beyond its bytes.
struct PanelTextSummary {
  bool named = false;  // the text has a name statement
  int fields = 0;      // field statements
};

// Builds the panel file bytes of the text into `out` (emptied first). default_name is the
// header name (NUL-terminated, at most 8 bytes used) when the text has no name statement.
int panel_text_read(const char* text, std::size_t length, const char* default_name, TextBuffer& out,
                    PanelTextError& error, PanelTextSummary* summary = nullptr);

}  // namespace vantrel
