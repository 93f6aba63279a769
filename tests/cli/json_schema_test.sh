#!/usr/bin/env bash
# Every JSON output of ferrovane-cli against the published schema
# (docs/ferrovane.schema.json, draft 2020-12), read by python3-jsonschema:
# each --format json value, and each line of each --format jsonl.
# usage: json_schema_test.sh SCHEMA GOLDEN_DIR
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
schema=${1:?usage: json_schema_test.sh SCHEMA GOLDEN_DIR}
golden=${2:?}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

mapfile -t designs < <(ls "$golden"/*.design)
pistol=$golden/laser_pistol.design
# NAME|COMMAND (its words; json or jsonl at the end)
while IFS='|' read -r name command; do
  # shellcheck disable=SC2086
  "$cli" $command >"$tmp/$name" 2>/dev/null
  code=$?
  [ $code -le 1 ] || fail "$name: $command exits $code"
done <<CASES
design-one.json|design --format json $pistol
design-all.json|design --format json ${designs[*]}
design-all.jsonl|design --format jsonl ${designs[*]}
randomize-one.json|randomize --seed 3 --format json
randomize.json|randomize --count 100 --seed 3 --format json
randomize.jsonl|randomize --count 100 --seed 3 --format jsonl
sweep.json|sweep --format json $pistol DamEdit=0..4 SuperBox=all
sweep.jsonl|sweep --format jsonl $pistol DamEdit=0..4 SuperBox=all
search.json|search --format json $pistol --vary DamEdit=1..8 --where Damage>=4d --minimize Weight
search.jsonl|search --format jsonl $pistol --vary DamEdit=1..8 --minimize Cost --top 3
table.json|table --format json ${designs[*]}
table.jsonl|table --format jsonl --columns Name,Weight,HP,Error ${designs[*]}
CASES

expect "every output against the schema" "ok" "$(python3 - "$schema" "$tmp"/*.json "$tmp"/*.jsonl <<'PY'
import json, sys
from jsonschema import Draft202012Validator
schema = json.load(open(sys.argv[1]))
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
for path in sys.argv[2:]:
    text = open(path, encoding="utf-8").read()
    values = [json.loads(line) for line in text.splitlines()] if path.endswith(".jsonl") \
        else [json.loads(text)]
    assert values, path
    for value in values:
        errors = sorted(validator.iter_errors(value), key=lambda e: list(e.path))
        assert not errors, (path, [(list(e.path), e.message[:200]) for e in errors[:3]])
# A value the schema refuses: it is no mere "anything goes".
one = json.load(open(next(p for p in sys.argv if p.endswith("design-one.json"))))
for broken in ({**one, "format": 2}, {k: v for k, v in one.items() if k != "lines"},
               {**one, "values": {"Weight": "1.8"}}):
    assert not validator.is_valid(broken), broken.get("format")
print("ok")
PY
)"

finish "json schema: every output valid"
