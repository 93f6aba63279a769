#!/usr/bin/env bash
# The man page against the program: every command of the usage, each with
# its synopsis on one tag line of COMMANDS as man renders it, every option of
# each command's --help named, and a page groff reads without a warning.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
man_page=${1:?usage: man_page_test.sh MAN_PAGE}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

# The page as `MANWIDTH=80 man -l` shows it, without bold or underline.
groff -man -Tutf8 -rLL=78n -P-cbou "$man_page" >"$tmp/page" 2>/dev/null
sed -n '/^COMMANDS$/,/^[A-Z]/p' "$tmp/page" >"$tmp/commands"

# The commands the program's usage lists.
mapfile -t commands < <("$cli" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z]\+\).*/\1/p')
expect "the usage lists commands" 1 "$((${#commands[@]} > 0))"

# A command's synopsis without its options: its first Usage line (with the
# lines that continue it, not those of another form), each [--option VALUE]
# taken out.
operands() {  # operands COMMAND
  "$cli" "$1" --help | awk 'NR == 1 { sub(/^Usage: ferrovane-cli /, ""); line = $0; next }
    /^ +[^ ]/ && !/ferrovane-cli / && !done { sub(/^ +/, ""); line = line " " $0; next }
    { done = 1 } END { print line }' | sed -E 's/ \[--[a-z]+( [A-Z]+)?\]//g'
}

for command in "${commands[@]}"; do
  want=$(operands "$command")
  # The tag line: the command's name at the tag's indent; "[options]" stands
  # for the options, which OPTIONS describes. A short tag shares its line.
  tag=$(grep -m1 -E "^       $command( |$)" "$tmp/commands" | sed -E 's/^ +//; s/ \[options\]//')
  case "$tag" in
    "$want" | "$want "*) ;;
    *) expect "man page: $command's synopsis on its tag line" "$want" "$tag" ;;
  esac
  for option in $("$cli" "$command" --help | grep -oE -- '--[a-z]+' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$man_page" ||
      expect "man page names $command $option" "present" "missing"
  done
  expect "$command --help has an example" 1 "$("$cli" "$command" --help | grep -c '^Examples*:$')"
done
# The --format of OPTIONS names every format that a command's --format
# message lists (from the catalogue of formats), read without hyphenation.
groff -man -Tutf8 -rLL=78n -rHY=0 -P-cbou "$man_page" 2>/dev/null |
  awk '/^ *--format F$/ { inside = 1 } /^ *-o OUT/ { exit } inside' | tr -s ' \n' ' ' >"$tmp/formats"
for command in "${commands[@]}"; do
  for format in $("$cli" "$command" --format nope 2>&1 >/dev/null |
    sed -n '1s/.*--format needs //p' | sed 's/,\| or / /g'); do
    grep -qw -- "$format" "$tmp/formats" || fail "man page: --format names no $format"
  done
done
# Every command the page's COMMANDS describes is one of the usage: a
# command written up but not in cli/command_registry.cpp's table fails.
for tagged in $(grep -E "^       [a-z]+( |$)" "$tmp/commands" | awk '{ print $1 }' | sort -u); do
  [[ " ${commands[*]} " == *" $tagged "* ]] || fail "man page: $tagged is no command of the usage"
done
expect "man page: groff warnings" "" "$(groff -man -ww -z "$man_page" 2>&1)"

finish "man page: all checks passed"
