#!/usr/bin/env bash
# reflist's -j option: every golden case of reflist again with one, two and several
# threads, the option before and after -s, must give the case's expected outputs and
# status byte for byte; and a list of many files, some missing, gives the same output and
# messages on every thread count as on one.
#   threads.sh REFLIST PANELBUILD GOLDEN_DIR
set -u
reflist=$1 panelbuild=$2 golden=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for case_dir in "$golden"/reflist/*/; do
  name=$(basename "$case_dir")
  args=$(cat "$case_dir/args" 2>/dev/null)
  [ -n "$args" ] || continue  # the usage case has no file to list
  for option in "-j 1" "-j 2" "-j7" "-j 64"; do
    copy=$work/$name
    rm -rf "$copy"
    cp -r "$case_dir" "$copy"
    if [[ $args == "-s "* ]]; then
      # Both places the option may stand.
      printf -- '-s %s %s\n' "$option" "${args#-s }" > "$copy/args"
      bash "$golden/run_golden.sh" "$reflist" "$panelbuild" "$copy" ||
        { echo "case $name with -s $option"; failed=1; }
    fi
    printf -- '%s %s\n' "$option" "$args" > "$copy/args"
    bash "$golden/run_golden.sh" "$reflist" "$panelbuild" "$copy" ||
      { echo "case $name with $option"; failed=1; }
  done
done

# Many files, of many sizes, every seventh one missing: the output of each thread count
# against one thread's.
mkdir "$work/many" && cd "$work/many" || exit 1
names=()
for ((i = 0; i < 300; ++i)); do
  names+=("F$i.TXT")
  ((i % 7 == 3)) && continue
  for ((k = 0; k <= i % 40; ++k)); do
    printf 'text line %d\n; see >>>>PANEL%d_%d\n| --->HELP%d\n' "$k" "$i" "$k" "$k"
  done > "F$i.TXT"
done
"$reflist" -s -j 1 "${names[@]}" > one.out 2> one.err
one_status=$?
for option in -j2 "-j 16" ""; do
  # shellcheck disable=SC2086
  "$reflist" -s $option "${names[@]}" > many.out 2> many.err
  status=$?
  if ! cmp -s one.out many.out || ! cmp -s one.err many.err || [ "$status" != "$one_status" ]; then
    echo "300 files with '$option' differ from -j 1"
    failed=1
  fi
done
[ "$(wc -l < one.err)" = 43 ] || { echo "expected 43 messages: $(wc -l < one.err)"; failed=1; }
exit $failed
