# shellcheck shell=bash
# Shared by the scripts: installs what is missing, then configures and
# builds into build/ (or $TESSELIN_BUILD_DIR); names the tree's C++ files and
# shell scripts for scripts/format and scripts/lint. Sourced, not run.
set -euo pipefail

TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSELIN_BUILD_DIR:-$TOP/build}"
# Whether warnings are errors (-DTESSELIN_WERROR) in every build the scripts
# configure: in CI (CI=true) they are.
WERROR=OFF
if [ "${CI:-}" = "true" ]; then
  WERROR=ON
fi

# shellcheck disable=SC2034 # for the scripts that source this file
PACKAGES=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev
  libcli11-dev nlohmann-json3-dev libcsv-dev libfast-float-dev
  qt6-base-dev qt6-translations-l10n libxlsxwriter-dev libminizip-dev
  libacl1-dev libattr1-dev
  fonts-arphic-uming fonts-arphic-ukai
  poppler-utils python3-openpyxl
  groff-base desktop-file-utils appstream
)

# What only the tests need beyond PACKAGES (scripts/test installs them; the
# program itself does without): LibreOffice Calc opens the CSV files batch
# writes, to show that no cell of them is taken as a formula.
# shellcheck disable=SC2034 # for the scripts that source this file
TEST_PACKAGES=(libreoffice-calc-nogui)

# How long an apt-get waits for another apt-get or dpkg to finish (unattended
# upgrades, a desktop's updater), in seconds; and how often it looks again.
APT_LOCK_SECONDS="${TESSELIN_APT_LOCK_SECONDS:-900}"
APT_RETRY_SECONDS="${TESSELIN_APT_RETRY_SECONDS:-5}"

# Whether the package $1 is installed: dpkg's status of it is "installed",
# or installed with its triggers still to run while another install runs
# them ("triggers-pending", "triggers-awaited"), whatever is wanted of it
# (install, hold, even removal later). Each architecture of a multi-arch
# package is a line; one installed is enough.
package_installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null |
    grep -qE '^[a-z]+ ok (installed|triggers-pending|triggers-awaited)$'
}

# apt-get with the arguments given, waiting for the locks another apt-get or
# dpkg holds: dpkg's own lock through DPkg::Lock::Timeout, and the others
# (the package lists' lock of apt-get update, the download folder's), for
# which apt-get has no wait, by running it again every APT_RETRY_SECONDS
# while it says a lock is held, until APT_LOCK_SECONDS have passed. Its
# standard error is shown at the end. With --as-root first, through sudo
# when not run as root.
apt_get() {
  local sudo=()
  if [ "${1:-}" = --as-root ]; then
    shift
    if [ "$(id -u)" -ne 0 ]; then
      sudo=(sudo)
    fi
  fi
  local deadline=$((SECONDS + APT_LOCK_SECONDS)) errors status
  errors="$(mktemp)"
  while :; do
    status=0
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$APT_LOCK_SECONDS" \
      "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || [ "$SECONDS" -ge "$deadline" ] ||
      ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$errors"; then
      break
    fi
    echo "apt-get: another apt-get or dpkg holds a lock; waiting" >&2
    sleep "$APT_RETRY_SECONDS"
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

# Installs the packages given as far as they are missing (package_installed);
# given none, installs nothing. Returns apt-get's failure.
install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! package_installed "$p"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  apt_get --as-root update -qq || return
  apt_get --as-root install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures and builds into $BUILD, with the words of TESSELIN_CMAKE_ARGS
# as options of cmake's configure step (for instance -DTESSELIN_BUILD_UI=OFF
# for a build without the windows).
configure_and_build() {
  configure_and_build_in "$BUILD"
}

# The same into the build directory given first; further arguments go to
# cmake's configure step too.
configure_and_build_in() {
  local dir="$1"
  shift
  local extra=()
  read -r -a extra <<<"${TESSELIN_CMAKE_ARGS:-}"
  cmake -S "$TOP" -B "$dir" -DTESSELIN_WERROR="$WERROR" "${extra[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# The tree's C++ files (tracked, or new and not ignored), one a line, as paths
# from the top of the tree.
cpp_sources() {
  git -C "$TOP" ls-files -co --exclude-standard -- '*.cpp' '*.h'
}

# The tree's shell scripts, one a line, as paths from the top of the tree:
# every file named *.sh, and every other file whose first line runs a shell.
shell_scripts() {
  local f
  while IFS= read -r f; do
    if [[ "$f" == *.sh ]] || head -n 1 "$TOP/$f" 2>/dev/null | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
      echo "$f"
    fi
  done < <(git -C "$TOP" ls-files -co --exclude-standard)
}
