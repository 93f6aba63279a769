#!/usr/bin/env bash
# Builds Ferrovane and runs every test. Exits non-zero when anything fails.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
check_format
configure_and_build "$FERROVANE_BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$FERROVANE_BUILD" --output-on-failure --parallel "$(nproc)"

# The Debian package, built with Debian's flags, as lintian reads it.
export FERROVANE_PACKAGE_BUILD=${FERROVANE_PACKAGE_BUILD:-$FERROVANE_ROOT/build-package}
"$FERROVANE_ROOT/scripts/package.sh"
bash "$FERROVANE_ROOT/tests/install/package_test.sh" "$FERROVANE_PACKAGE_BUILD"/ferrovane_*.deb

# Short runs of the fuzz targets: clang's libFuzzer under the same sanitizers.
fuzz_build=${FERROVANE_FUZZ_BUILD:-$FERROVANE_ROOT/build-fuzz}
configure_and_build "$fuzz_build" -DCMAKE_CXX_COMPILER=clang++ -DFERROVANE_FUZZ=ON \
  -DFERROVANE_WINDOW=OFF -DFERROVANE_BENCHMARKS=OFF
"$FERROVANE_ROOT/fuzz/run.sh" "$fuzz_build" "${FERROVANE_FUZZ_SECONDS:-25}"

# The core, the form model, the CLI, the window and their tests again, under
# AddressSanitizer and UndefinedBehaviorSanitizer.
asan_build=${FERROVANE_ASAN_BUILD:-$FERROVANE_ROOT/build-asan}
configure_and_build "$asan_build" -DFERROVANE_SANITIZE=ON -DFERROVANE_WINDOW=ON -DFERROVANE_BENCHMARKS=OFF
ctest --test-dir "$asan_build" --output-on-failure --parallel "$(nproc)"
