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

finish "readme: its JSON example is the CLI's"
