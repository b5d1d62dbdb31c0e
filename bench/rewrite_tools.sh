#!/usr/bin/env bash
# hiremap and pictfix over 20,000 panel files of 1 to 20 KB against a plain read of the same
# files (cat) and a one-byte change by `sed -i` (which does not sync), in the same run, warm
# cache. Every file has something to convert, so every file is rewritten (temporary file,
# sync, backup); the files are restored before each run, outside the timing. Prints the
# times and the ratios (target: at most 1.0 against sed -i).
#   bash bench/rewrite_tools.sh [COUNT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-20000}
cd "$top"
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pristine" "$work/run"
"$build/bench/generate_panels" "$work/pristine" "$count"

# Every panel gets an old-style entry mask, so that pictfix converts each one.
python3 "$top/bench/add_masks.py" "$work/pristine"

# Every pair the generator uses (types 0 to 7 with modifier 8) gets a new type.
control=$work/control
for t in 0 1 2 3 4 5 6 7; do echo "$t 8 $((t + 8))"; done > "$control"

cd "$work/run"
# Restored files are put on disk before each timed run: a sync in the run (the tools') must
# not be charged with writing out the restore.
restore() { rm -f ./*; cp "$work"/pristine/* .; sync; }
restore
bytes=$(du -sb . | cut -f1)
. "$top/bench/timing.sh"
# Best of three, each on freshly restored files with a warm cache.
best() { best_time 3 "$1" 'restore; ls | xargs -n 500 cat >/dev/null'; }
plain=$(best 'ls | xargs -n 500 cat >/dev/null')
sed_i=$(best "ls | LC_ALL=C xargs -n 500 sed -i 's/VL/VM/'")
hiremap=$(best "ls | xargs -n 500 sh -c '$build/tools/hiremap/hiremap \"\$@\" <$control' hiremap 2>$work/hiremap.log")
pictfix=$(best "ls | xargs -n 500 $build/tools/pictfix/pictfix 2>$work/pictfix.log")
converted_h=$(grep -c 'converted' "$work/hiremap.log" || true)
converted_p=$(grep -c 'converted' "$work/pictfix.log" || true)
printf 'files: %d (%d bytes)\nplain read (cat): %.3f s\n' "$count" "$bytes" "$plain"
printf 'sed -i:           %.3f s  ratio %s to cat\n' "$sed_i" "$(ratio "$sed_i" "$plain")"
printf 'hiremap:          %.3f s  ratio %s to cat, %s to sed -i  (%d files rewritten)\n' \
  "$hiremap" "$(ratio "$hiremap" "$plain")" "$(ratio "$hiremap" "$sed_i")" "$converted_h"
printf 'pictfix:          %.3f s  ratio %s to cat, %s to sed -i  (%d files rewritten)\n' \
  "$pictfix" "$(ratio "$pictfix" "$plain")" "$(ratio "$pictfix" "$sed_i")" "$converted_p"
