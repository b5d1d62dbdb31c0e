#include "tools/reflist/plain_blocks.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VANTREL_X86_BLOCKS 1
#endif

namespace vantrel {
namespace {

constexpr long PIECE = 255;

#if VANTREL_X86_BLOCKS

// The state carried from block to block: where the current line starts, whether that is
// the start of the next block, the lines counted.
struct BlockState {
  const char* line_start;
  std::uint64_t starts_block;  // 1 when the last block ended with a LF
  long lines;
};

// Takes one block given the masks of its LFs and of its '|' and ';' bytes; false when the
// block needs a line by line look. Branch-free but for that answer: a block without LF
// counts nothing and keeps the line start (a long line is looked at where it ends).
__attribute__((always_inline)) inline bool take_block(const char* p, std::uint64_t lf,
                                                      std::uint64_t comment, BlockState& state) {
  // The length of the line ending at the first LF; 0 when no line ends here.
  const long first_length =
      lf != 0 ? p + __builtin_ctzll(lf | 1ull << 63) - state.line_start : 0;
  const bool comment_start = (((lf << 1) | state.starts_block) & comment) != 0;
  if (comment_start || first_length >= PIECE) return false;
  state.lines += __builtin_popcountll(lf);
  const char* next_start = p + (64 - __builtin_clzll(lf | 1));
  state.line_start = lf != 0 ? next_start : state.line_start;
  state.starts_block = lf >> 63;
  return true;
}

// The state at p, or false when the line p is in began with '|' or ';' before p: that
// line's end needs a line by line look.
__attribute__((always_inline)) inline bool start_state(const char* p, const char* line_start,
                                                       BlockState& state) {
  state = {line_start, line_start == p ? 1u : 0u, 0};
  return line_start == p || (*line_start != '|' && *line_start != ';');
}

std::uint64_t mask16(__m128i m) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(m));
}

// SSE2, which every x86-64 processor has: four 16-byte pieces a block.
__attribute__((always_inline)) inline PlainRun sse2_blocks(const char* p, const char* end,
                                                           const char* line_start) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i bar = _mm_set1_epi8('|');
  const __m128i semicolon = _mm_set1_epi8(';');
  BlockState state;
  if (!start_state(p, line_start, state)) return {p, line_start, 0};
  for (; end - p >= 64; p += 64) {
    std::uint64_t lf = 0, comment = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      lf |= mask16(_mm_cmpeq_epi8(chunk, newline)) << (16 * k);
      comment |= mask16(_mm_or_si128(_mm_cmpeq_epi8(chunk, bar), _mm_cmpeq_epi8(chunk, semicolon)))
                 << (16 * k);
    }
    if (!take_block(p, lf, comment, state)) break;
  }
  return {p, state.line_start, state.lines};
}

PlainRun blocks_sse2(const char* p, const char* end, const char* line_start) {
  return sse2_blocks(p, end, line_start);
}

// The same with the processor's population count instead of a library call.
__attribute__((target("popcnt"))) PlainRun blocks_sse2_popcnt(const char* p, const char* end,
                                                              const char* line_start) {
  return sse2_blocks(p, end, line_start);
}

__attribute__((target("avx2,popcnt"))) std::uint64_t mask32(__m256i m) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

// AVX2: two 32-byte pieces a block.
__attribute__((target("avx2,popcnt"))) PlainRun blocks_avx2(const char* p, const char* end,
                                                            const char* line_start) {
  const __m256i newline = _mm256_set1_epi8('\n');
  const __m256i bar = _mm256_set1_epi8('|');
  const __m256i semicolon = _mm256_set1_epi8(';');
  BlockState state;
  if (!start_state(p, line_start, state)) return {p, line_start, 0};
  for (; end - p >= 64; p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const std::uint64_t lf =
        mask32(_mm256_cmpeq_epi8(low, newline)) | mask32(_mm256_cmpeq_epi8(high, newline)) << 32;
    const std::uint64_t comment =
        mask32(_mm256_or_si256(_mm256_cmpeq_epi8(low, bar), _mm256_cmpeq_epi8(low, semicolon))) |
        mask32(_mm256_or_si256(_mm256_cmpeq_epi8(high, bar), _mm256_cmpeq_epi8(high, semicolon)))
            << 32;
    if (!take_block(p, lf, comment, state)) break;
  }
  return {p, state.line_start, state.lines};
}

using BlockTaker = PlainRun (*)(const char*, const char*, const char*);

BlockTaker choose_blocks() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return blocks_avx2;
  if (__builtin_cpu_supports("popcnt")) return blocks_sse2_popcnt;
  return blocks_sse2;
}

#endif

}  // namespace

PlainRun take_plain_blocks(const char* p, const char* end, const char* line_start) {
#if VANTREL_X86_BLOCKS
  static const BlockTaker taker = choose_blocks();
  return taker(p, end, line_start);
#else
  // Elsewhere every block is looked at line by line.
  (void)end;
  return {p, line_start, 0};
#endif
}

}  // namespace vantrel
