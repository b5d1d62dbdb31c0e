#!/bin/sh
# Bytes written to the terminal for typical screen updates by the curses backend (a framed
# 78 x 23 text view: one line scrolled, one page, one character typed) against what less
# writes for the same scroll and page on the same file, both in tmux at 80 x 25 in this run;
# then the CPU time the view uses over 5 s of waiting for a key.
#
#   bench/terminal_bytes.sh [build directory]   (default: build/default)
set -eu
build=${1:-build/default}
view="$build/tests/terminal/terminal_view"
if [ ! -x "$view" ]; then
  echo "terminal_bytes: $view not found: build the target terminal_view first" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "terminal_bytes: tmux is not installed" >&2; exit 2; }
command -v less >/dev/null || { echo "terminal_bytes: less is not installed" >&2; exit 2; }
view=$(cd "$(dirname "$view")" && pwd)/$(basename "$view")

work=$(mktemp -d)
socket="vantrel-bench-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "terminal_bytes: output kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The same text for both: 400 numbered lines of varied length below 78 columns.
awk 'BEGIN { for (i = 1; i <= 400; i++) {
  s = sprintf("%4d  ", i); n = 20 + (i * 37) % 50
  for (j = 0; j < n; j++) s = s substr("the quick brown fox jumps over a lazy dog ", (i + j) % 43 + 1, 1)
  print s } }' > "$work/text"

# wait_for TEXT: polls the pane until TEXT shows (5 s at most).
wait_for() {
  i=0
  while ! tm capture-pane -p -t main | grep -q -- "$1"; do
    i=$((i + 1)); [ $i -gt 250 ] && { echo "terminal_bytes: timed out waiting for '$1'" >&2; exit 1; }
    sleep 0.02
  done
}

# measure NAME KEY TEXT: bytes the program writes after KEY until TEXT shows (and a pause).
measure() {
  : > "$work/$1"
  tm pipe-pane -t main "cat >> '$work/$1'"
  tm send-keys -t main "$2"
  wait_for "$3"
  sleep 0.3
  tm pipe-pane -t main
  sleep 0.1
  wc -c < "$work/$1" | tr -d ' '
}

runs=0
start() {
  tm kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket="vantrel-bench-$$-$runs"  # a fresh server: the old one may still be going away
  tm new-session -d -x 80 -y 25 -s main "exec $1"
  tm set-option -t main status off >/dev/null
}

# Our view shows 23 lines, less 24: the second line scrolled in by the view is the line that
# less scrolls in first, so those two are compared.
run_view() {
  start "env VLCONFIG='$1' '$view' '$work/text'"
  wait_for "  23  "
  pid=$(tm list-panes -t main -F '#{pane_pid}')
  measure "$2_first" Down "  24  " > /dev/null
  line=$(measure "$2_line" Down "  25  ")
  page=$(measure "$2_page" NPage "  48  ")
  char=$(measure "$2_char" x "x")
}

printf '' > "$work/none.cnf"
run_view "$work/none.cnf" ours
ours_line=$line ours_page=$page ours_char=$char

# Idle: CPU time over 5 s of waiting.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks); sleep 5; after=$(ticks)
idle=$(awk -v d=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", d * 100 / (5 * hz) }')

# The same with the text in grey on black (the terminal's own colours).
printf '[IBMPC-ATTR]\n0 07h\n' > "$work/grey.cnf"
run_view "$work/grey.cnf" grey
grey_line=$line grey_page=$page grey_char=$char

start "less -S '$work/text'"
wait_for "  24  "
less_line=$(measure less_line Down "  25  ")
less_page=$(measure less_page NPage "  49  ")

echo "bytes written, 80 x 25 in tmux, TERM=$(tm show -gv default-terminal)"
printf '%-22s %16s %16s %8s\n' "update" "vantrel (17h)" "vantrel (07h)" "less"
printf '%-22s %16s %16s %8s\n' "one line scrolled" "$ours_line" "$grey_line" "$less_line"
printf '%-22s %16s %16s %8s\n' "one page" "$ours_page" "$grey_page" "$less_page"
printf '%-22s %16s %16s %8s\n' "one character typed" "$ours_char" "$grey_char" "-"
printf 'idle CPU over 5 s: %s %% of one core\n' "$idle"
