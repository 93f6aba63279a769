#!/usr/bin/env bash
# Renders the application icon, window/icons/org.ferrovane.Ferrovane.svg, into
# the PNGs beside it that the window carries and the desktop installs.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
icons=$FERROVANE_ROOT/window/icons
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/org.ferrovane.Ferrovane.svg" \
    -o "$icons/org.ferrovane.Ferrovane-$size.png"
done
echo "Icons written to $icons"
