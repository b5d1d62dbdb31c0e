// The fast part of finding references: whole 64-byte blocks of text in which nothing can be
// a reference only have their line ends counted.
#pragma once

#include <cstddef>

namespace vantrel {

constexpr std::size_t PLAIN_BLOCK_SIZE = 64;

struct PlainRun {
  const char* stop;        // the first block not taken (or where fewer than 64 bytes remain)
  const char* line_start;  // the start of the line the last LF taken ends before
  long lines;              // the LFs taken
};

// Takes the blocks from p while each is plain: every line ending in it is shorter than a
// piece (255 characters before its LF) and none of those lines, nor a line beginning in
// it, begins with '|' or ';'. A block without LF is always taken: its line is judged at
// its end. line_start is the start of the line p is in, at or before p. Uses the widest
// vector instructions the processor has.
PlainRun take_plain_blocks(const char* p, const char* end, const char* line_start);

}  // namespace vantrel
