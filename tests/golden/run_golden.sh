#!/usr/bin/env bash
# Runs one golden case of a tool and compares its standard output, standard error and exit
# status with the expected files of the case.
#   run_golden.sh TOOL PANELBUILD CASE_DIR
# A case directory holds:
#   args               the command line after the tool's name (shell words, run in a work dir)
#   env                optional VAR=value lines
#   stdin              optional standard input (otherwise /dev/null)
#   *.panel            panel descriptions, built into the work dir as <name>.PNL, or as <name>
#                      when the description is called <name>.panel and <name> has an extension
#   setup              optional shell script run in the work dir before the tool
#   check              optional shell script run in the work dir after the tool (exit 0 = pass)
#   expected.stdout, expected.stderr, expected.status   (missing stream files mean empty)
#   any other file     copied into the work dir
# With UPDATE_GOLDEN=1 the expected files are written from what the tool printed.
set -u
tool=$1 panelbuild=$2 case_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for f in "$case_dir"/*; do
  base=$(basename "$f")
  case "$base" in
    args|env|stdin|setup|check|expected.*) ;;
    *.panel)
      target=${base%.panel}
      [[ $target == *.* ]] || target=$target.PNL
      "$panelbuild" "$f" "$work/$target" || { echo "cannot build $base"; exit 1; } ;;
    *) cp -r "$f" "$work/" ;;
  esac
done

cd "$work" || exit 1
[ -f "$case_dir/setup" ] && PANELBUILD=$panelbuild bash "$case_dir/setup"
env_args=()
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line; do [ -n "$line" ] && env_args+=("$line"); done < "$case_dir/env"
fi
input=/dev/null
[ -f "$case_dir/stdin" ] && input=$case_dir/stdin
args=$(cat "$case_dir/args" 2>/dev/null)
eval "set -- $args"
env "${env_args[@]}" "$tool" "$@" <"$input" >"$work/.stdout" 2>"$work/.stderr"
status=$?

if [ "${UPDATE_GOLDEN:-0}" = 1 ]; then
  cp "$work/.stdout" "$case_dir/expected.stdout"
  cp "$work/.stderr" "$case_dir/expected.stderr"
  echo "$status" > "$case_dir/expected.status"
  exit 0
fi

failed=0
for stream in stdout stderr; do
  expected=$case_dir/expected.$stream
  [ -f "$expected" ] || expected=/dev/null
  if ! cmp -s "$expected" "$work/.$stream"; then
    echo "--- $stream differs:"
    diff <(od -c "$expected") <(od -c "$work/.$stream") | head -40
    failed=1
  fi
done
want=$(cat "$case_dir/expected.status" 2>/dev/null || echo 0)
if [ "$status" != "$want" ]; then
  echo "--- exit status $status, expected $want"
  failed=1
fi
if [ -f "$case_dir/check" ] && ! bash "$case_dir/check"; then
  echo "--- check failed"
  failed=1
fi
exit $failed
