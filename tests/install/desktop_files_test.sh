#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo, the MIME type and the icons, as
# the desktop's own tools read them.
# usage: desktop_files_test.sh WINDOW_SOURCE_DIR PROJECT_VERSION SAMPLE_DESIGN LICENSE
set -u
source_dir=${1:?usage: desktop_files_test.sh WINDOW_SOURCE_DIR PROJECT_VERSION SAMPLE_DESIGN LICENSE}
version=${2:?}
sample=${3:?}
license=${4:?}
source "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
id=org.ferrovane.Ferrovane

desktop-file-validate "$source_dir/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --strict --pedantic "$source_dir/$id.metainfo.xml" || fail "appstreamcli validate"
xmllint --noout "$source_dir/$id.mime.xml" || fail "xmllint"

latest=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$source_dir/$id.metainfo.xml")
[ "$latest" = "$version" ] || fail "the latest release of the metainfo is '$latest', the project's $version"
project_license=$(xmllint --xpath 'string(/component/project_license)' "$source_dir/$id.metainfo.xml")
[ "$project_license" = "$license" ] || fail "the metainfo's licence is '$project_license', the project's $license"

# Which files the shared MIME database, built with ours, takes for a design.
mime=$tmp/share/mime
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/"
cp "$source_dir/$id.mime.xml" "$mime/packages/$id.xml"
update-mime-database "$mime" || fail "update-mime-database"
content_type() {
  XDG_DATA_HOME=$tmp/share XDG_DATA_DIRS=$tmp/share gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
mkdir "$tmp/files"
cp "$sample" "$tmp/files/sample.design"
cp "$sample" "$tmp/files/commented"
printf 'NameEdit=Zap\nDamEdit=3\n' >"$tmp/files/saved"
printf '# Notes\n\nThe name goes first.\n' >"$tmp/files/markdown"
# Saved by an editor that starts its files with a byte-order mark.
printf '\xef\xbb\xbfNameEdit=Zap\nDamEdit=3\n' >"$tmp/files/bom"
printf '\xef\xbb\xbf# Zap\nNameEdit=Zap\n' >"$tmp/files/bom-commented"
while read -r file want; do
  got=$(content_type "$tmp/files/$file")
  [ "$got" = "$want" ] || fail "$file: content type '$got', want '$want'"
done <<TABLE
sample.design application/x-ferrovane-design
commented application/x-ferrovane-design
saved application/x-ferrovane-design
bom application/x-ferrovane-design
bom-commented application/x-ferrovane-design
markdown text/plain
TABLE

# The PNGs are the SVG's renderings (scripts/icons.sh writes them).
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" "$source_dir/icons/$id.svg" -o "$tmp/$size.png"
  difference=$(compare -metric AE -fuzz 2% "$tmp/$size.png" "$source_dir/icons/$id-$size.png" null: 2>&1)
  [ "$difference" = 0 ] || fail "icons/$id-$size.png differs from the SVG in $difference pixels"
done

finish "desktop files: valid, design files recognised, icons rendered from the SVG"
