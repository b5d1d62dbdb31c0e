#!/usr/bin/env bash
# The panel written from nothing in the EXAMPLES of vantrel-panel(5) builds with
# paneltext -b, and formprint prints it.
#   panel_page_example.sh SOURCE_DIR TOOLS_DIR
set -u
source_dir=$1 tools=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first example block of the page, with the roff escapes of its text undone.
awk '/^\.SH EXAMPLES/ {on = 1} on && /^\.EX/ {inside = 1; next} inside && /^\.EE/ {exit}
     inside {print}' "$source_dir/docs/man/vantrel-panel.5" | sed 's/\\-/-/g; s/\\e/\\/g' \
  >"$work/contact.txt"
cd "$work" || exit 1
grep -q '^field ' contact.txt || { echo "FAIL: no example panel in the page"; exit 1; }
"$tools/paneltext/paneltext" -b contact.txt || { echo "FAIL: paneltext -b refused it"; exit 1; }
[ -f CONTACT.PNL ] || { echo "FAIL: no CONTACT.PNL"; exit 1; }
LC_ALL=C "$tools/formprint/formprint" CONTACT >page.txt || { echo "FAIL: formprint"; exit 1; }
LC_ALL=C grep -q '^ 03|.  Name:    ______________________________ ' page.txt ||
  { echo "FAIL: the page does not show the name field:"; cat page.txt; exit 1; }
# paneltext prints it back as the same panel.
"$tools/paneltext/paneltext" CONTACT >again.txt && "$tools/paneltext/paneltext" -b again.txt AGAIN &&
  cmp -s CONTACT.PNL AGAIN.PNL || { echo "FAIL: the panel does not print back the same"; exit 1; }
