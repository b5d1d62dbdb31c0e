#!/bin/sh
# textpager against less on a 1 GiB text file in an 80 x 25 tmux pane: the time until the
# first screen shows, the memory then (private: what the program allocated; resident: that
# and the pages of the file it has touched), and the same for the last page (End in
# textpager, G in less). Each is the median of several runs. Installs less with
# apt-get when it is missing. A measurement, not a test.
#
#   bench/pager_large_file.sh [build directory] [runs]   (default: build/release, 5 runs)
set -eu
build=${1:-build/release}
runs=${2:-5}
pager="$build/tools/textpager/textpager"
if [ ! -x "$pager" ]; then
  echo "pager_large_file: $pager not found: build the target textpager first" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "pager_large_file: tmux is not installed" >&2; exit 2; }
if ! command -v less >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y less >/dev/null || { echo "pager_large_file: cannot install less" >&2; exit 2; }
fi
pager=$(cd "$(dirname "$pager")" && pwd)/$(basename "$pager")

bench_name=pager_large_file
. "$(dirname "$0")/tmux_pane.sh"

# 1 GiB: 40 numbered first lines, lines of text, and a last line of its own.
size=1073741824
text="$work/large.txt"
{
  seq 1 40 | sed 's/^/first-line /'
  yes 'The quick brown fox jumps over the lazy dog, 0123456789 times, and on.' | head -c $((size - 2000))
  echo
  echo 'the-last-line'
} > "$text"

now() { date +%s.%N; }
# Polls the pane until TEXT shows; the seconds since START.
time_until() {
  while ! tm capture-pane -p -t main | grep -q -- "$1"; do sleep 0.005; done
  awk -v a="$2" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'
}
# Private and resident KiB, as one word.
memory_kib() { awk '/^RssAnon/ { a = $2 } /^VmRSS/ { r = $2 } END { print a "/" r }' "/proc/$1/status"; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -t/ -k1,1n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run=0
# measure NAME COMMAND FIRST_TEXT END_KEY: one run; appends to NAME_first, NAME_firstmem, ...
measure() {
  run=$((run + 1))
  tm kill-server 2>/dev/null || true
  socket="vantrel-bench-$$-$run"
  rm -f "$work/go"
  tm new-session -d -x 80 -y 25 -s main \
    "while [ ! -e '$work/go' ]; do sleep 0.005; done; exec $2"
  tm set-option -t main status off >/dev/null
  sync
  start=$(now)
  touch "$work/go"
  first=$(time_until "$3" "$start")
  pid=$(tm list-panes -t main -F '#{pane_pid}')
  first_mem=$(memory_kib "$pid")
  start=$(now)
  tm send-keys -t main "$4"
  last=$(time_until "the-last-line" "$start")
  last_mem=$(memory_kib "$pid")
  eval "${1}_first=\"\${${1}_first:-} $first\""
  eval "${1}_first_mem=\"\${${1}_first_mem:-} $first_mem\""
  eval "${1}_last=\"\${${1}_last:-} $last\""
  eval "${1}_last_mem=\"\${${1}_last_mem:-} $last_mem\""
  tm kill-server 2>/dev/null || true
}

i=0
while [ $i -lt "$runs" ]; do
  measure ours "'$pager' '$text'" "first-line 23" End
  measure less "less '$text'" "first-line 24" G
  i=$((i + 1))
done

echo "1 GiB text file, 80 x 25 tmux pane, median of $runs runs"
printf '%-10s %13s %24s %11s %24s\n' "pager" "first screen" "private/resident KiB" "last page" "private/resident KiB"
for name in ours less; do
  label=textpager
  [ $name = less ] && label=less
  eval "f=\$${name}_first; fm=\$${name}_first_mem; l=\$${name}_last; lm=\$${name}_last_mem"
  printf '%-10s %11s s %24s %9s s %24s\n' "$label" "$(echo "$f" | median)" \
    "$(echo "$fm" | median)" "$(echo "$l" | median)" "$(echo "$lm" | median)"
done
