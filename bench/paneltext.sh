#!/usr/bin/env bash
# paneltext over generated panel files of 1 to 20 KB, both directions, against cat of the
# same bytes in the same run, warm cache: printing each panel as text against cat copying
# each panel file, and building each panel file from its text (safe writer: temporary
# file, sync, backup, rename) against cat copying each text. One process per file on both
# sides; the panels are kept 1,000 to a directory. Prints the times and the ratios
# (target: at most 3).
#   bash bench/paneltext.sh [COUNT [TRIES]]   (default 5000 panels, about a minute and a half;
#                                             the full figure is COUNT 20000, about five)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-5000}
tries=${2:-1}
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
t_print_cat=$(best_time "$tries" "each print_cat")
t_print=$(best_time "$tries" "each print_tool")
t_build_cat=$(best_time "$tries" "each build_cat")
t_build=$(best_time "$tries" "each build_tool")
t_build_sync=$(best_time "$tries" "each build_cat_sync")
# Built from unchanged texts, every panel is the file it was (the backup holds the first).
same=$(for dir in D*; do (cd "$dir" && for n in *.PNL; do
  cmp -s "$n" "${n%.PNL}.PNB" && echo; done); done | wc -l)

panel_bytes=$(cat D*/*.PNL | wc -c)
text_bytes=$(cat D*/TEXTS/* | wc -c)
printf 'panels: %d (%d bytes; their texts %d bytes); rebuilt identical: %d\n' \
  "$count" "$panel_bytes" "$text_bytes" "$same"
printf 'print: cat %.3f s, paneltext %.3f s, ratio %s\n' "$t_print_cat" "$t_print" \
  "$(ratio "$t_print" "$t_print_cat")"
printf 'build: cat %.3f s, paneltext -b %.3f s, ratio %s\n' "$t_build_cat" "$t_build" \
  "$(ratio "$t_build" "$t_build_cat")"
printf '       (cat then sync of each copy: %.3f s; the safe writer syncs every panel)\n' \
  "$t_build_sync"
echo "target: at most 3"
