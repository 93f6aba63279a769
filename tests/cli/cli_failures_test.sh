#!/usr/bin/env bash
# ferrovane-cli where reading or writing fails, where the input is too large
# or hostile: each case with its exit code and its message on standard error.
set -u
cli=${FERROVANE_CLI:?set FERROVANE_CLI to the ferrovane-cli executable}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

printf 'DamEdit=4\nBeamTypeBox=0\n' >"$tmp/laser.design"
mkdir "$tmp/folder"
printf 'Bogus=1\n' >"$tmp/b"$'\376'.design
truncate -s 17M "$tmp/huge.design"
full='ferrovane-cli: cannot write standard output: No space left on device'
closed='ferrovane-cli: cannot write standard output: Bad file descriptor'
too_large='larger than the 16 MiB a design file may be'

# NAME | EXIT | MESSAGE | COMMAND (run by bash -c with $cli and $tmp set)
cases=(
  "design to a full disk|3|$full|\"\$cli\" design \"\$tmp/laser.design\" >/dev/full"
  "a run error to a full disk|3|$full|\"\$cli\" design </dev/null 2>&1 >/dev/full | tail -1 >&2; exit \${PIPESTATUS[0]}"
  "fields to a closed stdout|3|$closed|\"\$cli\" fields >&-"
  "randomize to a full disk|3|$full|\"\$cli\" randomize --seed 7 >/dev/full"
  "help to a full disk|3|$full|\"\$cli\" design --help >/dev/full"
  "endless designs to a full disk stop|3|$full|timeout 10 \"\$cli\" randomize --count 18446744073709551615 --seed 1 >/dev/full"
  "endless JSON to a full disk stops|3|$full|timeout 10 \"\$cli\" randomize --count 18446744073709551615 --seed 1 --format json >/dev/full"
  "a sweep of more values than memory holds|3|ferrovane-cli: out of memory|\"\$cli\" sweep --max 18446744073709551615 \"\$tmp/laser.design\" DamEdit=1..1e18"
  "design of a folder|2|ferrovane-cli: cannot read '$tmp/folder': Is a directory|\"\$cli\" design \"\$tmp/folder\""
  "randomize of a folder|2|ferrovane-cli: cannot read '$tmp/folder': Is a directory|\"\$cli\" randomize \"\$tmp/folder\""
  "design of a closed stdin|2|ferrovane-cli: cannot read standard input: Bad file descriptor|\"\$cli\" design <&-"
  "randomize of a closed stdin|2|ferrovane-cli: cannot read standard input: Bad file descriptor|\"\$cli\" randomize - <&-"
  "design of an unreadable file|2|ferrovane-cli: cannot read '/proc/self/mem': Input/output error|\"\$cli\" design /proc/self/mem"
  "design of a file over the limit|2|ferrovane-cli: cannot read '$tmp/huge.design': $too_large|\"\$cli\" design \"\$tmp/huge.design\""
  "design of a pipe over the limit|2|ferrovane-cli: cannot read standard input: $too_large|head -c 17M /dev/zero | \"\$cli\" design"
  "a closed pipe stays quiet|141||{ sleep 0.3; \"\$cli\" fields; } | true; exit \${PIPESTATUS[0]}"
  "escapes in a file error|2|design file line 2: unknown field 'Bo\\x1b[31mgus'|printf 'DamEdit=4\\nBo\\033[31mgus=1\\n' | \"\$cli\" design"
  "escapes in a run error|1|'\\x1b]0;x\\x07\\xc2\\x9b' is not a valid floating point value.|printf 'DamEdit=\\033]0;x\\007\\302\\233\\n' | \"\$cli\" design >/dev/null"
  "escapes in a command|2|ferrovane-cli: unknown command 'a\\x1bb'|\"\$cli\" \$'a\\033b' 2>\"\$tmp/err\" >/dev/null; code=\$?; head -1 \"\$tmp/err\" >&2; exit \$code"
  "escapes in a file name|2|ferrovane-cli: cannot read '$tmp/\\x1b[2J': No such file or directory|\"\$cli\" design \"\$tmp/\"\$'\\033[2J'"
  "a file name not UTF-8|2|ferrovane-cli: cannot read '$tmp/a\\xff.design': No such file or directory|\"\$cli\" design \"\$tmp/a\"\$'\\377'.design"
  "a file name not UTF-8 before its message|2|$tmp/b\\xfe.design: design file line 1: unknown field 'Bogus'|\"\$cli\" design \"\$tmp/laser.design\" \"\$tmp/b\"\$'\\376'.design"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want_code want_err command <<<"$entry"
  err=$(cli=$cli tmp=$tmp bash -c "$command" 2>&1 >/dev/null)
  code=$?
  expect "$name: exit" "$want_code" "$code"
  expect "$name: message" "$want_err" "$err"
done

# The statblock keeps a name's bytes as written.
got=$(printf 'NameEdit=\033[1mZap\nDamEdit=4\nBeamTypeBox=0\n' | "$cli" design | head -1)
expect "statblock keeps control characters" $'\033[1mZap (TL10)' "$got"

# A byte-order mark changes nothing.
printf '\357\273\277' | cat - "$tmp/laser.design" >"$tmp/bom.design"
expect "byte-order mark: same statblock" "$("$cli" design "$tmp/laser.design")" \
  "$("$cli" design "$tmp/bom.design" 2>&1)"

# Running out of memory is a message, not an abort; only where the binary
# runs under a memory limit at all (not under AddressSanitizer).
if (ulimit -v 300000 && "$cli" fields >/dev/null 2>&1); then
  # Just under the size limit: more than the memory allowed can hold.
  head -c 16000000 /dev/zero | tr '\0' a | fold -w 1000 | sed 's/^/# /' >"$tmp/long.design"
  err=$(ulimit -v 18000 && "$cli" design "$tmp/long.design" 2>&1 >/dev/null)
  code=$?
  expect "out of memory: exit" 3 "$code"
  expect "out of memory: message" "ferrovane-cli: out of memory" "$err"
fi

finish "cli failures: all checks passed"
