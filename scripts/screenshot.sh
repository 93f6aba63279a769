#!/usr/bin/env bash
# Builds Ferrovane and writes PNG screenshots of the design window under a
# virtual display: window.png with the start values, and window-design.png
# after a Design of docs/sample-weapon.design. The pictures go to the folder
# given as the first argument, docs/ by default.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$FERROVANE_BUILD"

out=${1:-$FERROVANE_ROOT/docs}
mkdir -p "$out"
shoot() {  # shoot OUT.png [DESIGN_FILE]
  xvfb-run -a -s '-screen 0 1400x800x24 -dpi 96' "$FERROVANE_BUILD/ferrovane-screenshot" "$@"
}
shoot "$out/window.png"
shoot "$out/window-design.png" "$FERROVANE_ROOT/docs/sample-weapon.design"
echo "Screenshots written to $out/window.png and $out/window-design.png"
