# Shared by scripts/run, scripts/test and scripts/fuzz: installs what is
# missing, then configures and builds into build/ (or $TESSELIN_BUILD_DIR).
# Sourced, not run.
set -euo pipefail

TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSELIN_BUILD_DIR:-$TOP/build}"

PACKAGES=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev libcsv-dev libfast-float-dev
  qt6-base-dev qt6-translations-l10n qt6-svg-dev libxlsxwriter-dev libminizip-dev
  fonts-arphic-uming fonts-arphic-ukai
  poppler-utils python3-openpyxl libreoffice-calc-nogui
  groff-base desktop-file-utils appstream
)

# Installs the packages given, or PACKAGES when none are given, as far as they
# are missing.
install_missing() {
  local wanted=("$@")
  if [ ${#wanted[@]} -eq 0 ]; then
    wanted=("${PACKAGES[@]}")
  fi
  local missing=()
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Configures and builds into $BUILD; further arguments go to cmake's
# configure step, and so do the words of TESSELIN_CMAKE_ARGS (for instance
# -DTESSELIN_BUILD_UI=OFF for a build without the windows).
configure_and_build() {
  configure_and_build_in "$BUILD" "$@"
}

# The same into the build directory given first.
configure_and_build_in() {
  local dir="$1"
  shift
  local werror=OFF
  if [ "${CI:-}" = "true" ]; then
    werror=ON
  fi
  local extra=()
  read -r -a extra <<<"${TESSELIN_CMAKE_ARGS:-}"
  cmake -S "$TOP" -B "$dir" -DTESSELIN_WERROR="$werror" "${extra[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
