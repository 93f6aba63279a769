#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR: every file where a desktop looks
# for it, and the installed programs running from there.
# usage: install_test.sh BUILD_DIR GOLDEN_DIR WINDOW(ON|OFF) VERSION
set -u
build=${1:?usage: install_test.sh BUILD_DIR GOLDEN_DIR WINDOW VERSION}
golden=${2:?}
window=${3:?}
version=${4:?}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

if ! DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  exit 1
fi
prefix=$tmp/root/usr

expected=(
  bin/ferrovane-cli libexec/ferrovane/ferrovane-pdf share/man/man1/ferrovane-cli.1.gz
  share/doc/ferrovane/copyright share/doc/ferrovane/changelog.gz
)
if [ "$window" = ON ]; then
  expected+=(
    bin/ferrovane
    share/man/man1/ferrovane.1.gz
    libexec/ferrovane/ferrovane_charts.so
    share/applications/org.ferrovane.Ferrovane.desktop
    share/metainfo/org.ferrovane.Ferrovane.metainfo.xml
    share/mime/packages/org.ferrovane.Ferrovane.xml
    share/icons/hicolor/scalable/apps/org.ferrovane.Ferrovane.svg
    share/icons/hicolor/48x48/apps/org.ferrovane.Ferrovane.png
    share/icons/hicolor/256x256/apps/org.ferrovane.Ferrovane.png
  )
fi
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "not installed: /usr/$file"
done
for program in bin/ferrovane-cli libexec/ferrovane/ferrovane-pdf bin/ferrovane; do
  if [ -e "$prefix/$program" ] && [ ! -x "$prefix/$program" ]; then
    fail "not executable: /usr/$program"
  fi
done
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort |
  comm -13 <(printf '%s\n' "${expected[@]}" | sort) -)
[ -z "$unexpected" ] || fail "installed but not expected: $unexpected"

if [ "$window" = ON ]; then
  # The names the desktop links: entry to icon, entry to file type.
  entry=$prefix/share/applications/org.ferrovane.Ferrovane.desktop
  grep -qx 'Icon=org.ferrovane.Ferrovane' "$entry" || fail "the entry names another icon"
  # %U: files and ferrovane: links (design codes), each a window.
  grep -qx 'Exec=ferrovane %U' "$entry" || fail "the entry does not hand over its files and links"
  mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' \
    "$prefix/share/mime/packages/org.ferrovane.Ferrovane.xml")
  grep -qx "MimeType=$mime_type;x-scheme-handler/ferrovane;" "$entry" ||
    fail "the entry does not open $mime_type and ferrovane: links"
  # The desktop's own lookup, with the installed share folder as the user's.
  update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
  for type in "$mime_type" x-scheme-handler/ferrovane; do
    handler=$(XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$prefix/share XDG_CONFIG_HOME=$tmp/config \
      XDG_CURRENT_DESKTOP= xdg-mime query default "$type")
    [ "$handler" = org.ferrovane.Ferrovane.desktop ] || fail "xdg-mime: $type opens with '$handler'"
  done
  rm -f "$prefix/share/applications/mimeinfo.cache"
fi

# The licence in Debian's machine-readable copyright format: every file under
# one licence, its stanza pointing at the full text Debian ships.
copyright=$prefix/share/doc/ferrovane/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright: not in the machine-readable format"
  files_license=$(awk '$0 == "Files: *" { files = 1 } files && /^License: / { print $2; exit }' "$copyright")
  [ "$files_license" = GPL-3+ ] || fail "copyright: Files: * under '$files_license', want GPL-3+"
  awk 'prev == "" && $0 == "License: GPL-3+" { found = 1 } { prev = $0 } END { exit !found }' "$copyright" ||
    fail "copyright: no stanza of the GPL-3+ text"
  grep -q '"/usr/share/common-licenses/GPL-3"' "$copyright" || fail "copyright: no pointer to the full text"
fi

# The changelog as Debian reads it, its latest entry this version.
changelog_version=$(gzip -dc "$prefix/share/doc/ferrovane/changelog.gz" |
  dpkg-parsechangelog -l - -S Version 2>&1)
[ "$changelog_version" = "$version" ] || fail "the changelog's latest version is '$changelog_version', the project's $version"

cli=$prefix/bin/ferrovane-cli
[ "$("$cli" --version 2>&1)" = "ferrovane-cli $version" ] || fail "installed ferrovane-cli --version: $("$cli" --version 2>&1)"
"$cli" fields >"$tmp/fields" 2>&1 || fail "installed ferrovane-cli fields: $(cat "$tmp/fields")"
grep -q '^NameEdit' "$tmp/fields" || fail "installed ferrovane-cli fields lists no NameEdit"
if ! "$cli" design "$golden/laser_pistol.design" >"$tmp/statblock" 2>&1; then
  fail "installed ferrovane-cli design: $(cat "$tmp/statblock")"
fi
diff -u "$golden/laser_pistol.expected" "$tmp/statblock" || fail "installed ferrovane-cli design"
# The PDF renderer is found in the private folder, and needs no display.
if ! env -u DISPLAY -u QT_QPA_PLATFORM "$cli" design "$golden/laser_pistol.design" --format pdf \
  >"$tmp/card.pdf" 2>"$tmp/pdf.log"; then
  fail "installed ferrovane-cli design --format pdf: $(cat "$tmp/pdf.log")"
fi
[ "$(head -c 5 "$tmp/card.pdf")" = "%PDF-" ] || fail "installed ferrovane-cli wrote no PDF"

if [ "$window" = ON ]; then
  # Answered without a display: no window is made for them.
  window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/ferrovane" --version 2>&1)
  [ "$window_version" = "ferrovane $version" ] || fail "installed ferrovane --version: $window_version"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/ferrovane" --help >"$tmp/help" 2>&1 &&
    grep -q '^usage: ferrovane' "$tmp/help" || fail "installed ferrovane --help: $(cat "$tmp/help")"

  # The window never quits on its own: alive after two seconds is a start.
  QT_QPA_PLATFORM=offscreen "$prefix/bin/ferrovane" >"$tmp/window.log" 2>&1 &
  pid=$!
  sleep 2
  if kill "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null
  else
    fail "installed ferrovane stopped at once: $(cat "$tmp/window.log")"
  fi
fi

finish "install: every file in place, the installed programs run"
