#!/usr/bin/env bash
# Runs the tools as whole programs for what every one of them shares: --help and --version,
# lost standard output, file lists without a limit, running out of memory.
#   tool_frame_test.sh SECTION SOURCE_DIR NAME=PROGRAM...
# SECTION is options, write_errors, file_lists or out_of_memory.
set -u
section=$1 source_dir=$2
shift 2
declare -A program
for pair in "$@"; do program[${pair%%=*}]=${pair#*=}; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$source_dir"/examples/{ORDERS.PNL,CUSTOMER.PNL,ORDERS.SRC} .
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a tool with standard output to a file, /dev/full or closed; sets out, err, status.
run() {
  local target=$1 name=$2
  shift 2
  case $target in
    file) "${program[$name]}" "$@" >.out 2>.err </dev/null ;;
    full) "${program[$name]}" "$@" >/dev/full 2>.err </dev/null ;;
    closed) "${program[$name]}" "$@" >&- 2>.err </dev/null ;;
  esac
  status=$?
  out=$(cat .out 2>/dev/null) err=$(cat .err)
  rm -f .out
}

options() {
  for name in "${!program[@]}"; do
    [ "$name" = panelbuild ] && continue
    # --help: a one-line description, the usage the tool gives for a wrong command line,
    # a line for every option of that usage, and where the manual is.
    "${program[$name]}" --help >help.out 2>help.err </dev/null
    status=$?
    [ "$status" = 0 ] && [ ! -s help.err ] || fail "$name --help: status $status, $(cat help.err)"
    [[ $(head -n 1 help.out) =~ ^$name\ -\ [a-z].+[^.]$ ]] ||
      fail "$name --help: no one-line description: $(head -n 1 help.out)"
    [ "$(tail -n 1 help.out)" = "See man $name" ] || fail "$name --help: no 'See man $name'"
    # The usage a wrong command line gives (libcat's on standard output), in the help too.
    case $name in
      formfill | paneltext | picklist) "${program[$name]}" -x >usage.out 2>&1 </dev/null ;;
      *) "${program[$name]}" >usage.out 2>&1 </dev/null ;;
    esac
    usage=$(sed -n '/^usage: /,$p' usage.out | grep -E '^(usage: |       )')
    [ -n "$usage" ] || fail "$name: no usage text for a wrong command line"
    while IFS= read -r line; do
      grep -qxF -- "$line" help.out || fail "$name --help lacks the usage line '$line'"
    done <<<"$usage"
    # Every option of the usage and of the manual page's OPTIONS has its line.
    page_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$source_dir/docs/man/$name.1" |
      grep -oE '^\.(B|BI|BR) \\-(\\-)?[a-z0-9]+' | sed 's/^\.[A-Z]* //; s/\\//g')
    for option in $(grep -oE -- '(\[| )-[a-z0-9]' <<<"$usage" | tr -d '[ ') $page_options --help \
                  --version; do
      grep -qE -- "^  (-[a-z0-9], )?$option([ ,]|$)" help.out || fail "$name --help does not explain $option"
    done
    case $name in
      formfill | paneltext | picklist)
        "${program[$name]}" -h >h.out 2>&1 </dev/null
        cmp -s h.out help.out || fail "$name -h: not its --help" ;;
    esac
    run file "$name" --version
    [[ $out =~ ^$name\ \(Vantrel\ for\ Linux\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && [ "$status" = 0 ] ||
      fail "$name --version: status $status, '$out'"
  done
}

# The command lines of formfill, paneltext and picklist: one convention for the three.
# Each case: tool, expected status, expected first line of standard error, arguments.
option_table() {
  local cases=(
    "formfill|2|formfill: unknown option -x|-x ORDERS"
    "paneltext|2|paneltext: unknown option -x|-x ORDERS"
    "picklist|2|picklist: unknown option -x|-x list.txt"
    "formfill|2|formfill: unknown option --jason|--jason ORDERS"
    "paneltext|2|paneltext: unknown option --text|--text ORDERS"
    "picklist|2|picklist: unknown option -q|-mq list.txt"
    "formfill|2|formfill: -ORDERS: unable to read panel file|-- -ORDERS"
    "paneltext|2|paneltext: -ORDERS: unable to read panel file|-- -ORDERS"
    "picklist|2|picklist: -list.txt: No such file or directory|-- -list.txt"
    "formfill|2|formfill: MISSING: unable to read panel file|MISSING"
    "paneltext|2|paneltext: MISSING: unable to read panel file|MISSING"
    "paneltext|2|paneltext: MISSING.txt: cannot read the text|-b MISSING.txt"
    "picklist|2|picklist: missing.txt: No such file or directory|missing.txt"
    "formfill|2|formfill: -l needs a level|-l"
    "paneltext|2|usage: paneltext panelname|-b"
    "picklist|2|picklist: option -t needs a value|-t"
    "formfill|2|formfill: only one panel name|ORDERS CUSTOMER"
    "paneltext|2|usage: paneltext panelname|ORDERS CUSTOMER"
    "picklist|2|picklist: more than one file|list.txt other.txt"
    "paneltext|0||-- ORDERS"
    "paneltext|0||-bORDERS.txt NEW"
  )
  "${program[paneltext]}" ORDERS >ORDERS.txt
  for c in "${cases[@]}"; do
    IFS='|' read -r name want_status want_err args <<<"$c"
    read -r -a words <<<"$args"
    "${program[$name]}" "${words[@]}" >.out 2>.err </dev/null
    status=$?
    [ "$status" = "$want_status" ] && [ "$(head -n 1 .err)" = "$want_err" ] ||
      fail "$name $args: status $status, stderr '$(head -n 1 .err)'"
  done
  cmp -s NEW.PNL ORDERS.PNL || fail "paneltext -bORDERS.txt NEW did not build NEW.PNL"
}

write_errors() {
  # tool, where standard output goes, arguments
  local cases=(
    "formprint full ORDERS" "formprint closed -b ORDERS"
    "hisurvey full ORDERS.PNL CUSTOMER.PNL" "hisurvey closed ORDERS.PNL"
    "reflist full ORDERS.SRC" "reflist closed -s ORDERS.SRC MISSING.SRC"
    "libcat full" "libcat closed MISSING.LIB MISSING.IDX"
  )
  for name in "${!program[@]}"; do
    [ "$name" = panelbuild ] || cases+=("$name full --help" "$name closed --version")
  done
  for c in "${cases[@]}"; do
    read -r -a words <<<"$c"
    run "${words[1]}" "${words[0]}" "${words[@]:2}"
    [ "$status" = 1 ] && [ "$(tail -n 1 <<<"$err")" = "${words[0]}: write error" ] ||
      fail "$c: status $status, stderr '$err'"
  done
  # Nothing to write: a closed standard output loses nothing.
  printf 'no references here\n' >PLAIN.TXT
  run closed reflist PLAIN.TXT
  [ "$status" = 0 ] && [ -z "$err" ] || fail "reflist, nothing written: status $status, '$err'"
  # A closed standard output does not become the descriptor of a file opened later.
  cp ORDERS.PNL KEEP.PNL
  run closed formprint KEEP
  cmp -s KEEP.PNL ORDERS.PNL || fail "formprint with standard output closed changed the panel"
}

file_lists() {
  mkdir many && cd many || return
  local names=()
  for i in $(seq 1000 1599); do
    cp ../ORDERS.PNL "P$i.PNL"
    cp ../ORDERS.SRC "T$i.SRC"
    names+=("P$i.PNL")
  done
  run file hisurvey '*.PNL'
  [ "$(grep -c ' : scanned$' <<<"$err")" = 600 ] || fail "hisurvey '*.PNL': not 600 files"
  run file hisurvey "${names[@]}"
  [ "$(grep -c ' : scanned$' <<<"$err")" = 600 ] || fail "hisurvey with 600 names: not 600 files"
  run file reflist '*.SRC'
  [ "$(grep -c ' : T1599.SRC$' <<<"$out")" = 3 ] && [ "$(wc -l <<<"$out")" = 1800 ] ||
    fail "reflist '*.SRC': $(wc -l <<<"$out") lines"
  cd .. || return
  # Long paths and patterns: two directories of 100 characters, then the file.
  local deep
  deep=$(printf 'd%.0s' {1..100})/$(printf 'e%.0s' {1..100})
  mkdir -p "$deep" && cp ORDERS.SRC "$deep/"
  run file reflist "$deep/ORDERS.SRC" "$deep/*.SRC" "$(printf 'a%.0s' {1..124})*" ORDERS.SRC
  [ "$status" = 0 ] && [ "$(grep -c " : $deep/ORDERS.SRC$" <<<"$out")" = 6 ] &&
    [ "$(grep -c ' : ORDERS.SRC$' <<<"$out")" = 3 ] || fail "reflist, long paths: $status, $out"
}

# Under a tight address-space limit a tool either does its whole work with status 0, or says
# what failed with status 1; it never ends in an uncaught exception or reports success for
# files it did not process.
out_of_memory() {
  # The dynamic loader, which runs before the program, may itself run out of room.
  local loader_failure='error while loading shared libraries|cannot allocate TLS'
  local lowest=0
  for kb in $(seq 2000 200 40000); do
    if (ulimit -v "$kb" && "${program[hisurvey]}" --version) >/dev/null 2>&1; then
      lowest=$kb
      break
    fi
  done
  [ "$lowest" -gt 0 ] || { fail "hisurvey does not start under 40 MB"; return; }
  for kb in $(seq "$lowest" 40 $((lowest + 3000))); do
    for name in hisurvey pictfix; do
      cp "$source_dir"/examples/{ORDERS.PNL,CUSTOMER.PNL} .
      (ulimit -v "$kb" && exec "${program[$name]}" ORDERS.PNL CUSTOMER.PNL) >/dev/null 2>.err
      status=$? err=$(cat .err)
      done_lines=$(grep -c -E ' : (scanned|converted|unchanged)' <<<"$err")
      if [ "$status" = 0 ]; then
        [ "$done_lines" = 2 ] || fail "$name at $kb KB: status 0 after: $err"
      elif [ "$status" = 1 ]; then
        grep -q -E 'not enough memory|unable to|no memory' <<<"$err" ||
          fail "$name at $kb KB: status 1 without a reason: $err"
      elif ! grep -q -E "$loader_failure" <<<"$err"; then
        fail "$name at $kb KB: status $status: $err"
      fi
    done
    # The panel is there: lack of memory is never reported as an unreadable panel. (127:
    # the program could not even be loaded.)
    (ulimit -v "$kb" && exec "${program[formprint]}" ORDERS) >/dev/null 2>.err
    status=$? err=$(cat .err)
    case "$status:$err" in
      0: | "1:formprint: not enough memory") ;;
      *) grep -q -E "$loader_failure" <<<"$err" || fail "formprint at $kb KB: status $status: $err" ;;
    esac
  done
}

"$section"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
