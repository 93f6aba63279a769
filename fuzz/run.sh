#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 25) from the kept inputs, in a
# scratch corpus, and fails on the first crash, leak, sanitizer report or hang.
#
#   fuzz/run.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR is configured with -DCMAKE_CXX_COMPILER=clang++ -DFERROVANE_FUZZ=ON.
# A finding is written to fuzz-findings/ in the current directory; keep it
# under fuzz/regressions/TARGET/ once the fault is fixed.
set -euo pipefail

build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-25}
fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/findings"

# Each target with its kept inputs and its dictionary; the CLI's target reads
# design files, so it starts from theirs.
for target in design_file design_form design_code cli; do
  inputs=$target
  if [ "$target" = cli ]; then inputs=design_file; fi
  seeds=()
  for kept in "$fuzz_dir/corpus/$inputs" "$fuzz_dir/regressions/$target"; do
    if [ -d "$kept" ]; then seeds+=("$kept"); fi
  done
  if [ "$inputs" = design_file ]; then seeds+=("$fuzz_dir/../bench/designs"); fi
  mkdir -p "$scratch/$target"
  echo "fuzz: $target for ${seconds}s"
  status=0
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$fuzz_dir/dictionaries/$inputs.dict" -artifact_prefix="$scratch/findings/$target-" \
    "$scratch/$target" "${seeds[@]}" >"$scratch/$target.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    grep -a -E '^(fault:|SUMMARY)|ERROR|runtime error' "$scratch/$target.log"
    mkdir -p fuzz-findings
    cp "$scratch"/findings/* fuzz-findings/
    echo "fuzz: $target found a fault; the input is in fuzz-findings/"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$scratch/$target.log"
done
