#!/usr/bin/env bash
# End-to-end runs of ferrovane-cli: output streams and exit codes.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

run() {  # run STDIN ARGS...: sets out, err, code
  local input=$1
  shift
  local tmp
  tmp=$(mktemp -d)
  printf '%s' "$input" | "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
  rm -rf "$tmp"
}

run '' design
expect "start-up form: header" " (TL10)" "$out"
expect "start-up form: message" "'' is not a valid floating point value." "$err"
expect "start-up form: exit" 1 "$code"

run $'DamEdit=4\nBeamTypeBox=0\n' design -
expect "laser: damage line" "Damage: 4d (2) burn" "$(sed -n 2p <<<"$out")"

tmpfile=$(mktemp)
printf 'DamEdit=4\nBeamTypeBox=0\n' >"$tmpfile"
run '' design "$tmpfile"
expect "design from a file: damage line" "Damage: 4d (2) burn" "$(sed -n 2p <<<"$out")"
rm -f "$tmpfile"

run $'DamEdit=4\nBogus=1\n' design
expect "bad file: nothing on stdout" "" "$out"
expect "bad file: message" "design file line 2: unknown field 'Bogus'" "$err"
expect "bad file: exit" 2 "$code"

run '' design /nonexistent/design.txt
expect "missing file: exit" 2 "$code"

run '' fields
expect "fields: exit" 0 "$code"
expect "fields: first control" 'NameEdit  text  start ""  "Weapon Name"' "$(head -1 <<<"$out")"
expect "fields: beam items" "    20: Singularity Beam (TL11^)" \
  "$(grep -F '20: Singularity' <<<"$out")"
controls=$(grep -c '^[^ ]' <<<"$out")

run 'Bogus=1' randomize --seed 7
expect "randomize without a file: stdin unread" 0 "$code"
expect "randomize: every field, then the two comment lines" $((controls + 2)) "$(wc -l <<<"$out")"
expect "randomize: disabled line" 1 \
  "$(sed -n "$((controls + 1))p" <<<"$out" | grep -cE '^# disabled:( [A-Za-z]+)*$')"
expect "randomize: label line" "# MaxRoFLabel: Supported RoF" \
  "$(sed -n "$((controls + 2))"'s/^\(# MaxRoFLabel: Supported RoF\).*/\1/p' <<<"$out")"
first=$out
run '' randomize --seed 7
expect "randomize --seed: reproducible" "$first" "$out"
run "$first" design
expect "randomize output is a design file" 0 "$code"
run $'NameEdit=Zap\nHouseDRBox=1\nArbCF=2\n' randomize --seed 7 -
expect "randomize keeps untouched fields" $'NameEdit=Zap\nHouseDRBox=1\nArbCF=2' \
  "$(grep -E '^(NameEdit|HouseDRBox|ArbCF)=' <<<"$out")"
run $'DamEdit=4\nBogus=1\n' randomize --seed 7 -
expect "randomize bad file: message" "design file line 2: unknown field 'Bogus'" "$err"
expect "randomize bad file: nothing on stdout" "" "$out"
expect "randomize bad file: exit" 2 "$code"
for args in "--seed" "--seed x" "--seed -1" "--seed 18446744073709551616" "--bogus" "a b"; do
  # shellcheck disable=SC2086
  run '' randomize $args
  expect "randomize $args: exit" 2 "$code"
  expect "randomize $args: usage" "Usage: ferrovane-cli randomize [--seed N] [FILE]" \
    "$(grep -F 'Usage:' <<<"$err")"
done

run '' frobnicate
expect "unknown command: exit" 2 "$code"
run '' design --bogus
expect "unknown option: exit" 2 "$code"
for command in design fields randomize; do
  run '' "$command" --help
  expect "$command --help: exit" 0 "$code"
done
run '' --help
expect "--help: exit" 0 "$code"

# Every word of the command line is used or refused: after "--" the words are
# operands, a word left over is named, options come after the command's name.
cd "$tmp" || exit 1
printf 'DamEdit=4\nBeamTypeBox=0\n' >G
# ARGS | EXIT | the first line of standard error
while IFS='|' read -r args want_code want_err; do
  # shellcheck disable=SC2086
  "$cli" $args >out 2>err </dev/null
  expect "$args: exit" "$want_code" "$?"
  expect "$args: message" "$want_err" "$(head -1 err)"
done <<'CASES'
design -- G|0|
design G --format json|0|
design G -- /nonexistent|2|ferrovane-cli: cannot read '/nonexistent': No such file or directory
design -- --help|2|ferrovane-cli: cannot read '--help': No such file or directory
randomize --seed 1 -- G|0|
randomize --seed 1 G -- extra|2|ferrovane-cli randomize: unexpected argument 'extra'
randomize --seed 1 G -- --|2|ferrovane-cli randomize: unexpected argument '--'
sweep G -- DamEdit=1..2|0|
fields x|2|ferrovane-cli fields: unexpected argument 'x'
--format json design G|2|ferrovane-cli: option '--format' before the command: options follow the command's name
--max 5 sweep G DamEdit=1..9|2|ferrovane-cli: option '--max' before the command: options follow the command's name
bogus design G|2|ferrovane-cli: unknown command 'bogus'
help design x|2|ferrovane-cli: unexpected argument 'x'
--version x|2|ferrovane-cli: unexpected argument 'x'
CASES
expect "design -- G: the statblock of G" "$("$cli" design G)" "$("$cli" design -- G)"
expect "randomize -- G: the design of G" "$("$cli" randomize --seed 1 G)" \
  "$("$cli" randomize --seed 1 -- G)"
expect "help design: the command's help" "$("$cli" design --help)" "$("$cli" help design)"

# A command line of operands alone is read without the parser; the same
# words after "--" go through it. Nothing of the two runs may differ.
mkdir -p armoury && cp G armoury/
while read -r command operands; do
  # shellcheck disable=SC2086
  "$cli" "$command" $operands >plain.out 2>plain.err </dev/null
  plain="$? $(cat plain.out plain.err)"
  # shellcheck disable=SC2086
  "$cli" "$command" -- $operands >parsed.out 2>parsed.err </dev/null
  expect "$command $operands: as parsed" "$? $(cat parsed.out parsed.err)" "$plain"
done <<'CASES'
design G
design G /nonexistent G
design armoury
randomize G extra
sweep G
sweep G DamEdit=1..3 BeamTypeBox=0,1
sweep G DamEdit=x
table armoury
table G armoury
search G
fields x
CASES

# Every format a command names, in its --format message and its --help,
# works for it: the message lists the catalogue's formats of the command.
pistol=$tmp/formats.design
"$cli" randomize --seed 1 >"$pistol"
while read -r command operands; do
  formats=$("$cli" $command --format nope $operands 2>&1 >/dev/null |
    sed -n '1s/.*--format needs //p' | sed 's/,\| or / /g')
  [ -n "$formats" ] || fail "$command --format nope: no list of formats"
  for format in $formats; do
    # shellcheck disable=SC2086
    "$cli" $command --format "$format" $operands >/dev/null 2>"$tmp/err" </dev/null ||
      fail "$command --format $format: $(head -1 "$tmp/err")"
    "$cli" $command --help | grep -qw -- "$format" || fail "$command --help names no $format"
  done
done <<CASES
design $pistol
randomize --count 3 --seed 1
sweep $pistol DamEdit=1..2
search $pistol --vary DamEdit=1..2
table $pistol
CASES

finish "cli: all checks passed"
