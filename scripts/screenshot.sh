#!/usr/bin/env bash
# Builds Ferrovane and writes PNG screenshots of the main window under a
# virtual display: window.png with the start values, window-design.png after
# opening docs/sample-weapon.design and a Design, and window-file-menu.png
# the same with the File menu open. The pictures go to the folder given as
# the first argument, docs/ by default.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$FERROVANE_BUILD"

out=${1:-$FERROVANE_ROOT/docs}
mkdir -p "$out"
shoot() {  # shoot [--menu TITLE] OUT.png [DESIGN_FILE]
  xvfb-run -a -s '-screen 0 1400x800x24 -dpi 96' "$FERROVANE_BUILD/ferrovane-screenshot" "$@"
}
shoot "$out/window.png"
shoot "$out/window-design.png" "$FERROVANE_ROOT/docs/sample-weapon.design"
shoot --menu File "$out/window-file-menu.png" "$FERROVANE_ROOT/docs/sample-weapon.design"
echo "Screenshots written to $out/window.png, $out/window-design.png and $out/window-file-menu.png"
