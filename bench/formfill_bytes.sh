#!/bin/sh
# Bytes formfill writes to the terminal for its first paint of the example form (from
# start-up until the form waits for the first key), against a full-screen repaint of the
# same form (what it writes after a resize, which clears the terminal and redraws every
# cell), and against the screen as tmux holds it (text with its colour changes), all in
# tmux at 80 x 25 in this run.
#
#   bench/formfill_bytes.sh [build directory]   (default: build/default)
set -eu
build=${1:-build/default}
formfill="$build/tools/formfill/formfill"
if [ ! -x "$formfill" ]; then
  echo "formfill_bytes: $formfill not found: build the target formfill first" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "formfill_bytes: tmux is not installed" >&2; exit 2; }
formfill=$(cd "$(dirname "$formfill")" && pwd)/$(basename "$formfill")
form=$(cd "$(dirname "$0")/../examples" && pwd)/MEMBER.PNL

bench_name=formfill_bytes
. "$(dirname "$0")/tmux_pane.sh"

settle() { sleep 0.3; tm pipe-pane -t main; sleep 0.1; }

# The program starts once the pane's output is being recorded.
tm new-session -d -x 80 -y 25 -s main "sleep 0.5; exec env LC_ALL=C.UTF-8 '$formfill' '$form'"
tm pipe-pane -t main "cat >> '$work/first'"
wait_for "Your full name"
settle
first=$(wc -c < "$work/first" | tr -d ' ')
# The paint proper begins where the terminal is cleared, after it has been taken over.
clear_at=$(LC_ALL=C grep -obUa "$(printf '\033\\[H\033\\[J')" "$work/first" | head -n 1 | cut -d: -f1)
paint=$((first - ${clear_at:-0}))
tm capture-pane -p -e -t main > "$work/screen"
held=$(wc -c < "$work/screen" | tr -d ' ')

tm pipe-pane -t main "cat >> '$work/repaint'"
tm resize-window -t main -x 81 -y 26
sleep 0.3
wait_for "Your full name"
settle
repaint=$(wc -c < "$work/repaint" | tr -d ' ')

echo "bytes written for the example form, 80 x 25 in tmux, TERM=$(tm show -gv default-terminal)"
printf '%-44s %8s\n' "first paint, taking the terminal over too" "$first"
printf '%-44s %8s\n' "first paint, from the clear" "$paint"
printf '%-44s %8s\n' "full-screen repaint (after a resize)" "$repaint"
printf '%-44s %8s\n' "screen as text with colour changes" "$held"
awk -v a="$paint" -v b="$repaint" 'BEGIN { printf "first paint / full repaint: %.2f\n", a / b }'
