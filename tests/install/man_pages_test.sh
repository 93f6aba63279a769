#!/usr/bin/env bash
# The man pages as mandoc and man read them: lint-clean, dated, with the
# sections a reader looks for; the window's synopsis as its --help says it.
# usage: man_pages_test.sh WINDOW_PROGRAM MAN_PAGE... (the window's page, ferrovane.1,
# only where the window is built)
set -u
window=${1:?usage: man_pages_test.sh WINDOW_PROGRAM MAN_PAGE...}
shift
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

for page in "$@"; do
  name=$(basename "$page")
  expect "$name: mandoc -Tlint" "" "$(mandoc -Tlint -W style "$page" 2>&1)"
  date=$(sed -n 's/^\.TH [^ ]* [0-9] \([0-9-]*\) .*/\1/p' "$page")
  [[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "$name: no date in .TH"
  for section in SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO"; do
    grep -qE "^\.SH \"?$section\"?$" "$page" || fail "$name: no $section section"
  done
  environment=$(sed -n '/^\.SH ENVIRONMENT$/,/^\.SH /p' "$page")
  for variable in LC_PAPER XDG_CONFIG_HOME; do
    grep -q "$variable" <<<"$environment" || fail "$name: ENVIRONMENT names no $variable"
  done
done

# The window's first synopsis line, as man renders it, is the usage --help
# gives.
for page in "$@"; do
  [ "$(basename "$page")" = ferrovane.1 ] || continue
  synopsis=$(MANWIDTH=200 man -l "$page" 2>/dev/null | sed -n '/^SYNOPSIS$/{n;s/^ *//;p;q}')
  usage=$(env -u DISPLAY -u WAYLAND_DISPLAY "$window" --help | sed -n '1s/^usage: //p')
  expect "ferrovane.1: the synopsis of --help" "$usage" "$synopsis"
done

finish "man pages: lint-clean, dated, every section there"
