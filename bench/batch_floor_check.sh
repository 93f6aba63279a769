#!/bin/sh
# The floor of the batch benchmarks against ferrovane-cli: the same rows of
# a sweep (byte for byte on one thread, the same rows on four), the same
# table of a search, on cases that stop some runs and tie some scores.
# Usage: batch_floor_check.sh FLOOR CLI DESIGNS_DIR
set -eu
floor=$1 cli=$2 designs=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
base=$designs/laser_pistol.design
for axes in "DamEdit=-5..30:0.5 BeamTypeBox=0..19 ConfigurationBox=0..4" \
            "TLEdit=7..12 RoFEdit=1..50 SuperBox=all"; do
  # shellcheck disable=SC2086
  "$cli" sweep --format csv --jobs 4 "$base" $axes > "$out/cli.csv" || [ $? -eq 1 ]
  # shellcheck disable=SC2086
  "$floor" sweep 1 "$base" $axes > "$out/floor1.csv"
  # shellcheck disable=SC2086
  "$floor" sweep 4 "$base" $axes > "$out/floor4.csv"
  cmp "$out/cli.csv" "$out/floor1.csv" || { echo "sweep $axes: the floor on one thread differs"; exit 1; }
  sort "$out/cli.csv" > "$out/cli.sorted"
  sort "$out/floor4.csv" > "$out/floor4.sorted"
  cmp "$out/cli.sorted" "$out/floor4.sorted" || { echo "sweep $axes: the floor on four threads differs"; exit 1; }
  # shellcheck disable=SC2086
  "$cli" search "$base" --jobs 4 --vary $axes --where 'Damage>=2d' 'Shots>=10' \
    --minimize Weight --top 7 --format csv > "$out/cli-search.csv"
  # shellcheck disable=SC2086
  "$floor" search 4 7 Weight "$base" $axes -- 'Damage>=2d' 'Shots>=10' > "$out/floor-search.csv"
  cmp "$out/cli-search.csv" "$out/floor-search.csv" || { echo "search $axes: the floor differs"; exit 1; }
done
echo "the floor writes the CLI's rows"
