#!/usr/bin/env bash
# hiremap and pictfix over COUNT panel files of 1 to 20 KB spread over DIRS directories,
# against, in the same rounds: a plain read of the same files (cat), a one-byte change by
# `sed -i` (which neither syncs nor keeps a backup), and the batched ideal (rewrite_ideal:
# a temporary per file, one syncfs per 1,000 files, the old file kept as the backup by a
# link, one sync per directory; nothing else). Every file has something to convert, so
# every file is rewritten; the files are restored before each command, outside the timing,
# and put on disk so that no sync in a run pays for the restore. Standard error goes
# through a pipe, as to a terminal or a log. Prints medians with their ranges over the
# rounds and the ratios of the same rounds (target: at most 1.3 against the ideal). With
# VANTREL_BEFORE=DIR (another build directory) that build's tools run in the same rounds.
#   bash bench/rewrite_tools.sh [COUNT] [DIRS] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-20000}
dirs=${2:-20}
round_count=${3:-3}
cd "$top"
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pristine" "$work/run"
for ((d = 0; d < dirs; ++d)); do
  dir=$work/pristine/d$d
  mkdir "$dir"
  "$build/bench/generate_panels" "$dir" $((count / dirs + (d < count % dirs ? 1 : 0))) >/dev/null
  # Every panel gets an old-style entry mask, so that pictfix converts each one.
  python3 "$top/bench/add_masks.py" "$dir"
done

# Every pair the generator uses (types 0 to 7 with modifier 8) gets a new type.
control=$work/control
for t in 0 1 2 3 4 5 6 7; do echo "$t 8 $((t + 8))"; done > "$control"

cd "$work/run"
restore() { rm -rf ./*; cp -a "$work"/pristine/. .; sync; }
restore
find . -name '*.pnl' | sort > "$work/names"
bytes=$(du -sb . | cut -f1)
. "$top/bench/timing.sh"
each() { xargs -n 1000 -a "$work/names" "$@"; }
hiremap_in() { echo "each sh -c '$1/tools/hiremap/hiremap \"\$@\" <$control' hiremap 2>&1 | cat >$2"; }
pictfix_in() { echo "each $1/tools/pictfix/pictfix 2>&1 | cat >$2"; }
before=()
if [ -n "${VANTREL_BEFORE:-}" ]; then
  before=(before_hiremap "$(hiremap_in "$VANTREL_BEFORE" /dev/null)"
    before_pictfix "$(pictfix_in "$VANTREL_BEFORE" /dev/null)")
fi
rounds "$round_count" restore \
  cat "each cat >/dev/null" \
  sed_i "LC_ALL=C each sed -i 's/VL/VM/'" \
  ideal "each $build/bench/rewrite_ideal 2>&1 | cat >/dev/null" \
  hiremap "$(hiremap_in "$build" "$work/hiremap.log")" \
  pictfix "$(pictfix_in "$build" "$work/pictfix.log")" \
  "${before[@]}"
converted_h=$(grep -c 'converted' "$work/hiremap.log" || true)
converted_p=$(grep -c 'converted' "$work/pictfix.log" || true)
machine_line
printf 'files: %d in %d directories (%d bytes); %d rounds after one warm-up\n' \
  "$count" "$dirs" "$bytes" "$round_count"
printf 'plain read (cat): %s s\n' "$(time_of cat)"
printf 'sed -i:           %s s  ratio %s to cat\n' "$(time_of sed_i)" "$(ratio_of sed_i cat)"
printf 'ideal:            %s s  ratio %s to cat\n' "$(time_of ideal)" "$(ratio_of ideal cat)"
printf 'hiremap:          %s s  ratio %s to the ideal, %s to sed -i  (%d files rewritten)\n' \
  "$(time_of hiremap)" "$(ratio_of hiremap ideal)" "$(ratio_of hiremap sed_i)" "$converted_h"
printf 'pictfix:          %s s  ratio %s to the ideal, %s to sed -i  (%d files rewritten)\n' \
  "$(time_of pictfix)" "$(ratio_of pictfix ideal)" "$(ratio_of pictfix sed_i)" "$converted_p"
if [ -n "${VANTREL_BEFORE:-}" ]; then
  for tool in hiremap pictfix; do
    printf 'before %s: %s s  ratio %s to the ideal\n' "$tool" "$(time_of before_$tool)" \
      "$(ratio_of before_$tool ideal)"
  done
fi
