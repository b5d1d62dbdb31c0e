#!/usr/bin/env bash
# Runs the examples of the README as a newcomer would paste them into a fresh clone, and
# compares what they print with what the README shows (the screen tools' examples, which
# need a person at the terminal, are left out).
#   run_readme_examples.sh SOURCE_DIR TOOLS_DIR
# An example is a line "$ command" inside a ```sh block; the lines after it, up to the next
# "$ " line or the end of the block, are its expected output (standard output and standard error). Each
# command runs with bash in a scratch copy of the clone's examples and README, where
# ./run is a stand-in that runs the tools built in TOOLS_DIR (so no second build starts).
set -u
source_dir=$1 tools_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples" "$source_dir/README.md" "$work/"
cat > "$work/run" <<RUN
#!/usr/bin/env bash
tool=\$1; shift
exec "\$(find "$tools_dir" -maxdepth 2 -type f -name "\$tool" -perm -u+x | head -n 1)" "\$@"
RUN
chmod +x "$work/run"

failures=0 examples=0
check() {
  local command=$1 expected=$2
  [ -n "$command" ] || return 0
  # The screen tools need a person at a terminal: their examples are not replayed.
  [[ $command =~ (textpager|formfill|picklist) ]] && return 0
  examples=$((examples + 1))
  local actual
  actual=$(cd "$work" && env -u VLCONFIG -u PAIATT -u PNLMONO bash -c "$command" 2>&1 </dev/null)
  if [ "$actual" != "$expected" ]; then
    failures=$((failures + 1))
    echo "README example differs: \$ $command"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -n 20
  fi
}

in_block=0 command="" expected=""
have_expected=0
while IFS= read -r line; do
  if [ $in_block = 0 ]; then
    [[ $line == '```sh' ]] && in_block=1
    continue
  fi
  if [[ $line == '```' ]]; then
    check "$command" "$expected"
    in_block=0 command="" expected="" have_expected=0
  elif [[ $line == '$ '* ]]; then
    check "$command" "$expected"
    command=${line#'$ '} expected="" have_expected=0
  elif [ -n "$command" ]; then
    if [ $have_expected = 0 ]; then expected=$line; have_expected=1
    else expected+=$'\n'"$line"; fi
  fi
done < "$source_dir/README.md"

echo "$((examples - failures)) passed, $failures failed"
[ $failures = 0 ]
