#!/usr/bin/env bash
# The Debian package as Debian's own checker reads it: no error, no warning,
# and none of the notes of a program built without Debian's hardening or
# stripped otherwise than Debian strips.
# usage: package_test.sh DEB
set -u
deb=${1:?usage: package_test.sh DEB}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

lintian -IE --pedantic --tag-display-limit 0 --fail-on none "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err" ||
  fail "lintian: $(cat "$tmp/lintian.err")"
# hardening-no-fortify-functions is lintian's guess from the symbols a
# program imports: a program whose only listed C library calls are ones the
# build could not check (poll on an array of known size) reads as built
# without _FORTIFY_SOURCE, so the programs avoid such calls.
expect "lintian: errors, warnings, hardening and strip notes" "" \
  "$(grep -E '^[EW]: |^I: [^ ]+ (hardening-|binary-has-unneeded-section)' "$tmp/lintian")"

# What the package holds where: the renderer out of the PATH, the pages there.
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$tmp/contents"
for file in ./usr/libexec/ferrovane/ferrovane-pdf ./usr/share/man/man1/ferrovane.1.gz \
  ./usr/share/doc/ferrovane/changelog.gz; do
  grep -qx "$file" "$tmp/contents" || fail "the package holds no $file"
done
grep -qx ./usr/bin/ferrovane-pdf "$tmp/contents" && fail "ferrovane-pdf is on the PATH"
expect "the package's section" utils "$(dpkg-deb -f "$deb" Section)"

finish "package: lintian clean, every file in its place"
