#!/usr/bin/env bash
# hisurvey's output piped straight into hiremap converts every pair it found; with standard
# input on a terminal hiremap only prints its usage.
#   pipe_from_hisurvey.sh HISURVEY HIREMAP PANELBUILD
set -u
hisurvey=$1 hiremap=$2 panelbuild=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cat > a.panel <<'PANEL'
field 1 1 5 1
  highlight 3 8
field 1 2 5 1
  flags BORDER
  highlight 1 0
  xa 4 "|1|128|||3|8|"
PANEL
"$panelbuild" a.panel A.PNL || exit 1
cp A.PNL original
"$hisurvey" A.PNL 2>/dev/null | "$hiremap" A.PNL 2>stderr
expected=$'\nVantrel highlight modifier conversion utility [March 1990]\n\nA.PNL : converted 3 modifier(s) (original file renamed to .pnb)'
[ "$(cat stderr)" = "$expected" ] || { echo "hiremap said:"; cat stderr; exit 1; }
cmp -s A.PNB original || { echo "backup differs"; exit 1; }
grep -aq '|1||||0||' A.PNL || { echo "BD attribute not rebuilt"; exit 1; }
# Nothing is left to convert the second time.
"$hisurvey" A.PNL 2>/dev/null | "$hiremap" A.PNL 2>stderr
grep -q 'A.PNL : no conversions requested\|^no conversions requested$' stderr || { cat stderr; exit 1; }

usage=$'\nusage: hiremap filename [filename ... ] < controlfile'
out=$(script -qec "$hiremap A.PNL" /dev/null 2>&1 | tr -d '\r')
[ "$out" = "$usage" ] || { echo "with a terminal: $out"; exit 1; }
exit 0
