#!/usr/bin/env bash
# Every program of the project with its standard input, output or error
# closed, as a careless script or a service manager may start it: each of
# them in place is /dev/null, so that no file the program opens takes that
# place (a PDF being written, a pipe, the display's socket) to be read from
# or written into by mistake.
# usage: closed_descriptors_test.sh GOLDEN_DIR
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
pdf=${FERROVANE_PDF:?set FERROVANE_PDF to the ferrovane-pdf executable}
window=${FERROVANE_WINDOW:-}
golden=${1:?usage: closed_descriptors_test.sh GOLDEN_DIR}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
pistol=$golden/laser_pistol.design

# design -o with each closed, and all three: a whole PDF. (What a closed
# standard input or output does to the other commands, cli_failures_test
# checks: a message and exit 2 or 3, as before.)
for closed in "<&-" ">&-" "2>&-" "<&- >&- 2>&-"; do
  rm -f "$tmp/out.pdf"
  eval "\"\$cli\" design --format pdf -o \"\$tmp/out.pdf\" \"\$pistol\" </dev/null $closed"
  expect "design -o, $closed: exit" 0 "$?"
  pdfinfo "$tmp/out.pdf" >/dev/null 2>&1 || fail "design -o, $closed: no whole PDF"
done

# The renderer: a closed input or output told as such, a closed standard
# error no matter.
expect "ferrovane-pdf <&-" "ferrovane-pdf: cannot read the statblocks: Bad file descriptor
3" \
  "$("$pdf" <&- 2>&1 >/dev/null; echo $?)"
expect "ferrovane-pdf >&-" "ferrovane-pdf: cannot write the PDF: Bad file descriptor
3" \
  "$("$pdf" </dev/null 2>&1 >&-; echo $?)"
"$pdf" </dev/null >"$tmp/none.pdf" 2>&-
expect "ferrovane-pdf 2>&-: exit" 0 "$?"
pdfinfo "$tmp/none.pdf" >/dev/null 2>&1 || fail "ferrovane-pdf 2>&-: no PDF"

# The window: its descriptors 0, 1 and 2 are /dev/null while it runs.
if [ -n "$window" ]; then
  export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/config XDG_RUNTIME_DIR=$tmp/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  QT_QPA_PLATFORM=offscreen "$window" "$pistol" <&- >&- 2>&- &
  started=$!
  # Until the window has opened what it opens at start (fonts, its event
  # loop's descriptors), at most 20 s.
  for _ in $(seq 200); do
    [ "$(ls "/proc/$started/fd" 2>/dev/null | wc -l)" -ge 8 ] && break
    sleep 0.1
  done
  sleep 0.5
  expect "the window's descriptors 0, 1 and 2" "/dev/null /dev/null /dev/null" \
    "$(for fd in 0 1 2; do readlink "/proc/$started/fd/$fd" || echo closed; done | tr '\n' ' ' |
      sed 's/ $//')"
  kill "$started"
  wait "$started" 2>/dev/null
fi

finish "every program with its standard descriptors closed: all checks passed"
