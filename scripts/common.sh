# Shared set-up of scripts/run.sh and scripts/test.sh: installs the Debian
# packages the build needs when they are missing, then configures and builds.
# Sourced, not run.

set -euo pipefail

FERROVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FERROVANE_BUILD=${FERROVANE_BUILD:-$FERROVANE_ROOT/build}

FERROVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev zlib1g-dev
  libcli11-dev groff-base
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libgl-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth openbox imagemagick fonts-dejavu-core fonts-liberation2 poppler-utils
  libqrencode-dev zbar-tools
  appstream desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin librsvg2-bin xdg-utils
  mandoc man-db dpkg-dev file lintian python3-jsonschema
)

install_missing_packages() {
  local missing=()
  local package
  for package in "${FERROVANE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# FERROVANE_WERROR=ON in the environment makes every warning an error.
configure_and_build() {  # configure_and_build BUILD_DIR [CMAKE_ARGS...]
  local dir=$1
  shift
  cmake -S "$FERROVANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFERROVANE_WERROR="${FERROVANE_WERROR:-OFF}" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

# The C++ files of the tree, NUL-separated and relative to its root: git's
# list in a clone; in a tree without git (unpacked from a source archive, as
# a release is, maybe where git is not installed) every C++ file but those
# of a build tree (a folder holding CMakeCache.txt, with its generated
# sources), as the archive holds only the tracked files.
cpp_files() {
  if [ "$(git -C "$FERROVANE_ROOT" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$FERROVANE_ROOT" && pwd -P)" ]; then
    git -C "$FERROVANE_ROOT" ls-files -z '*.cpp' '*.h'
  else
    (cd "$FERROVANE_ROOT" &&
      find . -type d \( -name .git -o -exec test -e '{}/CMakeCache.txt' ';' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0' | sort -z)
  fi
}

check_format() {  # every C++ file of the tree as clang-format (the root .clang-format) writes it
  cpp_files | (cd "$FERROVANE_ROOT" && xargs -0 clang-format --dry-run -Werror)
}
