#!/usr/bin/env bash
# Times formprint printing a large panel (1,000 bordered, titled fields over all 128
# levels) against cat writing the same bytes, in the same run, and prints the time per
# page and the ratio (target: formprint within 3x of cat).
#   bench/formprint.sh [FORMPRINT] [RUNS]
# FORMPRINT defaults to build/release/tools/formprint/formprint (cmake --preset release &&
# cmake --build build/release --target formprint). Each timing is the best of five
# batches of RUNS runs (default 50), output to /dev/null.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
formprint=${1:-$root/build/release/tools/formprint/formprint}
runs=${2:-50}
[ -x "$formprint" ] || { echo "formprint not found at $formprint (build it first)" >&2; exit 2; }
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/formprint-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The generator writes the panel record by record: 1,000 fields, level = field number mod
# 128, about eight to a level in two columns of four boxes; each has a border and a title
# (a centred one, a double border with a shadow, or custom characters), half are entry
# fields, all have two occurrences of stored text.
cat > "$work/generate.cc" <<'END'
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
static std::vector<unsigned char> out;
static void record(const unsigned char* r) { out.insert(out.end(), r, r + 32); }
static void word(unsigned char* r, int at, unsigned v) { r[at] = v & 0xFF; r[at + 1] = v >> 8; }
int main(int argc, char** argv) {
  const int fields = 1000, width = 28, occurrences = 2, size = width * occurrences;
  unsigned char r[32];
  std::memset(r, 0, 32);
  word(r, 2, fields);
  word(r, 6, fields * size);
  word(r, 8, (fields / 2) * size);
  std::memset(r + 10, ' ', 14);
  std::memcpy(r + 24, "BIG     ", 8);
  record(r);
  std::memset(r, 0, 32);
  r[0] = 9;
  std::memcpy(r + 1, "Big panel", 9);
  record(r);
  for (int i = 0; i < fields; ++i) {
    const int slot = i / 128 % 8;
    std::memset(r, 0, 32);
    r[0] = slot < 4 ? 3 : 44;                  // column
    r[1] = static_cast<unsigned char>(1 + slot % 4 * 6);  // row
    r[2] = width;
    r[3] = occurrences;
    r[4] = i % 3 == 0 ? ' ' : '_';             // fill
    r[5] = i % 128;                            // level
    unsigned flags = 0x8000 | 0x0800 | 0x0400 | 0x0200 | (i % 2 ? 0x4000 : 0);
    word(r, 6, flags);
    r[10] = 1 + i % 6;                         // highlight type
    r[12] = width;
    r[13] = occurrences;
    r[14] = 'V';
    r[15] = 'L';
    record(r);
    char text[size + 1];
    std::snprintf(text, sizeof text, "%-*s%-*s", width, ("Field " + std::to_string(i)).c_str(),
                  width, "second line of the field");
    for (int at = 0; at < size; at += 32) {
      std::memset(r, 0, 32);
      std::memcpy(r, text + at, size - at < 32 ? size - at : 32);
      record(r);
    }
    static const char* kinds[] = {"|2||A|+TITLE %d|4|", "|3||AX|Shadowed %d|5|", "|1||*-=|T%d|2|"};
    char bd[28];
    std::snprintf(bd, sizeof bd, kinds[i % 3], i);
    std::memset(r, 0, 32);
    r[0] = 0xFE;
    r[2] = 4;
    std::memcpy(r + 4, bd, std::strlen(bd));
    record(r);
  }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  std::fwrite(out.data(), 1, out.size(), f);
  return std::fclose(f) != 0;
}
END
c++ -O2 -o "$work/generate" "$work/generate.cc"
"$work/generate" "$work/BIG.PNL"
cd "$work"
export LC_ALL=C
unset VLCONFIG PNLMONO

"$formprint" BIG > pages.txt
bytes=$(wc -c < pages.txt)
pages=$(grep -c '^PANEL: ' pages.txt)

. "$root/bench/timing.sh"
best() {  # best of five batches of $runs runs of the command, in seconds per run
  local batch
  batch=$(best_time 5 "for ((i = 0; i < runs; ++i)); do $1; done")
  awk -v t="$batch" -v n="$runs" 'BEGIN { print t / n }'
}
cat pages.txt > /dev/null  # warm the cache
t_cat=$(best 'cat pages.txt > /dev/null')
t_tool=$(best '"$formprint" BIG > /dev/null')

printf 'panel: 1000 fields over %d levels; output %d bytes\n' "$pages" "$bytes"
awk -v t="$t_cat" 'BEGIN { printf "cat (same bytes):   %.3f ms per run\n", t * 1000 }'
awk -v t="$t_tool" -v p="$pages" 'BEGIN { printf "formprint:          %.3f ms per run, %.1f us per page\n", t * 1000, t * 1e6 / p }'
awk -v t="$t_tool" -v c="$t_cat" 'BEGIN { printf "formprint / cat:    %.2f   (target: at most 3)\n", t / c }'
