#!/bin/sh
# Bytes textpager itself writes to an 80 x 25 tmux pane against less on the same file in
# the same run: the first paint, one Down, one PgDn, quitting, and 100 Downs sent in one
# burst; then textpager's CPU time over 10 s of waiting for a key and over 5 s with a mouse
# button held.
#
#   bench/terminal_bytes.sh [build directory]   (default: build/default)
set -eu
build=${1:-build/default}
pager="$build/tools/textpager/textpager"
if [ ! -x "$pager" ]; then
  echo "terminal_bytes: $pager not found: build the target textpager first" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "terminal_bytes: tmux is not installed" >&2; exit 2; }
command -v less >/dev/null || { echo "terminal_bytes: less is not installed" >&2; exit 2; }
pager=$(cd "$(dirname "$pager")" && pwd)/$(basename "$pager")

bench_name=terminal_bytes
. "$(dirname "$0")/tmux_pane.sh"

# The same text for both: 400 numbered lines of varied length below 76 columns.
awk 'BEGIN { for (i = 1; i <= 400; i++) {
  s = sprintf("%4d  ", i); n = 20 + (i * 37) % 48
  for (j = 0; j < n; j++) s = s substr("the quick brown fox jumps over a lazy dog ", (i + j) % 43 + 1, 1)
  print s } }' > "$work/text"

# wait_screen_off: polls until the program has left the alternate screen.
wait_screen_off() {
  i=0
  while [ "$(tm display -p -t main '#{alternate_on}')" = 1 ]; do
    i=$((i + 1)); [ $i -gt 250 ] && { echo "terminal_bytes: timed out quitting" >&2; exit 1; }
    sleep 0.02
  done
}

# Bytes the program writes from here to the next stop, collected by tmux.
record() {
  : > "$work/$1"
  tm pipe-pane -t main "cat >> '$work/$1'"
}
stop() {
  sleep 0.3
  tm pipe-pane -t main
  sleep 0.1
  wc -c < "$work/$1" | tr -d ' '
}

runs=0
# start COMMAND: a fresh pane that runs COMMAND once recording has begun.
start() {
  tm kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket="vantrel-bench-$$-$runs"  # a fresh server: the old one may still be going away
  rm -f "$work/go"
  tm new-session -d -x 80 -y 25 -s main \
    "while [ ! -e '$work/go' ]; do sleep 0.02; done; $1; sleep 600"
  tm set-option -t main status off >/dev/null
  record "$2_first"
  touch "$work/go"
}

# run NAME COMMAND FIRST DOWN PAGE BURST QUIT: FIRST, DOWN, PAGE and BURST are texts that show
# after the first paint, one Down, one PgDn and 100 Downs.
run() {
  start "$2" "$1"
  wait_for "$3"
  first=$(stop "$1_first")
  record "$1_down"; tm send-keys -t main Down; wait_for "$4"; down=$(stop "$1_down")
  record "$1_page"; tm send-keys -t main NPage; wait_for "$5"; page=$(stop "$1_page")
  tm send-keys -t main Home
  sleep 0.3
  record "$1_burst"; tm send-keys -t main -N 100 Down; wait_for "$6"; burst=$(stop "$1_burst")
  record "$1_quit"; tm send-keys -t main "$7"; wait_screen_off; quit=$(stop "$1_quit")
}

# textpager shows 23 lines in its frame, less 24: each waits for the line its last row
# shows after the update.
run ours "'$pager' '$work/text'" "^│  23  " "^│  24  " "^│  46  " "^│ 123  " q
ours="$first $down $page $burst $quit"
# The same under a description with background colour erase (xterm-256color, which tmux
# also understands): erasing in the window's colour replaces the blanks.
run bce "TERM=xterm-256color '$pager' '$work/text'" "^│  23  " "^│  24  " "^│  46  " "^│ 123  " q
bce="$first $down $page $burst $quit"
run less "less -S '$work/text'" "^  24  " "^  25  " "^  49  " "^ 124  " q
less="$first $down $page $burst $quit"

# Lag: 200 Downs sent one by one (one send-keys each), then the time until the last one
# shows, for textpager and for less.
lag() {
  start "$1" lag
  wait_for "$2"
  t0=$(date +%s.%N)
  n=0
  while [ $n -lt 200 ]; do tm send-keys -t main Down; n=$((n + 1)); done
  t1=$(date +%s.%N)
  wait_for "$3"
  t2=$(date +%s.%N)
  lag_result=$(awk -v a="$t0" -v b="$t1" -v c="$t2" \
    'BEGIN { printf "%.2f s to send, shown %.3f s after the last", b - a, c - b }')
}
lag "'$pager' '$work/text'" "^│  23  " "^│ 223  "
ours_lag=$lag_result
lag "less -S '$work/text'" "^  24  " "^ 224  "
less_lag=$lag_result

# CPU: 10 s idle, then 5 s with the left button held in the text.
start "exec '$pager' '$work/text'" cpu
wait_for "^│  23  "
pid=$(tm list-panes -t main -F '#{pane_pid}')
sleep 0.5
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks); sleep 10; after=$(ticks)
idle=$((after - before))
tm send-keys -t main -H 1b 5b 3c 30 3b 31 30 3b 35 4d
sleep 0.5
before=$(ticks); sleep 5; after=$(ticks)
held=$(awk -v d=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", d * 100 / (5 * hz) }')
tm send-keys -t main -H 1b 5b 3c 30 3b 31 30 3b 35 6d

echo "bytes written, 80 x 25 in tmux, TERM=$(tm show -gv default-terminal)"
printf '%-22s %10s %10s %8s %14s\n' "update" "textpager" "less" "ratio" "textpager bce"
i=1
for name in "first paint" "one Down" "one PgDn" "100 Downs, one burst" "quit"; do
  o=$(echo "$ours" | cut -d' ' -f$i)
  l=$(echo "$less" | cut -d' ' -f$i)
  e=$(echo "$bce" | cut -d' ' -f$i)
  printf '%-22s %10s %10s %8s %14s\n' "$name" "$o" "$l" "$(awk -v a="$o" -v b="$l" 'BEGIN { printf "%.2f", a / b }')" "$e"
  i=$((i + 1))
done
printf '200 Downs one by one: textpager %s; less %s\n' "$ours_lag" "$less_lag"
printf 'textpager idle CPU over 10 s: %s ticks\n' "$idle"
printf 'textpager CPU with a button held, 5 s: %s %% of one core\n' "$held"
