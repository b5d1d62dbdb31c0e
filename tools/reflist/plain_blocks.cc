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

// A line of 255 characters or more before its LF holds at least three whole blocks
// without LF, wherever the blocks begin.
constexpr std::uint64_t LONG_LINE_BLOCKS = (PIECE - 63) / 64;

// The state carried from block to block.
struct BlockState {
  const char* start;           // where the run began, at a line start
  std::uint64_t starts_block;  // 1 when the last block ended with a LF (or is the first)
  std::uint64_t blocks_without_lf;
  long lines;
};

// The start of the line p is in: after the last LF before p, or the start of the run.
const char* start_of_line(const BlockState& state, const char* p) {
  const char* q = p;
  while (q > state.start && q[-1] != '\n') --q;
  return q;
}

// Takes one block given the masks of its LFs and of its '|' and ';' bytes, and no_lf (1
// when the block has no LF); false when a line in it needs a look, with run set to stop
// there. Without a branch but for that answer.
__attribute__((always_inline)) inline bool take_block(const char* p, std::uint64_t lf,
                                                      std::uint64_t no_lf, std::uint64_t comment,
                                                      BlockState& state, PlainRun& run) {
  const std::uint64_t comment_starts = ((lf << 1) | state.starts_block) & comment;
  state.blocks_without_lf = (state.blocks_without_lf + 1) & (0 - no_lf);  // 0 after a LF
  const std::uint64_t long_line = state.blocks_without_lf >= LONG_LINE_BLOCKS ? 1 : 0;
  if ((comment_starts | long_line) != 0) [[unlikely]] {
    if (comment_starts != 0) {
      // The first comment line beginning here; the lines before it are short.
      const int k = __builtin_ctzll(comment_starts);
      run = {p, p + k, state.lines + __builtin_popcountll(lf & ((1ull << k) - 1)), true};
    } else {
      run = {p, start_of_line(state, p), state.lines, true};
    }
    return false;
  }
  state.lines += __builtin_popcountll(lf);
  state.starts_block = lf >> 63;
  return true;
}

std::uint64_t mask16(__m128i m) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(m));
}

// SSE2, which every x86-64 processor has: four 16-byte pieces a block.
__attribute__((always_inline)) inline PlainRun sse2_blocks(const char* p, const char* end) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i bar = _mm_set1_epi8('|');
  const __m128i semicolon = _mm_set1_epi8(';');
  BlockState state{p, 1, 0, 0};
  PlainRun run;
  for (; end - p >= 64; p += 64) {
    std::uint64_t lf = 0, comment = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      lf |= mask16(_mm_cmpeq_epi8(chunk, newline)) << (16 * k);
      comment |= mask16(_mm_or_si128(_mm_cmpeq_epi8(chunk, bar), _mm_cmpeq_epi8(chunk, semicolon)))
                 << (16 * k);
    }
    if (!take_block(p, lf, lf == 0 ? 1 : 0, comment, state, run)) return run;
  }
  return {p, start_of_line(state, p), state.lines, false};
}

PlainRun blocks_sse2(const char* p, const char* end) {
  return sse2_blocks(p, end);
}

// The same with the processor's population count instead of a library call.
__attribute__((target("popcnt"))) PlainRun blocks_sse2_popcnt(const char* p, const char* end) {
  return sse2_blocks(p, end);
}

__attribute__((target("avx2,popcnt,bmi"))) std::uint64_t mask32(__m256i m) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}

struct Masks {
  std::uint64_t lf;
  std::uint64_t comment;
};

// The LF and comment masks of the 64-byte block at p.
__attribute__((target("avx2,popcnt,bmi"), always_inline)) inline Masks avx2_masks(const char* p) {
  const __m256i newline = _mm256_set1_epi8('\n');
  const __m256i bar = _mm256_set1_epi8('|');
  const __m256i semicolon = _mm256_set1_epi8(';');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return {
      mask32(_mm256_cmpeq_epi8(low, newline)) | mask32(_mm256_cmpeq_epi8(high, newline)) << 32,
      mask32(_mm256_or_si256(_mm256_cmpeq_epi8(low, bar), _mm256_cmpeq_epi8(low, semicolon))) |
          mask32(_mm256_or_si256(_mm256_cmpeq_epi8(high, bar), _mm256_cmpeq_epi8(high, semicolon)))
              << 32};
}

// AVX2: two 32-byte pieces a block, two blocks at a time. Two blocks that both hold a LF
// and no '|' or ';' byte are taken by one test (the usual case); others block by block.
__attribute__((target("avx2,popcnt,bmi"))) PlainRun blocks_avx2(const char* p, const char* end) {
  BlockState state{p, 1, 0, 0};
  PlainRun run;
  for (; end - p >= 128; p += 128) {
    const Masks first = avx2_masks(p);
    const Masks second = avx2_masks(p + 64);
    if ((first.comment | second.comment) == 0 && first.lf != 0 && second.lf != 0) [[likely]] {
      state.lines += __builtin_popcountll(first.lf) + __builtin_popcountll(second.lf);
      state.starts_block = second.lf >> 63;
      state.blocks_without_lf = 0;
      continue;
    }
    // TZCNT gives 64 for no LF: no branch on it.
    if (!take_block(p, first.lf, _tzcnt_u64(first.lf) >> 6, first.comment, state, run)) return run;
    if (!take_block(p + 64, second.lf, _tzcnt_u64(second.lf) >> 6, second.comment, state, run))
      return run;
  }
  if (end - p >= 64) {
    const Masks last = avx2_masks(p);
    if (!take_block(p, last.lf, _tzcnt_u64(last.lf) >> 6, last.comment, state, run)) return run;
    p += 64;
  }
  return {p, start_of_line(state, p), state.lines, false};
}

bool avx2_usable() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
}

#endif

// No block loop: every line is looked at.
PlainRun no_blocks(const char* p, const char*) {
  return {p, p, 0, false};
}

using BlockTaker = PlainRun (*)(const char*, const char*);

BlockTaker choose_blocks() {
#if VANTREL_X86_BLOCKS
  __builtin_cpu_init();
  if (avx2_usable()) return blocks_avx2;
  if (__builtin_cpu_supports("popcnt")) return blocks_sse2_popcnt;
  return blocks_sse2;
#else
  return no_blocks;
#endif
}

BlockTaker& taker() {
  static BlockTaker chosen = choose_blocks();
  return chosen;
}

}  // namespace

PlainRun take_plain_lines(const char* p, const char* end) {
  return taker()(p, end);
}

bool use_block_loop(BlockLoop loop) {
  BlockTaker wanted = nullptr;
  switch (loop) {
    case BlockLoop::BEST:
      wanted = choose_blocks();
      break;
    case BlockLoop::NONE:
      wanted = no_blocks;
      break;
#if VANTREL_X86_BLOCKS
    case BlockLoop::AVX2:
      if (avx2_usable()) wanted = blocks_avx2;
      break;
    case BlockLoop::SSE2_POPCNT:
      if (__builtin_cpu_supports("popcnt")) wanted = blocks_sse2_popcnt;
      break;
    case BlockLoop::SSE2:
      wanted = blocks_sse2;
      break;
#else
    default:
      break;
#endif
  }
  if (wanted == nullptr) return false;
  taker() = wanted;
  return true;
}

}  // namespace vantrel
