#!/usr/bin/env bash
# Builds Ferrovane (Release) and its Debian package, ferrovane_<version>_amd64.deb,
# in build-package/ (or $FERROVANE_PACKAGE_BUILD); prints the package's path.
# Install it with: sudo apt-get install ./build-package/ferrovane_*.deb
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build=${FERROVANE_PACKAGE_BUILD:-$FERROVANE_ROOT/build-package}
# The flags Debian builds its packages with, every hardening feature on
# (fortified functions, read-only relocations bound at start, the stack
# protector); CMake reads no CPPFLAGS, so they go with the compiler's.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
configure_and_build "$build" -DFERROVANE_WINDOW=ON -DFERROVANE_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)"
rm -f "$build"/ferrovane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/ferrovane_*.deb
