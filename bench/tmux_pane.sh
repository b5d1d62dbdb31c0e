# Sourced by the terminal benchmarks (POSIX sh): a scratch directory $work, a private tmux
# server reached through tm, its removal at exit (KEEP=1 keeps $work), and wait_for TEXT,
# which polls the pane "main" until TEXT shows (5 s at most). Set bench_name first.
work=$(mktemp -d)
socket="vantrel-bench-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "$bench_name: output kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

wait_for() {
  i=0
  while ! tm capture-pane -p -t main | grep -q -- "$1"; do
    i=$((i + 1)); [ $i -gt 250 ] && { echo "$bench_name: timed out waiting for '$1'" >&2; exit 1; }
    sleep 0.02
  done
}
