#!/usr/bin/env bash
# Builds Ferrovane and runs every test. Exits non-zero when anything fails.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$FERROVANE_BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$FERROVANE_BUILD" --output-on-failure --parallel "$(nproc)"
