#!/usr/bin/env bash
# hisurvey against a plain read of the same files, in the same rounds: a minimal stdio
# program reading every file in 32-byte records (read_records), the same writing a report
# line for each file to standard error as hisurvey does (the floor for a tool that
# reports each file when it is done), and cat. For each COUNT,
# one directory of that many small panel files (BYTES each, about; 2 fields). hisurvey
# expands its pattern itself ('*.pnl'), as a user runs it; the others get the names from
# the shell. Every command's standard error goes through a pipe, as to a terminal or a log
# (hisurvey writes a line there for each file), and standard output to /dev/null. Prints
# the per-file times (median and range over interleaved rounds) and the ratio to the stdio
# read round by round (target: at most 1.1).
#   bash bench/hisurvey.sh [COUNT ...]      (default: 20000 80000)
# Environment: BYTES (default 288), ROUNDS (default 7), VANTREL_BENCH_BUILD (a bench build
# to use instead of building build/bench), VANTREL_BEFORE (another build directory whose
# hisurvey runs in the same rounds too, "before").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(20000 80000)
bytes=${BYTES:-288}
round_count=${ROUNDS:-7}
cd "$top"
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$top/bench/timing.sh"
per_file() { time_of "$1" "$(awk -v n="$2" 'BEGIN { print 1e6 / n }')" %.2f; }
machine_line
echo "$round_count rounds after one warm-up; times in microseconds per file: median [range]"
printf '%8s %7s %-20s %-20s %-20s %-20s %-16s %s\n' files size hisurvey 'stdio read' \
  'stdio read+lines' cat 'ratio to read' 'ratio to read+lines'
for count in "${counts[@]}"; do
  dir=$work/$count
  mkdir "$dir"
  "$build/bench/generate_panels" "$dir" "$count" "$bytes"
  cd "$dir"
  size=$(find . -name '*.pnl' -printf '%s\n' | awk '{ t += $1 } END { printf "%.0f B", t / NR }')
  cat ./*.pnl >/dev/null  # the page cache holds the panels from here on
  rounds "$round_count" "" \
    hisurvey "$build/tools/hisurvey/hisurvey '*.pnl' 2>&1 >/dev/null | cat >/dev/null" \
    stdio "$build/bench/read_records ./*.pnl 2>&1 >/dev/null | cat >/dev/null" \
    lines "$build/bench/read_records --report ./*.pnl 2>&1 >/dev/null | cat >/dev/null" \
    cat "cat ./*.pnl 2>&1 >/dev/null | cat >/dev/null" \
    ${VANTREL_BEFORE:+before "$VANTREL_BEFORE/tools/hisurvey/hisurvey '*.pnl' 2>&1 >/dev/null | cat >/dev/null"}
  printf '%8d %7s %-20s %-20s %-20s %-20s %-16s %s\n' "$count" "$size" \
    "$(per_file hisurvey "$count")" "$(per_file stdio "$count")" "$(per_file lines "$count")" \
    "$(per_file cat "$count")" "$(ratio_of hisurvey stdio)" "$(ratio_of hisurvey lines)"
  if [ -n "${VANTREL_BEFORE:-}" ]; then
    echo "         before: $(per_file before "$count") us per file, $(ratio_of before stdio) of the stdio read"
  fi
  cd "$work"
  rm -rf "$dir"
done
