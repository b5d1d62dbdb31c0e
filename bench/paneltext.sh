#!/usr/bin/env bash
# paneltext over generated panel files of 1 to 20 KB, both directions, against cat of the
# same bytes in the same run, warm cache: printing each panel as text against cat copying
# each panel file, and building each panel file from its text (safe writer: temporary
# file, sync, rename) against cat copying each text. One process per file on both sides.
# Prints the times and the ratios (target: at most 3).
#   bash bench/paneltext.sh [COUNT]      (default 20000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-20000}
cd "$top"
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
paneltext=$build/tools/paneltext/paneltext
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/panels" "$work/texts" "$work/copies"
"$build/bench/generate_panels" "$work/panels" "$count"
# Upper-case names, as the system builds them, so that no lookup falls back to matching
# names without regard to case.
python3 - "$work/panels" <<'PY'
import os, sys
d = sys.argv[1]
for name in os.listdir(d):
    os.rename(os.path.join(d, name), os.path.join(d, name.upper()))
PY
names=$(cd "$work/panels" && ls | sed 's/\.PNL$//')
export LC_ALL=C

. "$top/bench/timing.sh"
cd "$work/panels"
print_cat() { for n in $names; do cat "$n.PNL" >"../copies/$n.PNL"; done; }
print_tool() { for n in $names; do "$paneltext" "$n" >"../texts/$n.txt"; done; }
build_cat() { for n in $names; do cat "../texts/$n.txt" >"../copies/$n.txt"; done; }
build_tool() { for n in $names; do "$paneltext" -b "../texts/$n.txt" "$n"; done; }

print_tool  # the texts for the build side, and a warm cache
t_print_cat=$(best_time 3 print_cat)
t_print=$(best_time 3 print_tool)
t_build_cat=$(best_time 3 build_cat)
t_build=$(best_time 3 build_tool)
# Built from unchanged texts, every panel is the file it was (the backup holds the first).
same=0
for n in $names; do cmp -s "$n.PNL" "$n.PNB" && same=$((same + 1)); done

panel_bytes=$(du -sb . | cut -f1)
text_bytes=$(du -sb ../texts | cut -f1)
printf 'panels: %d (%d bytes of panels and backups, %d bytes of text); rebuilt identical: %d\n' \
  "$count" "$panel_bytes" "$text_bytes" "$same"
printf 'print: cat %.3f s, paneltext %.3f s, ratio %s\n' "$t_print_cat" "$t_print" \
  "$(ratio "$t_print" "$t_print_cat")"
printf 'build: cat %.3f s, paneltext -b %.3f s, ratio %s\n' "$t_build_cat" "$t_build" \
  "$(ratio "$t_build" "$t_build_cat")"
echo "target: at most 3"
