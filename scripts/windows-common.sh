# shellcheck shell=bash
# Shared by scripts/windows-build, scripts/windows-check and
# scripts/windows-screenshot: the cross toolchain, and everything the Windows
# build links, built for x86_64 Windows once into a cache folder outside the
# clone and reused while its version and options match:
# - Qt (qtbase), cross-built from Debian's own source package of
#   the Qt that is installed here, whose host tools (moc, rcc, uic) it uses;
# - GoogleTest, from Debian's sources in /usr/src/googletest;
# - libcsv, zlib and libxlsxwriter, from their Debian source packages;
# - CLI11 and nlohmann-json, header-only: their headers and CMake files are
#   copied, so that the cross build never sees the Linux headers in
#   /usr/include.
# Cache folder: $TESSELIN_CACHE_DIR (default ~/.cache/tesselin). The number of
# build jobs: $TESSELIN_JOBS (default: every core).
# Sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

TRIPLE=x86_64-w64-mingw32
CACHE="${TESSELIN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tesselin}"
WIN_JOBS="${TESSELIN_JOBS:-$(nproc)}"
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

# shellcheck disable=SC2034 # for the scripts that source this file
WINDOWS_PACKAGES=(
  cmake ninja-build dpkg-dev zip unzip
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 xvfb xauth
  googletest libcli11-dev nlohmann-json3-dev libfast-float-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  fonts-arphic-uming fonts-arphic-ukai
  wixl msitools poppler-utils xdotool
)
# What scripts/windows-screenshot needs besides.
# shellcheck disable=SC2034 # for the scripts that source this file
SCREENSHOT_PACKAGES=(xdotool xclip imagemagick x11-utils unzip)

# The version of an installed Debian package.
package_version() {
  dpkg-query -W -f='${Version}' "$1"
}

# A short hash of the words given, which keys a folder of the cache.
options_hash() {
  printf '%s\n' "$@" | sha256sum | cut -c1-12
}

APT_OPTIONS=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$CACHE/apt"
  -o Dir::State::Lists="$CACHE/apt/lists" -o Dir::Cache="$CACHE/apt" -o APT::Sandbox::User=root)

# Downloads and unpacks the Debian source package $1 at version $2 into
# folder $3 (the newest when $2 is empty), through a source list kept apart from the system's (in the
# cache), made from the system's own deb entries.
fetch_source() {
  local package="$1" version="$2" dest="$3"
  local apt_dir="$CACHE/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  if [ ! -f "$apt_dir/sources.sources" ]; then
    local list
    for list in /etc/apt/sources.list.d/*.sources; do
      sed 's/^Types:.*/Types: deb-src/' "$list"
      echo
    done >"$apt_dir/sources.sources"
  fi
  if [ ! -f "$apt_dir/updated" ]; then
    apt_get "${APT_OPTIONS[@]}" update -qq
    touch "$apt_dir/updated"
  fi
  local download="$CACHE/download/$package-${version:-newest}"
  mkdir -p "$download"
  if ! ls "$download"/*.dsc >/dev/null 2>&1; then
    (cd "$download" && apt_get "${APT_OPTIONS[@]}" source --download-only -qq "$package${version:+=$version}") ||
      { rm -rf "$download"; return 1; }
  fi
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  dpkg-source --no-check -x "$download"/*.dsc "$dest" >/dev/null
}

# Unpacks the Debian source package $1 into folder $2, at the first of its
# versions in the source lists that the mirror serves, newest first.
fetch_source_any() {
  local package="$1" dest="$2" version
  fetch_source "$package" "" "$dest" 2>/dev/null && return 0
  for version in $(apt-cache "${APT_OPTIONS[@]}" showsrc "$package" |
    awk '/^Version:/ {print $2}' | sort -u -r -V); do
    if fetch_source "$package" "$version" "$dest" 2>/dev/null; then
      return 0
    fi
  done
  echo "windows: no source of $package could be fetched" >&2
  return 1
}

# A copy of the toolchain file in the cache folder given, which a build of
# that folder uses: Qt's install records its absolute path, and the folder's
# key holds the file's contents, so the copy never changes under it.
cached_toolchain() {
  mkdir -p "$1"
  if ! cmp -s "$TOP/cmake/mingw-w64.cmake" "$1/mingw-w64.cmake" 2>/dev/null; then
    cp "$TOP/cmake/mingw-w64.cmake" "$1/mingw-w64.cmake"
  fi
  echo "$1/mingw-w64.cmake"
}

QT_VERSION_DEB="$(package_version qt6-base-dev 2>/dev/null || echo none)"
# Qt's features: what the two programs and their tests use, and nothing else.
QT_CONFIGURE_OPTIONS=(
  -release -shared -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-feature-sql -no-feature-network -no-feature-tabletevent
  -no-feature-concurrent -no-feature-xml -no-feature-printsupport
  -qt-zlib -qt-pcre -qt-harfbuzz -qt-libpng -qt-freetype -no-feature-jpeg -no-feature-vulkan
)
QT_KEY="qt-$QT_VERSION_DEB-$(options_hash "${QT_CONFIGURE_OPTIONS[@]}" "$(cat "$TOP/cmake/mingw-w64.cmake")")"
QT_PREFIX="$CACHE/$QT_KEY/install"

# Builds qtbase for Windows into $QT_PREFIX, unless done.
build_qt() {
  if [ -f "$QT_PREFIX/.complete-base" ]; then
    return 0
  fi
  local work="$CACHE/$QT_KEY" toolchain start=$SECONDS
  echo "== Qt $QT_VERSION_DEB for Windows: building into $QT_PREFIX"
  rm -rf "$work"
  toolchain="$(cached_toolchain "$work")"
  fetch_source qt6-base "$QT_VERSION_DEB" "$work/qtbase"
  mkdir -p "$work/build-base"
  (cd "$work/build-base" && "$work/qtbase/configure" -prefix "$QT_PREFIX" "${QT_CONFIGURE_OPTIONS[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure-base.log" 2>&1) ||
    { tail -n 40 "$work/configure-base.log"; return 1; }
  cmake --build "$work/build-base" -j "$WIN_JOBS" >"$work/build-base.log" 2>&1 ||
    { tail -n 40 "$work/build-base.log"; return 1; }
  cmake --install "$work/build-base" >/dev/null
  # The build tree is large (over 1 GB) and not needed again.
  rm -rf "$work/build-base" "$work/qtbase" "$work"/qt6-base_*
  touch "$QT_PREFIX/.complete-base"
  echo "== Qt for Windows: built in $((SECONDS - start)) s"
}

GTEST_VERSION_DEB="$(package_version googletest 2>/dev/null || echo none)"
DEPS_KEY="deps-$(options_hash "$GTEST_VERSION_DEB" "$(cat "$TOP/cmake/mingw-w64.cmake")" "gtest,libcsv,zlib,libxlsxwriter 2")"
DEPS="$CACHE/$DEPS_KEY"

# Appends "package version" of the unpacked Debian source in folder $2 to
# the list of sources the libraries were built from.
record_source_version() {
  echo "$1 $(dpkg-parsechangelog -l "$2/debian/changelog" -S Version)" >>"$DEPS/work/source-versions"
}

# Builds GoogleTest, libcsv, zlib and libxlsxwriter for Windows and copies the
# header-only libraries into $DEPS, unless done.
build_deps() {
  # The header-only libraries are copied every time: cheap, and always those
  # of the installed packages.
  mkdir -p "$DEPS/include" "$DEPS/lib" "$DEPS/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$DEPS/include/"
  local package
  for package in CLI11 nlohmann_json; do
    rm -rf "$DEPS/share/cmake/$package"
    cp -r "/usr/share/cmake/$package" "$DEPS/share/cmake/"
  done
  if [ -f "$DEPS/.complete" ]; then
    return 0
  fi
  local toolchain work="$DEPS/work" start=$SECONDS
  toolchain="$(cached_toolchain "$DEPS")"
  echo "== GoogleTest, libcsv, zlib, libxlsxwriter for Windows: building into $DEPS"
  rm -rf "$work"
  mkdir -p "$work"

  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work/googletest" -j "$WIN_JOBS" >/dev/null
  cmake --install "$work/googletest" >/dev/null

  : >"$work/source-versions"
  fetch_source_any libcsv "$work/libcsv"
  record_source_version libcsv "$work/libcsv"
  "$TRIPLE-gcc-posix" -O2 -c "$work/libcsv/libcsv.c" -I"$work/libcsv" -o "$work/libcsv.o"
  "$TRIPLE-ar" rcs "$DEPS/lib/libcsv.a" "$work/libcsv.o"
  cp "$work/libcsv/csv.h" "$DEPS/include/"

  # zlib, as a static library libz.a, for libxlsxwriter.
  fetch_source_any zlib "$work/zlib"
  record_source_version zlib "$work/zlib"
  local source objects=()
  for source in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
    inflate inftrees trees uncompr zutil; do
    "$TRIPLE-gcc-posix" -O2 -c "$work/zlib/$source.c" -I"$work/zlib" -o "$work/zlib-$source.o"
    objects+=("$work/zlib-$source.o")
  done
  "$TRIPLE-ar" rcs "$DEPS/lib/libz.a" "${objects[@]}"
  cp "$work/zlib/zlib.h" "$work/zlib/zconf.h" "$DEPS/include/"

  # libxlsxwriter, static, with its own bundled minizip.
  fetch_source_any libxlsxwriter "$work/libxlsxwriter"
  record_source_version libxlsxwriter "$work/libxlsxwriter"
  cmake -S "$work/libxlsxwriter" -B "$work/build-xlsxwriter" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" \
    -DTESSELIN_WINDOWS_PREFIX="$DEPS" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF \
    -DBUILD_EXAMPLES=OFF -DZLIB_ROOT="$DEPS" >/dev/null
  cmake --build "$work/build-xlsxwriter" -j "$WIN_JOBS" >/dev/null
  cmake --install "$work/build-xlsxwriter" >/dev/null

  mv "$work/source-versions" "$DEPS/source-versions"
  rm -rf "$work"
  touch "$DEPS/.complete"
  echo "== libraries for Windows: built in $((SECONDS - start)) s"
}

# A Wine prefix of the build folder given, made on first use; exported with
# the settings every Wine run here takes.
setup_wine() {
  export WINEPREFIX="$1/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -d "$WINEPREFIX" ]; then
    "$WINE64" wineboot --init >/dev/null 2>&1 || true
    "$WINESERVER" -w || true
  fi
}

# Qt and the other libraries.
prepare_windows_libraries() {
  build_qt
  # Qt's zh_TW translation where Qt looks for it (the same file on every
  # system; Debian's qt6-translations-l10n), so that the tests' message
  # boxes read 確定 as the program's do.
  mkdir -p "$QT_PREFIX/translations"
  cp /usr/share/qt6/translations/qtbase_zh_TW.qm "$QT_PREFIX/translations/"
  build_deps
}

# Configures the root project for Windows into the folder given first;
# further arguments go to cmake's configure step. Warnings are errors in CI
# (WERROR).
configure_windows_build() {
  local dir="$1"
  shift
  cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64.cmake" \
    -DTESSELIN_WINDOWS_PREFIX="$DEPS;$QT_PREFIX" -DCMAKE_PREFIX_PATH="$DEPS;$QT_PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCLI11_DIR="$DEPS/share/cmake/CLI11" -Dnlohmann_json_DIR="$DEPS/share/cmake/nlohmann_json" \
    -DTESSELIN_WINDOWS_SOURCES="qt6-base $QT_VERSION_DEB;$(tr "\n" ";" <"$DEPS/source-versions" 2>/dev/null || true)" \
    -DTESSELIN_WERROR="$WERROR" "$@" >/dev/null
}

# Installs build folder $1 into a stage, strips its programs and DLLs, and
# makes the zip and both MSIs (packaging/windows/make-msi) of it in folder $2 (Tesselin-<version>-
# windows-x64.zip, .msi and -per-user.msi), named on standard output, one a
# line.
make_windows_packages() {
  local build="$1" out="$2" version name stage zip_file
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
  name="Tesselin-$version-windows-x64"
  stage="$build/stage"
  rm -rf "$stage"
  mkdir -p "$out"
  cmake --install "$build" --prefix "$stage/$name" >/dev/null
  # Qt is built without debug information, but its DLLs keep their symbol
  # tables; stripped, the folder is less than half the size.
  find "$stage/$name" \( -name '*.exe' -o -name '*.dll' \) -exec "$TRIPLE-strip" --strip-unneeded {} +
  zip_file="$out/$name.zip"
  rm -f "$zip_file.tmp"
  (cd "$stage" && cmake -E tar cf "$zip_file.tmp" --format=zip "$name")
  mv "$zip_file.tmp" "$zip_file"
  bash "$TOP/packaging/windows/make-msi" "$stage/$name" "$out/$name.msi" perMachine "$version" || return
  bash "$TOP/packaging/windows/make-msi" "$stage/$name" "$out/$name-per-user.msi" perUser "$version" || return
  echo "$zip_file"
  echo "$out/$name.msi"
  echo "$out/$name-per-user.msi"
}
