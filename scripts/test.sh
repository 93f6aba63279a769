#!/usr/bin/env bash
# Builds Ferrovane and runs every test. Exits non-zero when anything fails.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build "$FERROVANE_BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$FERROVANE_BUILD" --output-on-failure --parallel "$(nproc)"

# The core, the form model, the CLI and their tests again, under
# AddressSanitizer and UndefinedBehaviorSanitizer.
asan_build=${FERROVANE_ASAN_BUILD:-$FERROVANE_ROOT/build-asan}
configure_and_build "$asan_build" -DFERROVANE_SANITIZE=ON -DFERROVANE_WINDOW=OFF -DFERROVANE_BENCHMARKS=OFF
ctest --test-dir "$asan_build" --output-on-failure --parallel "$(nproc)"
