#!/usr/bin/env bash
# Builds Ferrovane and writes PNG screenshots of the main window under a
# virtual display: window.png with the start values, window-design.png after
# opening docs/sample-weapon.design and a Design, and window-file-menu.png
# the same with the File menu open; then that design in a dark palette
# (window-dark.png), in Qt's Windows style (window-windows-style.png) and on
# a desktop whose only sans font is DejaVu Sans (window-dejavu.png); and the
# armoury on a folder of the golden designs (window-armoury.png) and Explore
# Variants of the sample over its damage and generator (window-explore.png). The
# pictures go to the folder given as the first argument, docs/ by default.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$FERROVANE_BUILD"

out=${1:-$FERROVANE_ROOT/docs}
mkdir -p "$out"
shoot() {  # shoot [OPTIONS] OUT.png [DESIGN_FILE]
  xvfb-run -a -s '-screen 0 1400x800x24 -dpi 96' "$FERROVANE_BUILD/ferrovane-screenshot" "$@"
}
sample=$FERROVANE_ROOT/docs/sample-weapon.design
shoot "$out/window.png"
shoot "$out/window-design.png" "$sample"
shoot --menu File "$out/window-file-menu.png" "$sample"
shoot --dark "$out/window-dark.png" "$sample"
shoot -style windows "$out/window-windows-style.png" "$sample"
armoury=$(mktemp -d)
cp "$FERROVANE_ROOT"/tests/golden/*.design "$armoury"
shoot --armoury "$armoury" "$out/window-armoury.png" "$sample"
shoot --explore 'DamEdit=1..8;GeneratorBox=all' "$out/window-explore.png" "$sample"
rm -rf "$armoury"

# A font set of DejaVu alone.
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
printf '%s\n' '<?xml version="1.0"?>' \
  '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">' \
  '<fontconfig>' \
  '  <dir>/usr/share/fonts/truetype/dejavu</dir>' \
  "  <cachedir>$fonts/cache</cachedir>" \
  '  <include ignore_missing="yes">/etc/fonts/conf.d</include>' \
  '</fontconfig>' >"$fonts/fonts.conf"
FONTCONFIG_FILE=$fonts/fonts.conf shoot "$out/window-dejavu.png" "$sample"
echo "Screenshots written to $out: window.png, window-design.png, window-file-menu.png," \
  "window-dark.png, window-windows-style.png, window-dejavu.png, window-armoury.png," \
  "window-explore.png"
