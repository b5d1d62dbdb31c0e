// The lines picklist shows: read in the locale's encoding, shown in code page 437 with tabs
// expanded, and written back so that whatever the user did not change comes out byte for
// byte as it was read (characters the code page lacks included).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace picklist {

constexpr int TAB_STOP = 8;
constexpr char UNSHOWN = '?';  // shown for a character the code page has no code for

struct SourceLine {
  std::string bytes;   // as read, without its line end
  std::string ending;  // the CR of a CR LF line end, written out again after the line
  std::string shown;   // code page 437, one byte per screen position
  // For each shown position the offset in bytes where its character begins; a position
  // that continues a tab gives the offset after the tab. One more entry: bytes.size().
  std::vector<std::size_t> starts;
};

// A range of shown positions edited as one cell.
struct CellRange {
  int begin;
  int end;  // one past the last position
};

// Splits text into lines at the separator (LF, or NUL for NUL-separated input), keeping
// every other byte; a last line without a separator counts.
std::vector<std::string> split_lines(std::string_view text, char separator = '\n');

// Decodes a line in the locale's encoding (LC_CTYPE). With dos_ending, a CR at its end is
// a line end: kept apart in ending, not shown.
SourceLine decode_line(std::string bytes, bool dos_ending = false);

// Code page 437 text in the locale's encoding; a code it cannot express becomes UNSHOWN.
std::string encode_text(std::string_view shown);

// The line as edited: edited is the shown text after editing (possibly padded with blanks
// past the line's end); cells are the edited ranges in order. An unchanged cell and every
// position outside the cells give the bytes read; a changed cell gives its new text, less
// blanks past the end of both the line and the edited text.
std::string merge_edits(const SourceLine& line, std::string_view edited,
                        const std::vector<CellRange>& cells);

}  // namespace picklist
