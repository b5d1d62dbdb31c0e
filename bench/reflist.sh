#!/usr/bin/env bash
# Times reflist over a generated source tree of about 1 GB against, in the same run,
# LC_ALL=C grep -n '^[|;].*>>>>' and cat > /dev/null of the same files, and prints the
# ratios of their throughputs.
#   bench/reflist.sh [REFLIST] [SIZE_MB]
# REFLIST defaults to build/release/tools/reflist/reflist (cmake --preset release && cmake
# --build build/release --target reflist). The corpus lives in a temporary directory under
# build/ and is removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reflist=${1:-$root/build/release/tools/reflist/reflist}
size_mb=${2:-1024}
[ -x "$reflist" ] || { echo "reflist not found at $reflist (build it first)" >&2; exit 2; }
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/reflist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The generator: files of about 512 KiB of source-like lines; about 1 % comment lines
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
  long long target = atoll(argv[2]) * 1024 * 1024, written = 0;
  std::string buf, line;
  for (int file = 0; written < target; ++file) {
    char name[4096];
    snprintf(name, sizeof name, "%s/src/D%02d/F%05d.SRC", dir, file / 500, file);
    FILE* out = fopen(name, "wb");
    if (!out) { perror(name); return 1; }
    const bool dos = file % 8 == 0;
    buf.clear();
    while (buf.size() < 512 * 1024) {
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
    written += buf.size();
  }
  return 0;
}
END
c++ -O2 -o "$work/generate" "$work/generate.cc"
for d in $(seq -f %02g 0 9); do mkdir -p "$work/src/D$d"; done
echo "generating about $size_mb MB ..."
"$work/generate" "$work" "$size_mb"
find "$work/src" -type f -name '*.SRC' | sort > "$work/files"
files=$(wc -l < "$work/files")
bytes=$(xargs cat < "$work/files" | wc -c)
echo "$files files, $bytes bytes"

# Best of three runs of a command over all files, 500 names per run; output to a file
# (grep would stop at its first match when writing to /dev/null), except for cat, whose
# whole input would be copied once more into the file.
. "$root/bench/timing.sh"
best_to() {
  local out=$1 command
  shift
  command=$(printf '%q ' "$@")
  best_time 3 "xargs -n 500 $command < \"\$work/files\" > $out 2>/dev/null || true"
}
best() { best_to '"$work/out"' "$@"; }

xargs cat < "$work/files" > /dev/null  # warm the page cache
t_cat=$(best_to /dev/null cat)
t_grep=$(best env LC_ALL=C grep -n '^[|;].*>>>>')
grep_lines=$(wc -l < "$work/out")
t_reflist=$(best "$reflist")
reflist_lines=$(wc -l < "$work/out")

mb=$(echo "scale=1; $bytes / 1048576" | bc)
printf '%-8s %8s s %8s MB/s\n' cat "$t_cat" "$(echo "scale=0; $mb / $t_cat" | bc)"
printf '%-8s %8s s %8s MB/s   %s lines\n' grep "$t_grep" "$(echo "scale=0; $mb / $t_grep" | bc)" "$grep_lines"
printf '%-8s %8s s %8s MB/s   %s references\n' reflist "$t_reflist" "$(echo "scale=0; $mb / $t_reflist" | bc)" "$reflist_lines"
echo "reflist / grep throughput: $(ratio "$t_grep" "$t_reflist")x   (goal: at least 1)"
echo "reflist / cat throughput:  $(ratio "$t_cat" "$t_reflist")x   (goal: at least 0.8)"
