#!/usr/bin/env bash
# The contract of `ferrovane-cli design` on a few golden design files (the
# core's golden test runs all of them): standard output holds the statblock's
# lines byte for byte, each ended by a newline; a finished run exits 0 with
# nothing on standard error; a stopped run exits 1 with its lines so far on
# standard output and "<message>." on standard error; the file read from a
# path, from standard input and from '-' gives the same three.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
golden=${1:?usage: golden_cli_test.sh GOLDEN_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

# A finished run, one with many notes, and two that stop at different steps.
names=(laser_pistol plasma_flamer_gatling shots_bad_tl no_beam)

same_file() {  # same_file NAME WANT GOT
  if ! diff -u --label "want" --label "got" "$2" "$3"; then fail "$1"; fi
}

# The expected file split into what the command writes: the lines on standard
# output, the message of "error: " with a full stop on standard error, the exit code.
split_expected() {  # split_expected NAME
  grep -v '^error: ' "$golden/$1.expected" >"$tmp/want.out"
  sed -n 's/^error: \(.*\)$/\1./p' "$golden/$1.expected" >"$tmp/want.err"
  if [ -s "$tmp/want.err" ]; then want_code=1; else want_code=0; fi
}

check_run() {  # check_run LABEL: compares $tmp/out, $tmp/err and $code with the wanted ones
  [ "$code" = "$want_code" ] || fail "$1: exit code $code, want $want_code"
  same_file "$1: standard output" "$tmp/want.out" "$tmp/out"
  same_file "$1: standard error" "$tmp/want.err" "$tmp/err"
}

for name in "${names[@]}"; do
  design=$golden/$name.design
  split_expected "$name"
  "$cli" design "$design" >"$tmp/out" 2>"$tmp/err"
  code=$?
  check_run "$name from its path"
  "$cli" design <"$design" >"$tmp/out" 2>"$tmp/err"
  code=$?
  check_run "$name from standard input"
  "$cli" design - <"$design" >"$tmp/out" 2>"$tmp/err"
  code=$?
  check_run "$name from '-'"
done

# A path with blanks, a semicolon and a dash still names one file.
name=${names[0]}
split_expected "$name"
odd="$tmp/-a design; with blanks.design"
cp "$golden/$name.design" "$odd"
"$cli" design "$odd" >"$tmp/out" 2>"$tmp/err"
code=$?
check_run "$name from a path with blanks"

finish "ferrovane-cli design on golden files: all checks passed"
