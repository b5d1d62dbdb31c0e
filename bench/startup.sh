#!/usr/bin/env bash
# The start of the tools: COUNT runs of each tool's --version against COUNT runs of a bare
# /bin/true (the cost of starting any process: it loads only the C library), in
# interleaved rounds. Prints the time per run (median and range) and the ratio to
# /bin/true round by round (target for the screen tools: at most 1.3).
#   bench/startup.sh [BUILD] [COUNT] [ROUNDS]
# BUILD defaults to build/release (cmake --preset release && cmake --build --preset release).
# With VANTREL_BEFORE set to another build directory, its screen tools run in the same
# rounds too (named NAME-before).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
count=${2:-1000}
round_count=${3:-5}
. "$root/bench/timing.sh"
runs() { echo "for ((n = 0; n < count; ++n)); do $1 >/dev/null; done"; }
tools=(textpager picklist formfill formprint hisurvey reflist)
arguments=(true "$(runs /bin/true)")
for tool in "${tools[@]}"; do
  [ -x "$build/tools/$tool/$tool" ] || { echo "$build/tools/$tool/$tool is missing" >&2; exit 2; }
  arguments+=("$tool" "$(runs "$build/tools/$tool/$tool --version")")
done
names=(true "${tools[@]}")
if [ -n "${VANTREL_BEFORE:-}" ]; then
  for tool in textpager picklist formfill; do
    arguments+=("$tool-before" "$(runs "$VANTREL_BEFORE/tools/$tool/$tool --version")")
    names+=("$tool-before")
  done
fi
rounds "$round_count" "" "${arguments[@]}"
machine_line
echo "$count runs a command a round, $round_count rounds after one warm-up; LANG=${LANG:-unset}"
printf '%-10s %-24s %s\n' command 'us per run: median [range]' 'ratio to /bin/true'
scale=$(awk -v n="$count" 'BEGIN { print 1e6 / n }')
for name in "${names[@]}"; do
  printf '%-10s %-24s %s\n' "$name" "$(time_of "$name" "$scale" %.0f)" "$(ratio_of "$name" true)"
done
