# What the shell tests share; sourced, not run. Each check that fails prints
# FAIL and counts; `finish SUMMARY` ends the test, exiting with the count.
# $tmp is a scratch folder, removed at exit.

failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {  # fail WHAT...
  echo "FAIL $*"
  failures=$((failures + 1))
}

expect() {  # expect NAME WANT GOT
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n--- want\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

finish() {  # finish SUMMARY: the summary when every check passed
  if [ "$failures" -eq 0 ]; then echo "$1"; fi
  exit "$failures"
}
