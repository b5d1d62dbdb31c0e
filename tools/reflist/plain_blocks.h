// The fast part of finding references: 64-byte blocks of text are taken whole while no
// line in them can hold a reference, only their line ends counted.
#pragma once

namespace vantrel {

struct PlainRun {
  const char* stop;        // without found: where the blocks taken end (fewer than 64 bytes on)
  const char* line_start;  // the start of the line after the last LF taken
  long lines;              // the LFs taken
  bool found;              // the line at line_start needs a line by line look
};

// Takes blocks from p, the start of a line, up to the first line that needs a look: one
// beginning with '|' or ';', or one that may be 255 characters or more before its LF (any
// line spanning three whole blocks without LF). Stops there (found) or when fewer than 64
// bytes remain. Uses the widest vector instructions the processor has.
PlainRun take_plain_lines(const char* p, const char* end);

// The block loops, for tests that run each: the best the processor has, AVX2, SSE2 with
// the processor's population count, plain SSE2, or none (every line looked at).
enum class BlockLoop { BEST, AVX2, SSE2_POPCNT, SSE2, NONE };

// Makes take_plain_lines use loop from now on; false when the processor cannot run it.
bool use_block_loop(BlockLoop loop);

}  // namespace vantrel
