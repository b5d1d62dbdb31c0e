#!/usr/bin/env bash
# paneltext with standard output on a full device: "paneltext: write error", status 1.
#   write_error.sh PANELTEXT EXAMPLES_DIR
set -u
paneltext=$1 examples=$2
[ -w /dev/full ] || { echo "no /dev/full"; exit 0; }
cd "$examples" || exit 1
"$paneltext" ORDERS >/dev/full 2>"${TMPDIR:-/tmp}/paneltext-write-error.$$"
status=$?
said=$(cat "${TMPDIR:-/tmp}/paneltext-write-error.$$")
rm -f "${TMPDIR:-/tmp}/paneltext-write-error.$$"
[ "$status" = 1 ] || { echo "status $status, expected 1"; exit 1; }
[ "$said" = "paneltext: write error" ] || { echo "said: $said"; exit 1; }
