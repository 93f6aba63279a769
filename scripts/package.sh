#!/usr/bin/env bash
# Builds Ferrovane (Release) and its Debian package, ferrovane_<version>_amd64.deb,
# in build-package/ (or $FERROVANE_PACKAGE_BUILD); prints the package's path.
# Install it with: sudo apt-get install ./build-package/ferrovane_*.deb
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# dpkg-shlibdeps and file read the programs' library dependencies.
FERROVANE_PACKAGES+=(dpkg-dev file)
install_missing_packages
build=${FERROVANE_PACKAGE_BUILD:-$FERROVANE_ROOT/build-package}
configure_and_build "$build" -DFERROVANE_WINDOW=ON -DFERROVANE_BENCHMARKS=OFF
rm -f "$build"/ferrovane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/ferrovane_*.deb
