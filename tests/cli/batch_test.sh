#!/usr/bin/env bash
# ferrovane-cli's batch commands end to end: design of several files, sweep
# against single design runs, randomize --count, output to a closed pipe.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

printf 'NameEdit=Zap\nBeamTypeBox=0\nConfigurationBox=1\nFocalArrayBox=3\nDamEdit=3\n' \
  >"$tmp/pistol.design"
printf 'DamEdit=4\nBogus=1\n' >"$tmp/bad.design"
printf 'BeamTypeBox=0\n' >"$tmp/stops.design"

# design of several files: headed, a blank line after each, bad files named.
"$cli" design "$tmp/pistol.design" "$tmp/bad.design" "$tmp/stops.design" \
  >"$tmp/out" 2>"$tmp/err"
expect "several files: exit is the worst" 2 "$?"
{
  echo "# $tmp/pistol.design"
  "$cli" design "$tmp/pistol.design"
  echo
  echo "# $tmp/stops.design"
  "$cli" design "$tmp/stops.design" 2>/dev/null
  echo
} >"$tmp/want"
expect "several files: statblocks" "$(cat "$tmp/want")" "$(cat "$tmp/out")"
expect "several files: messages name their file" \
  "$tmp/bad.design: design file line 2: unknown field 'Bogus'
$tmp/stops.design: '' is not a valid floating point value." "$(cat "$tmp/err")"
"$cli" design "$tmp/pistol.design" "$tmp/stops.design" >/dev/null 2>&1
expect "several files, one stops: exit" 1 "$?"
"$cli" design "$tmp/pistol.design" - <"$tmp/pistol.design" >/dev/null
expect "several files with standard input: exit" 0 "$?"

# sweep: each row as the single design run of that variant.
"$cli" sweep --format csv "$tmp/pistol.design" DamEdit=1..10 >"$tmp/sweep.csv"
expect "sweep of 10 damages: exit" 0 "$?"
for damage in 1 2 3 4 5 6 7 8 9 10; do
  sed "s/^DamEdit=.*/DamEdit=$damage/" "$tmp/pistol.design" | "$cli" design >"$tmp/one"
  want=$(sed -n -e 's/^Damage: //p' -e 's/^Weight: //p' -e 's/^Cost //p' "$tmp/one" | paste -sd'|')
  got=$(python3 -c '
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
row = next(r for r in rows if r["DamEdit"] == sys.argv[2])
print("|".join((row["Damage"], row["Weight"], row["Cost"])))' "$tmp/sweep.csv" "$damage")
  expect "sweep DamEdit=$damage against design" "$want" "$got"
done
expect "sweep: CRLF line ends" 11 "$(grep -c $'\r$' "$tmp/sweep.csv")"

# Two controls: every combination, the first slowest; a stopped run's message.
"$cli" sweep --columns Damage "$tmp/pistol.design" DamEdit=0,2 SuperBox=all >"$tmp/out"
expect "sweep of two controls: exit when a run stops" 1 "$?"
expect "sweep of two controls: table" \
  "DamEdit  SuperBox  Damage         Error
0        0         1d-5 (2) burn  Floating point division by zero.
0        1         1d-5 (2) burn  Floating point division by zero.
2        0         2d (2) burn
2        1         2d (2) burn" "$(cat "$tmp/out")"
"$cli" sweep --format markdown --columns Cost "$tmp/pistol.design" TLEdit=9..10 >"$tmp/out"
expect "sweep markdown: always an Error column" "| TLEdit | Cost | Error |
| --- | --- | --- |
| 9 | \$2525 |  |
| 10 | \$1025 |  |" "$(cat "$tmp/out")"
"$cli" sweep --format csv --columns Damage "$tmp/pistol.design" DamEdit=0,2 >"$tmp/out"
expect "sweep csv: a stopped run's message, the numbers after it" $'DamEdit,Damage,Error,Damage (dice),Damage (adds)\r
0,1d-5 (2) burn,Floating point division by zero.,1,-5\r
2,2d (2) burn,,2,0\r' "$(cat "$tmp/out")"

# Every core or one: the same rows in the same order, in every format.
for format in text csv markdown json jsonl; do
  "$cli" sweep --format $format --jobs 1 "$tmp/pistol.design" DamEdit=0..3:0.25 SuperBox=all \
    BeamTypeBox=0..20:4 >"$tmp/one" 2>/dev/null
  one=$?
  "$cli" sweep --format $format --jobs 7 "$tmp/pistol.design" DamEdit=0..3:0.25 SuperBox=all \
    BeamTypeBox=0..20:4 >"$tmp/many" 2>/dev/null
  expect "sweep --format $format on 7 threads: exit as on one" "$one" "$?"
  cmp -s "$tmp/one" "$tmp/many" || expect "sweep --format $format on 7 threads" "as on one" "differs"
done
for jobs in 0 1025 x; do
  "$cli" sweep --jobs $jobs "$tmp/pistol.design" DamEdit=1 >"$tmp/out" 2>"$tmp/err"
  expect "sweep --jobs $jobs: exit" 2 "$?"
  expect "sweep --jobs $jobs: message" "ferrovane-cli sweep: --jobs needs a whole number from 1 to 1024" \
    "$(head -1 "$tmp/err")"
done
"$cli" sweep --columns Damage "$tmp/pistol.design" DamEdit=1..2:0.5 >"$tmp/out"
expect "sweep by a fraction" $'DamEdit\n1\n1.5\n2' "$(cut -d' ' -f1 "$tmp/out")"

# Bad sweeps: exit 2, nothing on standard output, the argument named.
while IFS='|' read -r argument message; do
  "$cli" sweep "$tmp/pistol.design" "$argument" >"$tmp/out" 2>"$tmp/err"
  expect "sweep $argument: exit" 2 "$?"
  expect "sweep $argument: nothing on stdout" "" "$(cat "$tmp/out")"
  expect "sweep $argument: message" "ferrovane-cli sweep: '$argument': $message" "$(cat "$tmp/err")"
done <<'CASES'
DamEdit=5..1|FROM is past TO
DamEdit=1..5:0|the step must be more than 0
DamEdit=1..5:-1|the step must be more than 0
DamEdit=x..3|'x' is not a number
DamEdit=1,,2|'' is not a number
BeamTypeBox=21|choice 21 is past the items of BeamTypeBox (-1 to 20)
BeamTypeBox=0..2:0.5|the step '0.5' is not whole
Bogus=1..3|no control is named 'Bogus'
NameEdit=a,b|NameEdit is not a number edit, a choice or a flag
SuperBox=0..1|a flag takes a list of 0 and 1, or all
SuperBox=2|'2' is not a flag value (0, 1, false or true)
DamEdit=all|'all' is for a choice or a flag
DamEdit|expected NAME=FROM..TO[:STEP], NAME=LIST or NAME=all
CASES
"$cli" sweep "$tmp/pistol.design" DamEdit=1..1001 TLEdit=1..1000 >"$tmp/out" 2>"$tmp/err"
expect "sweep too large: exit" 2 "$?"
expect "sweep too large: nothing run" "" "$(cat "$tmp/out")"
expect "sweep too large: asks for --max" \
  "ferrovane-cli sweep: the sweep has 1001000 variants, more than --max 1000000: raise --max to run it" \
  "$(cat "$tmp/err")"
"$cli" sweep --max 3 "$tmp/pistol.design" DamEdit=1..3 >/dev/null
expect "sweep at --max: exit" 0 "$?"
"$cli" sweep "$tmp/pistol.design" DamEdit=1,2 DamEdit=3 >/dev/null 2>"$tmp/err"
expect "sweep of one control twice" "ferrovane-cli sweep: 'DamEdit=3': DamEdit is varied twice" \
  "$(cat "$tmp/err")"
"$cli" sweep --columns Damage,Bogus "$tmp/pistol.design" DamEdit=1 >/dev/null 2>"$tmp/err"
expect "sweep of an unknown column" "ferrovane-cli sweep: --columns: no column is named 'Bogus'" \
  "$(cat "$tmp/err")"
"$cli" sweep "$tmp/bad.design" DamEdit=1 >/dev/null 2>"$tmp/err"
expect "sweep of a bad file" "design file line 2: unknown field 'Bogus'" "$(cat "$tmp/err")"

# randomize --count: weapon k is the one --seed S+k gives, the same every time.
"$cli" randomize --count 3 --seed 5 >"$tmp/three"
{
  "$cli" randomize --seed 5
  echo
  "$cli" randomize --seed 6
  echo
  "$cli" randomize --seed 7
} >"$tmp/want"
expect "randomize --count 3: the seeds in turn" "$(cat "$tmp/want")" "$(cat "$tmp/three")"
"$cli" randomize --count 200 --seed 5 --format text >"$tmp/first"
expect "randomize --count 200: every weapon runs to the end" 0 "$?"
"$cli" randomize --count 200 --seed 5 --format text >"$tmp/second"
expect "randomize --count 200: the same twice" "" "$(cmp "$tmp/first" "$tmp/second")"
expect "randomize --count 200: 200 statblocks" 200 "$(grep -c ' (TL[0-9]*)$' "$tmp/first")"
for args in "--count 0" "--count x" "--count" "--format bogus"; do
  # shellcheck disable=SC2086
  "$cli" randomize $args >/dev/null 2>&1
  expect "randomize $args: exit" 2 "$?"
done

# JSON parsed back: its lines are the text statblock.
"$cli" randomize --count 1000 --seed 11 --format json >"$tmp/random.json"
expect "randomize 1000 as JSON: exit" 0 "$?"
"$cli" randomize --count 1000 --seed 11 --format text >"$tmp/random.txt"
"$cli" randomize --count 1000 --seed 11 --format jsonl >"$tmp/random.jsonl"
expect "JSON of 1000 random designs against their text" "1000 equal" "$(python3 -c '
import json, sys
designs = json.load(open(sys.argv[1]))
lines_of_jsonl = [json.loads(line)["lines"] for line in open(sys.argv[3])]
blocks, block = [], None
for line in open(sys.argv[2]).read().split("\n"):
    if block is None:
        block = []
    elif line == "":
        blocks.append(block)
        block = None
    else:
        block.append(line)
same = [d["lines"] == b == j for d, b, j in zip(designs, blocks, lines_of_jsonl)]
print(len(designs) == len(blocks) == len(lines_of_jsonl) and all(same) and "%d equal" % len(same))
' "$tmp/random.json" "$tmp/random.txt" "$tmp/random.jsonl")"
"$cli" design --format json "$tmp/pistol.design" >"$tmp/one.json"
"$cli" design --format json "$tmp/pistol.design" "$tmp/stops.design" >"$tmp/two.json" 2>/dev/null
"$cli" sweep --format json "$tmp/pistol.design" DamEdit=3 SuperBox=0 >"$tmp/sweep.json"
expect "design JSON: an object for one file, an array for two, sweep varied" "ok" "$(python3 -c '
import json, sys
one = json.load(open(sys.argv[1]))
two = json.load(open(sys.argv[2]))
sweep = json.load(open(sys.argv[3]))
text = open(sys.argv[4]).read()
assert one["lines"] == text.splitlines(), "one"
assert [d["lines"] for d in two][0] == one["lines"] and two[1]["error"], "two"
assert sweep[0]["varied"] == {"DamEdit": "3", "SuperBox": "0"}, "varied"
assert sweep[0]["lines"] == one["lines"], "sweep lines"
print("ok")' "$tmp/one.json" "$tmp/two.json" "$tmp/sweep.json" <("$cli" design "$tmp/pistol.design"))"

# A run's message comes after its statblock and before the next one, when
# both go to one place: a JSON element is written out before its message.
for format in text json jsonl; do
  "$cli" design --format "$format" "$tmp/stops.design" "$tmp/pistol.design" >"$tmp/mixed" 2>&1
  expect "design --format $format: a run's message after its statblock" "True" "$(python3 -c '
import sys
out = open(sys.argv[1]).read()
at = out.index(sys.argv[2] + ": \x27\x27 is not a valid floating point value.")
if sys.argv[3] == "text":
    first, second = out.index("# " + sys.argv[2]), out.index("Zap (TL")
else:
    first = out.index("\"inputs\"")
    second = out.index("\"name\"", first)
print(first < at < second)' "$tmp/mixed" "$tmp/stops.design" "$format")"
done

expect "--version" 1 "$("$cli" --version | grep -cE '^ferrovane-cli [0-9]+\.[0-9]+\.[0-9]+$')"

# A closed pipe ends the program quietly at once.
err=$( { "$cli" sweep --max 2000000 "$tmp/pistol.design" DamEdit=1..1000 TLEdit=1..1000 |
  head -1 >/dev/null; } 2>&1)
expect "closed pipe: no message" "" "$err"

finish "cli batches: all checks passed"
