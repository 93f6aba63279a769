#!/usr/bin/env bash
# Builds Ferrovane and starts the design window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$FERROVANE_BUILD"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Ferrovane is built, but there is no display to show its window on.
Start it on a desktop session, or under a virtual display:
  xvfb-run -s '-screen 0 1400x800x24' $FERROVANE_BUILD/ferrovane
The headless tool works anywhere:
  $FERROVANE_BUILD/ferrovane-cli --help
MSG
  exit 1
fi
if [ -x "$FERROVANE_BUILD/ferrovane" ]; then
  exec "$FERROVANE_BUILD/ferrovane" "$@"
fi
exec "$FERROVANE_BUILD/ferrovane-cli" --help
