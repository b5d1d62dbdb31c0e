#!/usr/bin/env bash
# Checks that every file or directory path docs/DESIGN.md names exists in the tree (a path
# with * must match something).
#   design_paths.sh SOURCE_DIR
set -u
cd "$1" || exit 1
failures=0
paths=$(grep -oE '`[A-Za-z0-9_.*-]+(/[A-Za-z0-9_.*<>-]*)+`' docs/DESIGN.md | tr -d '`' | sort -u)
[ -n "$paths" ] || { echo "FAIL: no paths found in docs/DESIGN.md"; exit 1; }
for path in $paths; do
  [[ $path == *'<'* ]] && continue  # a pattern such as tools/<name>/
  if ! compgen -G "$path" >/dev/null; then
    echo "FAIL: docs/DESIGN.md names $path, which does not exist"
    failures=$((failures + 1))
  fi
done
# The layer diagram's directories too.
for dir in $(sed -n '/^```$/,/^```$/p' docs/DESIGN.md | grep -oE '^[a-z]+(/[a-z]+)?/' | sort -u); do
  [ -d "$dir" ] || { echo "FAIL: docs/DESIGN.md names $dir, which does not exist"; failures=$((failures + 1)); }
done
echo "$(wc -w <<<"$paths") paths checked"
[ "$failures" = 0 ]
