#!/usr/bin/env bash
# Sources the bash completion of the tools and checks what it offers, in a folder of panels;
# checks the zsh one's syntax where zsh is installed.
#   completion_test.sh BASH_COMPLETION [ZSH_COMPLETION]
set -u
script=$1 zsh_script=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch A.PNL b.pnl c.Pnl notes.txt ORDERS.SRC
mkdir forms && touch forms/D.PNL forms/e.txt
# The script uses compopt, which works only inside a completion; outside one it is a no-op.
compopt() { :; }
# shellcheck source=/dev/null
source "$script"
failures=0

# Each case: the words up to the cursor, the last one being completed, then what is
# offered, all separated by |.
cases=(
  "hiremap||A.PNL b.pnl c.Pnl forms"
  "hisurvey|b|b.pnl"
  "pictfix|forms/|forms/D.PNL"
  "formprint|-b||A.PNL b.pnl c.Pnl forms"
  "formprint|-|--help --html --svg --version -b"
  "formprint|--svg||A.PNL b.pnl c.Pnl forms"
  "formfill|-|--help --json --version -h -l"
  "formfill|-l||"
  "paneltext|-b||A.PNL ORDERS.SRC b.pnl c.Pnl forms notes.txt"
  "paneltext|-b|x.txt||A.PNL b.pnl c.Pnl forms"
  "picklist|-t||"
  "picklist|-|--help --null --version -0 -c -h -m -t"
  "reflist||A.PNL ORDERS.SRC b.pnl c.Pnl forms notes.txt"
  "libcat|-|--help --version -v"
  "textpager|n|notes.txt"
  "textpager|-e|u|utf-8"
  "reflist|-|--help --version -j -s"
  "reflist|-j||"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -a parts <<<"$c|"
  want=${parts[${#parts[@]} - 1]}
  COMP_WORDS=("${parts[@]:0:${#parts[@]}-1}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vantrel "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | xargs)
  if [ "$got" != "$want" ]; then
    echo "FAIL: ${COMP_WORDS[*]}<TAB>: offered '$got', expected '$want'"
    failures=$((failures + 1))
  fi
done
# Every tool has the completion.
for tool in textpager formprint hisurvey hiremap pictfix libcat reflist formfill paneltext picklist; do
  complete -p "$tool" 2>/dev/null | grep -q -- "-F _vantrel" || {
    echo "FAIL: no completion for $tool"
    failures=$((failures + 1))
  }
done
if [ -n "$zsh_script" ] && command -v zsh >/dev/null; then
  zsh -n "$zsh_script" || { echo "FAIL: $zsh_script does not parse"; failures=$((failures + 1)); }
fi
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
