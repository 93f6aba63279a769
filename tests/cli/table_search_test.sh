#!/usr/bin/env bash
# ferrovane-cli table and search end to end: a folder of designs as one
# table against design of each file, and a search against the sweep of the
# same variants.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

# A folder of 200 random designs, 3 design files that are not designs, files
# of other names (an export beside them), a hidden file and a subfolder.
mkdir "$tmp/arm" "$tmp/arm/sub"
"$cli" randomize --count 200 --seed 11 |
  awk -v dir="$tmp/arm" 'BEGIN { f = sprintf("%s/w%03d.design", dir, 0) }
    /^$/ { n++; f = sprintf("%s/w%03d.design", dir, n); next } { print > f }'
printf 'DamEdit=4\nBogus=1\n' >"$tmp/arm/bad-field.design"
printf '\xff\xfe\n' >"$tmp/arm/bad-bytes.DESIGN"
printf 'Name,File\n' >"$tmp/arm/Armoury.csv"
printf 'NameEdit=Not listed\n' >"$tmp/arm/notes.txt"
ln -s nowhere "$tmp/arm/bad-link.design"
printf 'Bogus=1\n' >"$tmp/arm/.hidden.design"
printf 'NameEdit=Deep\n' >"$tmp/arm/sub/deep.design"

"$cli" table "$tmp/arm" --format csv >"$tmp/table.csv"
expect "table of a folder with bad files: exit" 2 "$?"
"$cli" table "$tmp/arm" --format json --jobs 3 >"$tmp/table.json"
expect "table against design of each file" "ok" "$(python3 - "$tmp/table.csv" "$tmp/table.json" "$cli" <<'PY'
import csv, json, subprocess, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert len(rows) == 203, len(rows)
assert [r["File"] for r in rows] == sorted(r["File"] for r in rows), "name order"
shown = [{k: v for k, v in r.items() if " (" not in k} for r in rows]
assert json.load(open(sys.argv[2])) == [{"format": 1, **r} for r in shown], "json rows as the csv rows' columns"
columns = ["Damage", "Acc", "Range", "Weight", "RoF", "Shots", "ST", "Bulk", "Rcl", "Malf",
           "Cost", "LC"]
bad = {r["File"].rsplit("/", 1)[1]: r["Error"] for r in rows if not r["File"].endswith(".design")
       or "bad" in r["File"]}
assert bad == {"bad-field.design": "design file line 2: unknown field 'Bogus'",
               "bad-bytes.DESIGN": "design file line 1: not UTF-8 text",
               "bad-link.design": "No such file or directory"}, bad
for r in rows:
    if "bad" in r["File"]:
        continue
    one = json.loads(subprocess.run([sys.argv[3], "design", "--format", "json", r["File"]],
                                    capture_output=True, text=True).stdout)
    assert r["Name"] == one["name"] and r["TL"] == one["tl"], r["File"]
    for c in columns:
        assert r[c] == one["stats"].get(c, ""), (r["File"], c, r[c], one["stats"].get(c))
    assert r["Error"] == ((one["error"] + ".") if one["error"] else ""), r["File"]
    # Beside the texts, the run's numbers, as the design's JSON gives them.
    v = one["values"]
    numbers = {"Damage (dice)": v.get("Damage", {}).get("dice"),
               "Damage (adds)": v.get("Damage", {}).get("adds"),
               "Range 1/2D (yd)": v.get("Range", {}).get("half"),
               "Range Max (yd)": v.get("Range", {}).get("max"),
               "Weight (lb)": v.get("Weight"), "RoF (shots/s)": v.get("RoF"),
               "Cost ($)": v.get("Cost")}
    numbers.update({c + " (value)": v.get(c) for c in ["Acc", "Shots", "ST", "Bulk", "Rcl", "Malf", "LC"]})
    for c, want in numbers.items():
        got = float(r[c]) if r[c] else None
        assert got == want, (r["File"], c, r[c], want)
print("ok")
PY
)"

"$cli" table --sort Weight --columns File,Weight --format csv "$tmp/arm" >"$tmp/sorted.csv"
expect "table --sort Weight: by the number, rows without one last" "ok" \
  "$(python3 - "$tmp/sorted.csv" "$cli" <<'PY'
import csv, json, subprocess, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
weights = []
for r in rows:
    if "bad" in r["File"]:
        weights.append(None)
        continue
    one = json.loads(subprocess.run([sys.argv[2], "design", "--format", "json", r["File"]],
                                    capture_output=True, text=True).stdout)
    weights.append(one["values"].get("Weight"))
known = [w for w in weights if w is not None]
assert known == sorted(known), "by weight"
assert weights[len(known):] == [None] * (len(weights) - len(known)), "the rest last"
assert len(set(known)) > 20, "many weights"
print("ok")
PY
)"

# A spreadsheet sums the Weight column of the golden designs' table to the
# sum of their runs' weights; --bom puts the byte-order mark before it alone.
golden=$(dirname "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")")/golden
expect "table --format csv: Weight (lb) sums to the runs' weights" "ok" "$(python3 - "$cli" "$golden" <<'PY'
import csv, glob, io, json, math, subprocess, sys
files = sorted(glob.glob(sys.argv[2] + "/*.design"))
table = subprocess.run([sys.argv[1], "table", "--format", "csv", "--bom"] + files,
                       capture_output=True).stdout
assert table.startswith(b"\xef\xbb\xbfName,"), table[:10]
rows = list(csv.DictReader(io.StringIO(table.decode("utf-8-sig"), newline="")))
total = sum(float(r["Weight (lb)"]) for r in rows if r["Weight (lb)"])
want = 0.0
for f in files:
    one = json.loads(subprocess.run([sys.argv[1], "design", "--format", "json", f],
                                    capture_output=True, text=True).stdout)
    want += one["values"].get("Weight", 0.0)
assert len(rows) == len(files) and math.isclose(total, want), (total, want)
print("ok")
PY
)"
for command in "table --format json --bom $tmp/arm/w000.design" \
  "sweep --bom $tmp/arm/w000.design DamEdit=1..2" "search --bom --format design $tmp/arm/w000.design --vary DamEdit=1..2"; do
  # shellcheck disable=SC2086
  "$cli" $command >"$tmp/out" 2>"$tmp/err"
  expect "$command: exit" 2 "$?"
  expect "$command: message" "ferrovane-cli ${command%% *}: --bom goes with --format csv" "$(head -1 "$tmp/err")"
done

expect "table --recursive: the subfolder's files too, hidden ones left out" \
  "$tmp/arm/sub/deep.design|Deep" \
  "$("$cli" table --recursive --columns File,Name --format csv "$tmp/arm" | tr -d '\r' |
    grep -e sub/ -e hidden | tr , '|')"
for format in text markdown csv json jsonl; do
  "$cli" table --format $format --jobs 1 "$tmp/arm" >"$tmp/one"
  "$cli" table --format $format --jobs 9 "$tmp/arm" >"$tmp/many"
  cmp -s "$tmp/one" "$tmp/many" || expect "table --format $format on 9 threads" "as on one" "differs"
done
"$cli" table "$tmp/arm/w000.design" "$tmp/arm/w001.design" >/dev/null
expect "table of two good files: exit" 0 "$?"
expect "table of a file named, whatever its name: its row" "Not listed" \
  "$("$cli" table --columns Name --format csv "$tmp/arm/notes.txt" | tail -1 | tr -d '\r')"
"$cli" table --sort Speed "$tmp/arm" >/dev/null 2>"$tmp/err"
expect "table --sort of no column: exit" 2 "$?"
expect "table --sort of no column: message" "ferrovane-cli table: --sort: no column is named 'Speed'" \
  "$(head -1 "$tmp/err")"

# search: the done-when axes, checked against the sweep of the same variants.
printf 'NameEdit=Zap\nBeamTypeBox=0\nConfigurationBox=1\nFocalArrayBox=3\nDamEdit=3\n' \
  >"$tmp/pistol.design"
axes=(BeamTypeBox=all ConfigurationBox=all DamEdit=1..10 FocalArrayBox=all GeneratorBox=all)
"$cli" search "$tmp/pistol.design" --vary "${axes[@]}" --where 'Damage>=4d' 'Shots>=20' \
  --minimize Weight --top 5 --format json >"$tmp/found.json"
expect "search: exit" 0 "$?"
"$cli" sweep --format jsonl "$tmp/pistol.design" "${axes[@]}" >"$tmp/all.jsonl"
expect "search against the sweep" "ok" "$(python3 - "$tmp/found.json" "$tmp/all.jsonl" <<'PY'
import json, sys
found = json.load(open(sys.argv[1]))
meets = []
for i, line in enumerate(open(sys.argv[2])):
    d = json.loads(line)
    v = d["values"]
    if d["error"] is None and "Damage" in v and v["Damage"]["dice"] + v["Damage"]["adds"] / 10 >= 4 \
            and v.get("Shots", -1) >= 20:
        meets.append((v["Weight"], i, d))
meets.sort(key=lambda m: (m[0], m[1]))
assert len(found) == 5, len(found)
for f in found:
    v = f["values"]
    assert v["Damage"]["dice"] + v["Damage"]["adds"] / 10 >= 4 and v["Shots"] >= 20, f["varied"]
assert [f["varied"] for f in found] == [m[2]["varied"] for m in meets[:5]], "the lightest five"
assert [f["lines"] for f in found] == [m[2]["lines"] for m in meets[:5]], "their statblocks"
print("ok")
PY
)"
"$cli" search "$tmp/pistol.design" --vary DamEdit=1..10 GeneratorBox=all --where 'Damage>=4d' \
  --maximize Shots --top 2 --format design >"$tmp/found.design"
expect "search --format design: each design file gives its statblock" "ok" "$(python3 - \
  "$tmp/found.design" "$cli" "$tmp" <<'PY'
import subprocess, sys
designs = open(sys.argv[1]).read().split("\n\n")
assert len(designs) == 2, len(designs)
for i, text in enumerate(designs):
    path = f"{sys.argv[3]}/found{i}.design"
    open(path, "w").write(text)
    out = subprocess.run([sys.argv[2], "design", path], capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
print("ok")
PY
)"
"$cli" search "$tmp/pistol.design" --vary DamEdit=1..4 --where 'Damage>=5d' >"$tmp/out" 2>"$tmp/err"
expect "search that finds nothing: exit" 1 "$?"
expect "search that finds nothing: says so" \
  "ferrovane-cli search: none of the 4 variants meets every --where" "$(cat "$tmp/err")"
expect "search that finds nothing: no table" "" "$(cat "$tmp/out")"

# Bad searches: exit 2, nothing on standard output, the argument named.
while IFS='|' read -r arguments message; do
  eval "args=($arguments)"
  "$cli" search "$tmp/pistol.design" "${args[@]}" >"$tmp/out" 2>"$tmp/err"
  expect "search $arguments: exit" 2 "$?"
  expect "search $arguments: nothing on stdout" "" "$(cat "$tmp/out")"
  expect "search $arguments: message" "ferrovane-cli search: $message" "$(head -1 "$tmp/err")"
done <<'CASES'
--vary DamEdit=1..3 --where 'Speed>=3'|--where 'Speed>=3': no stat is named 'Speed' (Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC, HP, HT or DR)
--vary DamEdit=1..3 --minimize Speed|--minimize: no stat is named 'Speed' (Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC, HP, HT or DR)
--vary DamEdit=1..3 --where 'Damage=>4d'|--where 'Damage=>4d': expected one comparison, <, <=, =, >= or >
--vary DamEdit=1..3 --where 'Damage4d'|--where 'Damage4d': expected STAT<=VALUE, STAT>=VALUE, STAT<VALUE, STAT>VALUE or STAT=VALUE
--vary DamEdit=1..3 --where 'Weight<=6d'|--where 'Weight<=6d': '6d' is not a number: only Damage compares dice
--vary DamEdit=1..3 --where 'Damage>=4'|--where 'Damage>=4': '4' is not dice (as 6d, 6d+1 or 6d-2)
--where 'Damage>=4d'|--vary NAME=VALUES is missing: the search has no variants to try
--vary DamEdit=3..1|'DamEdit=3..1': FROM is past TO
--vary DamEdit=1..3 --top 0|--top needs a whole number from 1 to 18446744073709551615
--vary DamEdit=1..3 --minimize Cost --maximize Weight|--minimize and --maximize: give one objective
--vary DamEdit=1..1000 TLEdit=1..2000|the search has 2000000 variants, more than --max 1000000: raise --max to run it
CASES

# A format of table alone is refused by search, whose message lists the
# catalogue's table formats (cli_test tries each) and design files.
"$cli" search "$tmp/pistol.design" --vary DamEdit=1..3 --format pdf >"$tmp/out" 2>"$tmp/err"
expect "search --format pdf: exit" 2 "$?"
case "$(head -1 "$tmp/err")" in
  "ferrovane-cli search: --format needs text, "*" or design") ;;
  *) fail "search --format pdf: $(head -1 "$tmp/err")" ;;
esac
grep -q pdf "$tmp/err" && fail "search --format pdf: pdf offered"

# File names that are not UTF-8 or hold a line break: each row names its
# own file, escaped, on one line of the aligned table, and the same in CSV
# and JSON.
mkdir "$tmp/names"
printf 'NameEdit=Invalid\n' >"$tmp/names/a"$'\xff'.design
printf 'NameEdit=Replacement\n' >"$tmp/names/a"$'\xef\xbf\xbd'.design
printf 'NameEdit=Broken\n' >"$tmp/names/line"$'\n'break.design
printf 'NameEdit=Backslash\n' >"$tmp/names/a\xff.design"
names='a\\xff.design
a\xff.design
a'$'\xef\xbf\xbd''.design
line\x0abreak.design'
cd "$tmp/names" || exit 1
"$cli" table --columns File,Name --sort File . >"$tmp/out"
expect "table of odd file names: one escaped name a row" \
  "File                    Name
./a\\\\xff.design         Backslash
./a\\xff.design          Invalid
./a"$'\xef\xbf\xbd'".design             Replacement
./line\\x0abreak.design  Broken" "$(cat "$tmp/out")"
for format in csv json; do
  expect "table --format $format of odd file names: the same names" "$names" \
    "$("$cli" table --columns File --sort File --format "$format" . | python3 -c "import csv, json, sys
text = sys.stdin.read()
rows = json.loads(text) if text.startswith('[') else list(csv.DictReader(text.splitlines()))
print('\n'.join(r['File'][2:] for r in rows))")"
done
cd - >/dev/null || exit 1

finish "cli table and search: all checks passed"
