#!/usr/bin/env bash
# The README's examples are what ferrovane-cli writes: the JSON of the laser
# pistol byte for byte, so that a key added to the JSON (or a control to the
# form, which adds an input) is added to the manual too.
# Usage: readme_test.sh SOURCE_DIR (FERROVANE_CLI names the program)
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
root=$1
cli=${FERROVANE_CLI:?}

example=$(awk '/<summary>JSON of the laser pistol<\/summary>/ { inside = 1; next }
               inside && /^```json/ { block = 1; next }
               block && /^```/ { exit }
               block' "$root/README.md")
expect "the README's JSON of the laser pistol" \
  "$("$cli" design --format json "$root/tests/golden/laser_pistol.design")" "$example"

# Each command's formats, as its --format message lists them from the
# catalogue, in the README as `--format A|B|...`: a format added to the
# catalogue is added to the manual too.
while read -r command operands; do
  formats=$("$cli" $command --format nope $operands 2>&1 >/dev/null |
    sed -n '1s/.*--format needs //p' | sed 's/, \| or /|/g')
  grep -qF -- "\`--format $formats\`" "$root/README.md" ||
    fail "the README names no \`--format $formats\` for $command"
done <<CASES
design
randomize --count 1
sweep x DamEdit=1
search x --vary DamEdit=1
table x
CASES

finish "readme: its JSON example and format lists are the CLI's"
