#!/usr/bin/env bash
# Crash test of the rewriting tools: RUNS runs each of hiremap and pictfix over COUNT panels
# with mixed-case names (half of them with a previous backup, one in eight a symbolic link to
# a panel in another directory), each run killed after a random delay: with SIGTERM every
# fourth run, else with SIGKILL. After every kill each panel name must hold the old or the
# new panel byte for byte, each backup the previous backup or the old panel (and the old panel
# whenever the panel is new), and the next run must leave no temporary file: also beside a
# linked panel's target, and none that is a second name of a panel the next run locks. Not run by
# ctest (it takes minutes); prints the figures and exits 1 on any loss. A run ended by
# SIGTERM removes its own temporary files: none may be left after it.
#   bash tests/crash_rewrite.sh [RUNS] [COUNT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
count=${2:-2000}
build=${VANTREL_BENCH_BUILD:-$top/build/bench}
if [ -z "${VANTREL_BENCH_BUILD:-}" ]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/old"
"$build/bench/generate_panels" "$work/old" "$count" >/dev/null

# An entry mask in every panel (so that pictfix converts each one), mixed-case names, a
# previous backup for every other panel, and some panels reached through a link.
python3 "$top/bench/add_masks.py" "$work/old"
python3 - "$work/old" <<'PY'
import os, sys
d = sys.argv[1]
os.mkdir(os.path.join(d, 'store'))
for i, name in enumerate(sorted(n for n in os.listdir(d) if n != 'store')):
    path = os.path.join(d, name)
    b = open(path, 'rb').read()
    os.remove(path)
    new = name.upper() if i % 2 else name
    at = os.path.join('store', new) if i % 8 == 5 else new
    open(os.path.join(d, at), 'wb').write(b)
    if at != new:
        os.symlink(at, os.path.join(d, new))
    if i % 4 < 2:
        backup = at[:-1] + ('B' if at[-1].isupper() else 'b')
        open(os.path.join(d, backup), 'wb').write(b'previous backup of ' + new.encode())
PY
for t in 0 1 2 3 4 5 6 7; do echo "$t 8 $((t + 8))"; done > "$work/control"
ls "$work/old" | grep -i 'l$' > "$work/names"

run_tool() {  # TOOL: over every panel of the current directory
  case $1 in
    hiremap) xargs -n 500 -a "$work/names" "$build/tools/hiremap/hiremap" <"$work/control" ;;
    pictfix) xargs -n 500 -a "$work/names" "$build/tools/pictfix/pictfix" ;;
  esac
}

total_losses=0
for tool in hiremap pictfix; do
  # The new panels, from one complete run.
  rm -rf "$work/new" && cp -a "$work/old" "$work/new"
  t0=$(date +%s.%N)
  (cd "$work/new" && run_tool $tool 2>/dev/null) || true
  t1=$(date +%s.%N)
  full=$(awk -v a="$t0" -v z="$t1" 'BEGIN { print z - a }')
  killed=0 old_left=0 new_left=0 losses=0 removed=0 terminated=0
  for ((run = 1; run <= runs; ++run)); do
    rm -rf "$work/run" && cp -a "$work/old" "$work/run"
    delay=$(awk -v f="$full" -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * f }')
    (cd "$work/run" && exec setsid bash -c "$(declare -f run_tool); work=$work build=$build; run_tool $tool" 2>/dev/null) &
    pid=$!
    sleep "$delay"
    signal=KILL
    if ((run % 4 == 0)); then signal=TERM; fi
    if kill -"$signal" -- -"$pid" 2>/dev/null; then
      killed=$((killed + 1))
      if [ $signal = TERM ]; then terminated=$((terminated + 1)); fi
    fi
    wait "$pid" 2>/dev/null || true
    # A killed process may still be finishing a sync: it is gone only when its group is.
    while kill -0 -- -"$pid" 2>/dev/null; do sleep 0.01; done
    result=$(python3 - "$work/old" "$work/new" "$work/run" <<'PY'
import os, sys
old_dir, new_dir, run_dir = sys.argv[1:]
def read(d, n):
    try:
        return open(os.path.join(d, n), 'rb').read()
    except FileNotFoundError:
        return None
losses = olds = news = 0
for name in os.listdir(old_dir):
    if not name.lower().endswith('l'):
        continue
    linked = os.path.islink(os.path.join(old_dir, name))
    at = os.readlink(os.path.join(old_dir, name)) if linked else name
    backup = at[:-1] + ('B' if at[-1].isupper() else 'b')
    old, new = read(old_dir, name), read(new_dir, name)
    previous = read(old_dir, backup)
    panel, kept = read(run_dir, name), read(run_dir, backup)
    if linked and not os.path.islink(os.path.join(run_dir, name)):
        losses += 1
    elif panel == old and kept in (previous, old):
        olds += 1
    elif panel == new and kept == old:
        news += 1
    else:
        losses += 1
temporaries = sum(1 for d in (run_dir, os.path.join(run_dir, 'store'))
                  for n in os.listdir(d) if n.startswith('.vantrel-tmp.'))
print(losses, olds, news, temporaries)
PY
)
    read -r l o n tmp <<<"$result"
    if [ $signal = TERM ]; then l=$((l + tmp)); fi
    losses=$((losses + l)) old_left=$((old_left + o)) new_left=$((new_left + n))
    [ -n "${CRASH_KEEP:-}" ] && [ "$tmp" != 0 ] && rm -rf "$CRASH_KEEP" && cp -a "$work/run" "$CRASH_KEEP" || true
    # The next run removes what the killed one left behind.
    (cd "$work/run" && run_tool $tool 2>/dev/null >/dev/null) || true
    left=$(find "$work/run" -name '.vantrel-tmp.*' | wc -l)
    removed=$((removed + tmp))
    if [ "$left" != 0 ]; then losses=$((losses + left)); fi
    [ -n "${CRASH_VERBOSE:-}" ] && echo "run $run: SIG$signal delay $delay losses $l old $o new $n temporaries $tmp left $left" || true
  done
  printf '%s: %d runs (%d killed while running, %d of them by SIGTERM, full run %.2f s), panels old %d / new %d, temporaries left by the kills %d, left after the next run 0 expected, losses %d\n' \
    "$tool" "$runs" "$killed" "$terminated" "$full" "$old_left" "$new_left" "$removed" "$losses"
  total_losses=$((total_losses + losses))
done
[ "$total_losses" = 0 ]
