# Shared by scripts/run and scripts/test: installs what is missing, then
# configures and builds into build/. Sourced, not run.
set -euo pipefail

TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSELIN_BUILD_DIR:-$TOP/build}"

PACKAGES=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev libcsv-dev
  qt6-base-dev qt6-translations-l10n
  fonts-arphic-uming fonts-arphic-ukai
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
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

configure_and_build() {
  local werror=OFF
  if [ "${CI:-}" = "true" ]; then
    werror=ON
  fi
  cmake -S "$TOP" -B "$BUILD" -DTESSELIN_WERROR="$werror" "$@" >/dev/null
  cmake --build "$BUILD" -j "$(nproc)"
}
