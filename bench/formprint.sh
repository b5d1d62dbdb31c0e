#!/usr/bin/env bash
# formprint against cat writing the same bytes, in interleaved rounds (median and range):
#  1. one large panel (1,000 bordered, titled fields over all 128 levels), RUNS runs a
#     round: time per page and the ratio (target: within 3x of cat);
#  2. COUNT panels of 1 to 20 KB (fields on levels 0 to 3), one process each, as a user
#     prints a directory of panels: the time per panel of formprint, of cat printing that
#     panel's pages from a file, and of /bin/true (starting a process), and the ratios,
#     also net of the process start (target: at most 1.15).
#   bench/formprint.sh [FORMPRINT] [RUNS] [COUNT] [ROUNDS]
# FORMPRINT defaults to build/release/tools/formprint/formprint (cmake --preset release &&
# cmake --build build/release --target formprint); generate_panels comes from
# build/bench (cmake --preset bench && cmake --build --preset bench). Output to /dev/null.
# With VANTREL_BEFORE set to another build directory, its formprint runs in the same
# rounds of part 2 too ("before").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
formprint=${1:-$root/build/release/tools/formprint/formprint}
runs=${2:-50}
count=${3:-2000}
round_count=${4:-5}
generate_panels=${VANTREL_BENCH_BUILD:-$root/build/bench}/bench/generate_panels
[ -x "$formprint" ] || { echo "formprint not found at $formprint (build it first)" >&2; exit 2; }
[ -x "$generate_panels" ] || { echo "$generate_panels not found (build the bench preset)" >&2; exit 2; }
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
machine_line
cat pages.txt > /dev/null  # warm the cache
batch() { echo "for ((i = 0; i < runs; ++i)); do $1; done"; }
rounds "$round_count" "" cat "$(batch 'cat pages.txt > /dev/null')" \
  formprint "$(batch '"$formprint" BIG > /dev/null')"
scale=$(awk -v n="$runs" 'BEGIN { print 1000 / n }')
printf '1. one panel: 1000 fields over %d levels, output %d bytes; %d runs a round, %d rounds\n' \
  "$pages" "$bytes" "$runs" "$round_count"
echo "   cat (same bytes):   $(time_of cat "$scale") ms per run"
echo "   formprint:          $(time_of formprint "$scale") ms per run"
echo "   formprint / cat:    $(ratio_of formprint cat)   (target: at most 3)"

# 2. Many panels, one process each.
mkdir "$work/many"
cd "$work/many"
# Upper-case names, as the system builds them, printed by their name without .PNL.
"$generate_panels" . "$count"
for f in *.pnl; do mv "$f" "$(tr a-z A-Z <<<"${f%.pnl}").PNL"; done
for f in *.PNL; do "$formprint" "${f%.PNL}" > "${f%.PNL}.txt"; done
size=$(cat ./*.PNL | wc -c)
out=$(cat ./*.txt | wc -c)
cat ./*.PNL ./*.txt > /dev/null
rounds "$round_count" "" \
  true 'for f in *.PNL; do /bin/true "${f%.PNL}"; done' \
  cat 'for f in *.txt; do cat "$f" > /dev/null; done' \
  formprint 'for f in *.PNL; do "$formprint" "${f%.PNL}" > /dev/null; done' \
  ${VANTREL_BEFORE:+before 'for f in *.PNL; do "$VANTREL_BEFORE/tools/formprint/formprint" "${f%.PNL}" > /dev/null; done'}
scale=$(awk -v n="$count" 'BEGIN { print 1e6 / n }')
printf '2. %d panels of %d bytes on average (%d bytes of pages each), one process each; %d rounds\n' \
  "$count" "$((size / count))" "$((out / count))" "$round_count"
echo "   /bin/true:          $(time_of true "$scale" %.1f) us per panel"
echo "   cat (same pages):   $(time_of cat "$scale" %.1f) us per panel"
echo "   formprint:          $(time_of formprint "$scale" %.1f) us per panel"
echo "   formprint / cat:    $(ratio_of formprint cat)"
echo "   net of the start:   $(net_ratio_of formprint cat true)   (target: at most 1.15)"
if [ -n "${VANTREL_BEFORE:-}" ]; then
  echo "   before:             $(time_of before "$scale" %.1f) us per panel, net of the start $(net_ratio_of before cat true)"
fi
