#!/usr/bin/env bash
# hisurvey over 20,000 panel files of 1 to 20 KB against a plain read of the same files, in
# the same run, warm cache: a minimal stdio program reading every file in 32-byte records,
# and cat. Prints the times and the ratios (target: hisurvey within 1.5x of the plain read).
#   bash bench/hisurvey.sh [COUNT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-20000}
cd "$top"
cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/generate_panels "$work" "$count"
cd "$work"
bytes=$(du -sb . | cut -f1)
ls | xargs -n 500 cat >/dev/null  # warm the cache
. "$top/bench/timing.sh"
best() { best_time 3 "$1"; }
plain=$(best "ls | xargs -n 500 $top/build/bench/bench/read_records")
cat=$(best 'ls | xargs -n 500 cat >/dev/null')
tool=$(best "ls | xargs -n 500 $top/build/bench/tools/hisurvey/hisurvey >/dev/null 2>&1")
printf 'files: %d (%d bytes)\n' "$count" "$bytes"
printf 'plain read (stdio, 32-byte records): %.3f s\n' "$plain"
printf 'cat:                                 %.3f s\n' "$cat"
printf 'hisurvey:                            %.3f s\n' "$tool"
printf 'ratio to the plain read: %s   ratio to cat: %s\n' "$(ratio "$tool" "$plain")" "$(ratio "$tool" "$cat")"
