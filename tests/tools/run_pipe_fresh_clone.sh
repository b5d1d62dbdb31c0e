#!/usr/bin/env bash
# Checks that ./run builds once when two of them start together on a fresh clone: the
# README's pipe "./run hisurvey X | ./run hiremap X" must work from the first try.
#   run_pipe_fresh_clone.sh [REPOSITORY [BRANCH [CLONES]]]
# Each clone is a full release build; CMAKE_BUILD_PARALLEL_LEVEL (default 4) bounds it.
set -u
repository=${1:-$(git -C "$(dirname "$0")" rev-parse --show-toplevel)}
branch=${2:-$(git -C "$repository" rev-parse --abbrev-ref HEAD)}
clones=${3:-3}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for n in $(seq 1 "$clones"); do
  clone=$work/clone$n
  git clone -q --branch "$branch" "$repository" "$clone" || exit 1
  cd "$clone" || exit 1
  cp examples/ORDERS.PNL examples/CUSTOMER.PNL .
  ./run hisurvey ORDERS.PNL CUSTOMER.PNL 2>survey.err | ./run hiremap ORDERS.PNL CUSTOMER.PNL \
    2>remap.err
  statuses=("${PIPESTATUS[@]}")
  if [ "${statuses[0]}" = 0 ] && [ "${statuses[1]}" = 0 ] &&
     grep -q 'ORDERS.PNL : scanned' survey.err && grep -q 'CUSTOMER.PNL : ' remap.err &&
     ! grep -q 'no conversions requested\|run: ' remap.err survey.err; then
    echo "clone $n: ok"
  else
    echo "clone $n: FAILED (statuses ${statuses[*]})"
    cat survey.err remap.err
    failures=$((failures + 1))
  fi
  cd "$work" && rm -rf "$clone"
done
echo "$failures of $clones clone(s) failed"
[ "$failures" = 0 ]
