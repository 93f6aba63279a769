#!/usr/bin/env bash
# Presses Randomize through ferrovane-cli for the seeds 0 to N - 1 (300000 by
# default) and designs each weapon: fails when a damage of 0 is written or a
# run stops before its end. Usage: scripts/check_randomize.sh [N] [FERROVANE_CLI]
set -euo pipefail

seeds=${1:-300000}
cli=${2:-${FERROVANE_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}/ferrovane-cli}

check_seed() {  # check_seed CLI SEED: prints the seed when its weapon fails
  local design
  design=$("$1" randomize --seed "$2")
  if grep -qx 'DamEdit=0' <<<"$design" || ! "$1" design - <<<"$design" >/dev/null 2>&1; then
    echo "$2"
  fi
}
export -f check_seed

failed=$(seq 0 $((seeds - 1)) | xargs -P "$(nproc)" -n 1 bash -c 'check_seed "$0" "$1"' "$cli")
if [ -n "$failed" ]; then
  echo "Seeds whose weapon cannot be designed: $(tr '\n' ' ' <<<"$failed")" >&2
  exit 1
fi
echo "All $seeds random weapons designed to the end."
