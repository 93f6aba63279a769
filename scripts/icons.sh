#!/usr/bin/env bash
# Renders the application icon, window/icons/org.ferrovane.Ferrovane.svg, into
# the PNGs beside it that the desktop installs, and the 48 px one into the raw
# RGBA pixels the window carries.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
icons=$FERROVANE_ROOT/window/icons
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/org.ferrovane.Ferrovane.svg" \
    -o "$icons/org.ferrovane.Ferrovane-$size.png"
done
convert "$icons/org.ferrovane.Ferrovane-48.png" -depth 8 "rgba:$icons/org.ferrovane.Ferrovane-48.rgba"
echo "Icons written to $icons"
