#!/usr/bin/env bash
# Runs every golden design file through the real ferrovane-cli executable and
# compares standard output, followed by "error: <message>" for a run that
# stops (exit code 1, the message on standard error), with NAME.expected.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
golden=${1:?usage: golden_cli_test.sh GOLDEN_DIR}
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for design in "$golden"/*.design; do
  name=$(basename "$design" .design)
  "$cli" design "$design" >"$tmp/got" 2>"$tmp/err"
  code=$?
  case $code in
    0) ;;
    1) printf 'error: %s\n' "$(sed 's/\.$//' "$tmp/err")" >>"$tmp/got" ;;
    *) echo "FAIL $name: exit code $code: $(cat "$tmp/err")"
       failures=$((failures + 1))
       continue ;;
  esac
  if ! diff -u --label "$name.expected" --label "ferrovane-cli design $name.design" \
      "$golden/$name.expected" "$tmp/got"; then
    failures=$((failures + 1))
  fi
done

if [ "$failures" -eq 0 ]; then
  echo "golden statblocks through ferrovane-cli: all match"
fi
exit "$failures"
