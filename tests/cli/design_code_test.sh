#!/usr/bin/env bash
# Design codes through ferrovane-cli: every design reads back from its code
# to the same statblock, bad codes are refused naming the fault, and every
# command that takes a design file takes a code.
#
#   design_code_test.sh GOLDEN_DIR SAMPLE_DESIGN
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
golden=${1:?usage: design_code_test.sh GOLDEN_DIR SAMPLE_DESIGN}
sample=${2:?usage: design_code_test.sh GOLDEN_DIR SAMPLE_DESIGN}
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../checks.sh"

# The statblock, the messages and the exit code of `design` of one operand.
design_of() {
  "$cli" design "$1" 2>&1
  echo "exit $?"
}

# The sample and every golden design, one code each.
for file in "$sample" "$golden"/*.design; do
  code=$("$cli" code "$file")
  expect "$(basename "$file"): design of its code" "$(design_of "$file")" "$(design_of "$code")"
  expect "$(basename "$file"): the code as a design file reads to it" "$(design_of "$file")" \
    "$("$cli" design --format design "$code" | "$cli" design 2>&1; echo "exit $?")"
done
sample_code=$("$cli" code "$sample")
expect "the sample's code is at most 200 characters" 1 "$((${#sample_code} <= 200))"

# A thousand random designs with a short name: their statblocks (and
# messages) from the files and from the codes, as one command each.
mkdir "$tmp/random"
"$cli" randomize --count 1000 --seed 34 | sed 's/^NameEdit=$/NameEdit=Blaster Mk 7/' |
  awk -v dir="$tmp/random" 'BEGIN { n = 0 } /^$/ { n++; next } { print > sprintf("%s/%04d.design", dir, n) }'
files=("$tmp"/random/*.design)
expect "a thousand random designs" 1000 "${#files[@]}"
mapfile -t codes < <("$cli" code "${files[@]}")
expect "a code for each" 1000 "${#codes[@]}"
longest=0
for code in "${codes[@]}"; do ((${#code} > longest)) && longest=${#code}; done
expect "every random design's code is at most 200 characters" 1 "$((longest <= 200))"
# The statblocks without the lines that head them, which name the operand.
statblocks() {
  "$cli" design "$@" 2>/dev/null | grep -v '^# '
  echo "exit ${PIPESTATUS[0]}"
}
expect "random designs: the statblocks of their codes" "$(statblocks "${files[@]}")" \
  "$(statblocks "${codes[@]}")"
expect "random designs: their JSON carries the codes" "$(printf '%s\n' "${codes[@]}")" \
  "$("$cli" design --format jsonl "${files[@]}" | sed 's/.*"code":"\([^"]*\)".*/\1/')"

# Bad codes: exit 2, the message naming the fault.
cut=${sample_code%?}
changed=${sample_code:0:30}$([ "${sample_code:30:1}" = A ] && echo B || echo A)${sample_code:31}
bomb=$(<"$here/zlib_bomb.code")
prefix="ferrovane-cli: cannot read design code"
# NAME | CODE | MESSAGE
cases=(
  "empty|ferrovane:|$prefix 'ferrovane:': empty: nothing follows 'ferrovane:'"
  "no design|ferrovane:1.|$prefix 'ferrovane:1.': empty: no design follows the version"
  "truncated by one character|$cut|$prefix '${cut:0:24}...': truncated: it ends before the design does"
  "one character changed|$changed|$prefix '${changed:0:24}...': altered: its checksum does not match"
  "unknown version|ferrovane:2.${sample_code:12}|$prefix 'ferrovane:2.${sample_code:12:12}...': unknown version 2: this Ferrovane reads version 1"
  "not base64url|ferrovane:1.abc+def|$prefix 'ferrovane:1.abc+def': not base64url: character 16 is not a letter, a digit, '-' or '_'"
  "a zlib bomb|$bomb|$prefix '${bomb:0:24}...': too large: it inflates past the 16 MiB a design file may be"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name code want_err <<<"$entry"
  err=$("$cli" design "$code" 2>&1 >/dev/null)
  expect "$name: exit" 2 "$?"
  expect "$name: message" "$want_err" "$err"
done

# A file whose name starts with the scheme is reached through a path.
cp "$sample" "$tmp/ferrovane:1.x"
expect "./ferrovane:... is a file" "$(design_of "$sample")" "$(cd "$tmp" && design_of ./ferrovane:1.x)"

# code: standard input, several files, a code, and a file that is missing.
expect "code of standard input" "$sample_code" "$("$cli" code <"$sample")"
expect "code of '-'" "$sample_code" "$("$cli" code - <"$sample")"
expect "code of a code" "$sample_code" "$("$cli" code "$sample_code")"
out=$("$cli" code "$sample" "$tmp/missing.design" "$golden/laser_pistol.design" 2>"$tmp/err")
expect "code: a missing file exits 2" 2 "$?"
expect "code: the others still printed" "$sample_code
$("$cli" code "$golden/laser_pistol.design")" "$out"
expect "code: the missing file named" \
  "ferrovane-cli: cannot read '$tmp/missing.design': No such file or directory" "$(<"$tmp/err")"

# The commands that take a design file take a code.
laser=$("$cli" code "$golden/laser_pistol.design")
for command in "randomize --seed 3" "sweep --format csv" "search --vary DamEdit=1..4 --top 2"; do
  read -r -a words <<<"$command"
  extra=()
  [ "${words[0]}" = sweep ] && extra=(DamEdit=1..3)
  expect "${words[0]} takes a code" \
    "$("$cli" "${words[@]}" "$golden/laser_pistol.design" "${extra[@]}" 2>&1; echo "exit $?")" \
    "$("$cli" "${words[@]}" "$laser" "${extra[@]}" 2>&1; echo "exit $?")"
done
expect "table takes a code" "$("$cli" table --columns Name,Damage,Cost "$golden/laser_pistol.design")" \
  "$("$cli" table --columns Name,Damage,Cost "$laser")"
expect "design --format pdf takes a code" 1 \
  "$("$cli" design --format pdf "$laser" | head -c 5 | grep -c '%PDF-')"

finish "design codes: round trips, bad codes refused, every command takes one"
