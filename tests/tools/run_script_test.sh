#!/usr/bin/env bash
# ./run on a fresh clone says in one line that it builds, installs only what the release
# build needs, and is silent once built. cmake and the installer are stand-ins here.
#   run_script_test.sh SOURCE_DIR
set -u
source_dir=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
mkdir -p "$top/scripts" "$top/bin"
cp "$source_dir/run" "$top/run"
cat >"$top/scripts/install-dependencies" <<'STUB'
echo "$*" >>"$(dirname "$0")/../installs"
STUB
# cmake --preset release makes build.ninja; cmake --build makes a tool that says "ran".
cat >"$top/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = --preset ]; then mkdir -p build/release && touch build/release/build.ninja; fi
if [ "$1" = --build ]; then
  mkdir -p build/release/tools/hisurvey
  printf '#!/bin/sh\necho ran "$@"\n' >build/release/tools/hisurvey/hisurvey
  chmod +x build/release/tools/hisurvey/hisurvey
  echo "[1/1] Linking CXX executable tools/hisurvey/hisurvey"
fi
STUB
chmod +x "$top/bin/cmake"
failures=0
check() {  # what, got, expected
  [ "$2" = "$3" ] || { echo "FAIL: $1: got '$2', expected '$3'"; failures=$((failures + 1)); }
}
out=$(PATH=$top/bin:$PATH "$top/run" hisurvey X.PNL 2>"$top/err")
check "first run's output" "$out" "ran X.PNL"
check "first run's message" "$(cat "$top/err")" "building the release tools (first run)..."
out=$(PATH=$top/bin:$PATH "$top/run" hisurvey Y.PNL 2>"$top/err")
check "second run's output" "$out" "ran Y.PNL"
check "second run's message" "$(cat "$top/err")" ""
check "installs asked for" "$(sort -u "$top/installs")" "--release"
[ "$failures" = 0 ]
