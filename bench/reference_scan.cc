// The reference scanner over text already in memory, in 64 KiB blocks as reflist reads
// them: its throughput without the cost of reading the file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tools/reflist/plain_blocks.h"
#include "tools/reflist/reference_scanner.h"

namespace {

// About 16 MiB of source-like lines: one in a hundred a comment line, a third of those
// with a reference, one in five hundred longer than a piece. Made once.
std::string make_corpus() {
  std::string text;
  std::uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<unsigned>(state);
  };
  static const char* const words[] = {"open", "close", "read", "customer", "order", "if",
                                      "end",  "call",  "=",    "+",        "(",     ")"};
  while (text.size() < (16u << 20)) {
    const unsigned r = next() % 1000;
    if (r < 10) {
      text += r & 1 ? "| see " : "; see ";
      if (r < 4) text += ">>>>PANEL" + std::to_string(next() % 5000);
      text += " for the details";
    } else {
      text.append(next() % 4 * 2, ' ');
      const unsigned n = r >= 998 ? 60 + next() % 40 : 2 + next() % 9;
      for (unsigned i = 0; i < n; ++i) (text += words[next() % 12]) += ' ';
    }
    text += '\n';
  }
  return text;
}

const std::string& corpus() {
  static const std::string text = make_corpus();
  return text;
}

void BM_ScanReferences(benchmark::State& state) {
  const std::string& text = corpus();
  constexpr std::size_t BLOCK = 1 << 16;
  std::string buffer(BLOCK, '\0');
  long references = 0;
  for (auto _ : state) {
    vantrel::ReferenceScanner scanner(state.range(0) != 0);
    std::size_t offset = 0;
    vantrel::scan_references(
        scanner, buffer.data(), BLOCK,
        [&](char* destination, std::size_t room) {
          const std::size_t take = std::min(room, text.size() - offset);
          std::memcpy(destination, text.data() + offset, take);
          offset += take;
          return take;
        },
        [&](const char*, std::size_t, long) { ++references; });
    benchmark::DoNotOptimize(scanner.line());
  }
  benchmark::DoNotOptimize(references);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ScanReferences)->Arg(0)->Arg(1)->ArgName("secondary");

// The scan alone over one 64 KiB block that stays in the cache, as a block just read is.
void BM_ScanCachedBlock(benchmark::State& state) {
  const std::string text = corpus().substr(0, 1 << 16);
  long references = 0;
  for (auto _ : state) {
    vantrel::ReferenceScanner scanner(false);
    scanner.scan(text.data(), text.size(), true,
                 [&](const char*, std::size_t, long) { ++references; });
    benchmark::DoNotOptimize(scanner.line());
  }
  benchmark::DoNotOptimize(references);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ScanCachedBlock);

// The scan in place over 128 MiB, four times the last-level cache of most machines, as
// over a mapped file: what each block loop reaches from memory.
void BM_ScanInPlace(benchmark::State& state) {
  static const std::string text = [] {
    std::string big;
    while (big.size() < (128u << 20)) big += corpus();
    return big;
  }();
  static constexpr vantrel::BlockLoop loops[] = {vantrel::BlockLoop::AVX2,
                                                 vantrel::BlockLoop::SSE2_POPCNT};
  if (!vantrel::use_block_loop(loops[state.range(0)])) {
    state.SkipWithError("the processor cannot run this loop");
    return;
  }
  long references = 0;
  for (auto _ : state) {
    vantrel::ReferenceScanner scanner(false);
    scanner.scan(text.data(), text.size(), true,
                 [&](const char*, std::size_t, long) { ++references; });
    benchmark::DoNotOptimize(scanner.line());
  }
  vantrel::use_block_loop(vantrel::BlockLoop::BEST);
  benchmark::DoNotOptimize(references);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ScanInPlace)->DenseRange(0, 1)->ArgName("loop");

}  // namespace

BENCHMARK_MAIN();
