#!/usr/bin/env bash
# hisurvey against a plain read of the same files, in the same run, warm cache: a minimal
# stdio program reading every file in 32-byte records, and cat. For each COUNT, one
# directory of that many panel files of 1 to 20 KB, once with lower-case names on disk and
# once with upper-case names, read in batches of 500 names. Prints the per-file times and
# the ratios (targets: per-file time flat from 20,000 to 80,000 files, lower and upper case
# alike; hisurvey at most 1.2x the plain read).
#   bash bench/hisurvey.sh [COUNT ...]      (default: 10000 20000; try 20000 40000 80000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 20000)
cd "$top"
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
largest=$(printf '%s\n' "${counts[@]}" | sort -n | tail -1)
mkdir "$work/all"
"$build/bench/generate_panels" "$work/all" "$largest" >/dev/null
. "$top/bench/timing.sh"
best() { best_time 3 "$1"; }
per_file() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", t * 1e6 / n }'; }
printf '%8s %6s %14s %14s %14s %7s\n' files case 'hisurvey us' 'stdio us' 'cat us' ratio
for count in "${counts[@]}"; do
  for names in lower upper; do
    dir=$work/$count-$names
    mkdir "$dir"
    # Hard links of the first COUNT files: the same data, a directory of exactly that size.
    python3 - "$work/all" "$dir" "$count" $names <<'PY'
import os, sys
source, target, count, case = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
for name in sorted(os.listdir(source))[:count]:
    os.link(os.path.join(source, name),
            os.path.join(target, name.upper() if case == 'upper' else name))
PY
    cd "$dir"
    ls | xargs -n 500 cat >/dev/null  # warm the cache
    plain=$(best "ls | xargs -n 500 $build/bench/read_records")
    cat=$(best 'ls | xargs -n 500 cat >/dev/null')
    tool=$(best "ls | xargs -n 500 $build/tools/hisurvey/hisurvey >/dev/null 2>&1")
    printf '%8d %6s %14s %14s %14s %7s\n' "$count" "$names" "$(per_file "$tool" "$count")" \
      "$(per_file "$plain" "$count")" "$(per_file "$cat" "$count")" "$(ratio "$tool" "$plain")"
    cd "$work"
    rm -rf "$dir"
  done
done
