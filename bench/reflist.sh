#!/usr/bin/env bash
# reflist over a generated source tree, against in the same rounds: cat > /dev/null of the
# same files (the cost of reading them), LC_ALL=C grep -n '^[|;].*>>>>' and ripgrep with
# the same pattern on one thread and on its default threads. Prints each command's median
# time with its range over interleaved rounds, and the throughput ratios.
#   bench/reflist.sh [REFLIST] [FILES] [FILE_KB] [ROUNDS]
# The default corpus is 50 files of 21 MB (about 1 GB); 2048 512 gives 2,048 files of
# 512 KiB. REFLIST defaults to build/release/tools/reflist/reflist (cmake --preset release
# && cmake --build build/release --target reflist). ripgrep is installed from Debian when
# it is missing. The corpus lives in a temporary directory under build/ and is removed
# afterwards. With VANTREL_BEFORE set to another build directory, its reflist runs in the
# same rounds too ("before").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reflist=${1:-$root/build/release/tools/reflist/reflist}
file_count=${2:-50}
file_kb=${3:-21504}
round_count=${4:-5}
[ -x "$reflist" ] || { echo "reflist not found at $reflist (build it first)" >&2; exit 2; }
if ! command -v rg >/dev/null; then
  { apt-get install -y ripgrep || sudo apt-get install -y ripgrep; } >/dev/null 2>&1 ||
    { echo "ripgrep is missing and could not be installed" >&2; exit 2; }
fi
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/reflist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The generator: COUNT files of KB KiB of source-like lines; about 1 % comment lines
# beginning '|' or ';', a third of them with a ">>>>" reference, some "--->" ones; about
# 0.2 % lines longer than 255 characters; DOS line ends in one file of eight.
cat > "$work/generate.cc" <<'END'
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
static unsigned long long state = 88172645463325252ull;
static unsigned next() { state ^= state << 13; state ^= state >> 7; state ^= state << 17; return unsigned(state); }
static const char* words[] = {"open", "close", "read", "write", "customer", "order", "amount",
  "if", "else", "end", "call", "return", "index", "total", "count", "field", "panel", "=", "+",
  "(", ")", "next", "record", "move", "to", "from", "display", "accept", "screen", "line"};
int main(int argc, char** argv) {
  const char* dir = argv[1];
  const int count = atoi(argv[2]);
  const std::size_t file_size = std::size_t(atoll(argv[3])) * 1024;
  std::string buf, line;
  for (int file = 0; file < count; ++file) {
    char name[4096];
    snprintf(name, sizeof name, "%s/src/D%02d/F%05d.SRC", dir, file / 500, file);
    FILE* out = fopen(name, "wb");
    if (!out) { perror(name); return 1; }
    const bool dos = file % 8 == 0;
    buf.clear();
    while (buf.size() < file_size) {
      line.clear();
      unsigned r = next() % 1000;
      if (r < 10) {
        line += (r & 1) ? "| " : "; ";
        line += "see ";
        if (r < 4) { line += ">>>>"; line += "PANEL"; line += std::to_string(next() % 5000); }
        else if (r < 5) { line += "---> HELP"; line += std::to_string(next() % 100); }
        line += " for the details of this step";
      } else {
        int indent = next() % 4 * 2, n = 2 + next() % 9;
        line.append(indent, ' ');
        if (r >= 998) n = 60 + next() % 40;  // a long line
        for (int i = 0; i < n; ++i) { line += words[next() % 30]; line += ' '; }
      }
      buf += line;
      buf += dos ? "\r\n" : "\n";
    }
    fwrite(buf.data(), 1, buf.size(), out);
    fclose(out);
  }
  return 0;
}
END
c++ -O2 -o "$work/generate" "$work/generate.cc"
for d in $(seq -f %02g 0 9); do mkdir -p "$work/src/D$d"; done
"$work/generate" "$work" "$file_count" "$file_kb"
find "$work/src" -type f -name '*.SRC' | sort > "$work/files"
files=$(wc -l < "$work/files")
bytes=$(xargs cat < "$work/files" | wc -c)
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')

# Each command over all files, 500 names per run; output to a file (grep and ripgrep stop
# at their first match when writing to /dev/null), except for cat, whose whole input would
# be copied once more into the file.
. "$root/bench/timing.sh"
over_files() {
  local out=$1 command
  shift
  command=$(printf '%q ' "$@")
  echo "xargs -n 500 $command < \"\$work/files\" > $out 2>/dev/null || true"
}
pattern='^[|;].*>>>>'
xargs cat < "$work/files" > /dev/null  # the page cache holds the corpus from here on
rounds "$round_count" "" \
  cat "$(over_files /dev/null cat)" \
  grep "$(over_files '"$work/grep.out"' env LC_ALL=C grep -n "$pattern")" \
  rg-j1 "$(over_files '"$work/rg1.out"' rg -j1 -n --no-heading "$pattern")" \
  rg "$(over_files '"$work/rg.out"' rg -n --no-heading "$pattern")" \
  reflist-j1 "$(over_files '"$work/reflist1.out"' "$reflist" -j 1)" \
  reflist "$(over_files '"$work/reflist.out"' "$reflist")" \
  ${VANTREL_BEFORE:+before "$(over_files '"$work/before.out"' "$VANTREL_BEFORE/tools/reflist/reflist")"}
cmp -s "$work/reflist1.out" "$work/reflist.out" || { echo "reflist -j 1 and -j N differ" >&2; exit 1; }

machine_line
echo "corpus: $files files of $file_kb KiB, $mb MB in all; $round_count rounds after one warm-up"
echo "        $(wc -l < "$work/reflist.out") references, grep $(wc -l < "$work/grep.out") lines"
printf '%-11s %-26s %s\n' command 'seconds: median [range]' 'MB/s (median)'
for name in cat grep rg-j1 rg reflist-j1 reflist ${VANTREL_BEFORE:+before}; do
  printf '%-11s %-26s %.0f\n' "$name" "$(time_of "$name")" \
    "$(awk -v mb="$mb" -v t="$(median_of "$name")" 'BEGIN { print mb / t }')"
done
echo "throughput ratios, round by round: median [range]"
echo "  reflist -j 1 / cat:     $(speed_of reflist-j1 cat)   (goal: at least 1.0)"
echo "  reflist -j 1 / rg -j1:  $(speed_of reflist-j1 rg-j1)"
echo "  reflist -j 1 / grep:    $(speed_of reflist-j1 grep)"
echo "  reflist / rg:           $(speed_of reflist rg)   (goal: at least 1.2; both on $(nproc) threads)"
if [ -n "${VANTREL_BEFORE:-}" ]; then
  echo "  before / cat:           $(speed_of before cat)"
  cmp -s "$work/reflist.out" "$work/before.out" || { echo "before and now differ" >&2; exit 1; }
fi
