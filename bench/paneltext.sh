#!/usr/bin/env bash
# paneltext over generated panel files of 1 to 20 KB, both directions, against cat of the
# same bytes in the same run, warm cache: printing each panel as text against cat copying
# each panel file, and building each panel file from its text (safe writer: temporary
# file, sync, backup, rename) against cat copying each text. One process per file on both
# sides; the panels are kept 1,000 to a directory. Prints the times and the ratios
# (target: at most 3).
# The commands run in interleaved rounds (ROUNDS after a warm-up); figures are medians with
# their range, ratios taken round by round.
#   bash bench/paneltext.sh [COUNT [ROUNDS]]  (default 5000 panels and 3 rounds, a few
#                                             minutes; the full figure is COUNT 20000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-5000}
round_count=${2:-3}
cd "$top"
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
paneltext=$build/tools/paneltext/paneltext
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/generated"
"$build/bench/generate_panels" "$work/generated" "$count"
# Upper-case names, as the system builds them, 1,000 to a directory (D00, D01, ...), each
# with a directory of texts and one of copies.
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
names = sorted(os.listdir(os.path.join(work, 'generated')))
for i, name in enumerate(names):
    d = os.path.join(work, 'D%02d' % (i // 1000))
    if not os.path.isdir(d):
        for sub in ('', 'TEXTS', 'COPIES'):
            os.makedirs(os.path.join(d, sub), exist_ok=True)
    os.rename(os.path.join(work, 'generated', name), os.path.join(d, name.upper()))
PY
rmdir "$work/generated"
export LC_ALL=C

. "$top/bench/timing.sh"
cd "$work"
each() {  # each COMMAND: runs COMMAND NAME in every directory for each of its panels
  local dir n
  for dir in D*; do
    (cd "$dir" && for n in *.PNL; do "$1" "${n%.PNL}"; done)
  done
}
print_cat() { cat "$1.PNL" >"COPIES/$1.PNL"; }
print_tool() { "$paneltext" "$1" >"TEXTS/$1.txt"; }
build_cat() { cat "TEXTS/$1.txt" >"COPIES/$1.txt"; }
build_cat_sync() { cat "TEXTS/$1.txt" >"COPIES/$1.txt" && sync "COPIES/$1.txt"; }
build_tool() { "$paneltext" -b "TEXTS/$1.txt" "$1"; }

each print_tool  # the texts for the build side, and a warm cache
rounds "$round_count" "" print_cat "each print_cat" print "each print_tool" \
  build_cat "each build_cat" build "each build_tool" build_cat_sync "each build_cat_sync"
# Built from unchanged texts, every panel is the file it was (the backup holds the first).
same=$(for dir in D*; do (cd "$dir" && for n in *.PNL; do
  cmp -s "$n" "${n%.PNL}.PNB" && echo; done); done | wc -l)

panel_bytes=$(cat D*/*.PNL | wc -c)
text_bytes=$(cat D*/TEXTS/* | wc -c)
printf 'panels: %d (%d bytes; their texts %d bytes); rebuilt identical: %d\n' \
  "$count" "$panel_bytes" "$text_bytes" "$same"
machine_line
echo "$round_count rounds after one warm-up; seconds: median [range]"
echo "print: cat $(time_of print_cat) s, paneltext $(time_of print) s, ratio $(ratio_of print print_cat)"
echo "build: cat $(time_of build_cat) s, paneltext -b $(time_of build) s, ratio $(ratio_of build build_cat)"
echo "       (cat then sync of each copy: $(time_of build_cat_sync) s; the safe writer syncs every panel)"
echo "target: at most 3"
