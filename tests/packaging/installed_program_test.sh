#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does for a
# user, and checks the installed program: where each file lies, that the
# command-line tool finds the shared samples and the user's data folder from
# there, and that the window program starts. Usage:
#   installed_program_test.sh BUILD_DIR SCRATCH_DIR WITH_WINDOW(0|1)
set -euo pipefail
build="$1"
scratch="$2"
with_window="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
prefix="$scratch/prefix"
home="$scratch/home"
mkdir -p "$home"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

# Every file the installation must hold, by its place under the prefix.
expected=(
  bin/tesselin-cli
  lib/tesselin/tesselin-draw.so
  lib/tesselin/tesselin-workbooks.so
  "share/tesselin/samples/114學年度原始成績(範例群).txt"
  "share/tesselin/samples/115學年度原始成績(範例群).txt"
  share/man/man1/tesselin-cli.1.gz
  share/bash-completion/completions/tesselin-cli
  share/doc/tesselin/LICENSE
  share/doc/tesselin/copyright
  share/doc/tesselin/changelog.gz
  share/doc/tesselin/README.txt
  share/doc/tesselin/THIRD-PARTY-NOTICES.txt
  share/doc/tesselin/licenses/LGPL-2.1
  share/doc/tesselin/licenses/LGPL-3
  share/doc/tesselin/licenses/GPL-3
  share/icons/hicolor/scalable/apps/tesselin.svg
)
for size in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tesselin.png")
done
if [ "$with_window" = 1 ]; then
  expected+=(bin/tesselin
    share/man/man1/tesselin.1.gz
    share/applications/org.tesselin.Tesselin.desktop
    share/metainfo/org.tesselin.Tesselin.metainfo.xml)
fi
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "the installation lacks $file"
done
# Nothing else: no file at the top of the prefix, none outside bin/ and share/.
unexpected="$(find "$prefix" -type f -printf '%P\n' | sort |
  grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)"
[ -z "$unexpected" ] || fail "unexpected files in the installation: $unexpected"

# Each PNG is the size its folder names.
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/tesselin.png"
  got="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
  [ "$got" = "${size}x${size}" ] || fail "$png is $got"
done

cli="$prefix/bin/tesselin-cli"
run_cli() {
  env -u XDG_DATA_HOME HOME="$home" "$cli" "$@"
}
run_cli --version | head -n 1 | grep -qE '^tesselin-cli [0-9]+\.[0-9]+\.[0-9]+$' ||
  fail "tesselin-cli --version: $(run_cli --version | head -n 1)"
# The shared samples are found from the installed program, without --data-dir.
run_cli convert --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77 >"$scratch/sample.out" ||
  fail "convert on the installed samples: $(cat "$scratch/sample.out")"
# A file of the user's in the user's data folder is found, and comes before
# the sample of the same name.
mkdir -p "$home/.local/share/tesselin"
for year in 114 115; do
  cp "$prefix/share/tesselin/samples/${year}學年度原始成績(範例群).txt" \
    "$home/.local/share/tesselin/${year}學年度原始成績(我的群).txt"
done
run_cli convert --group 我的群 --last 114 --this 115 --scores 72,65,58,81,77 >"$scratch/user.out" ||
  fail "convert on files in the user's data folder"
cmp -s "$scratch/sample.out" "$scratch/user.out" || fail "the user's copy converts differently"
# make writes a new file into the user's data folder, never beside the
# installed program, although this prefix's bin/ is writable (as /usr/bin is
# for root).
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures/tables" && pwd)"
run_cli make --group 新的群 --year 116 "$fixtures/five_subjects.csv" >"$scratch/make.out" 2>&1 ||
  fail "make on the installed program: $(cat "$scratch/make.out")"
[ ! -e "$prefix/bin/116學年度原始成績(新的群).txt" ] || fail "make wrote beside the installed program"
[ -f "$home/.local/share/tesselin/116學年度原始成績(新的群).txt" ] ||
  fail "make did not write into the user's data folder: $(cat "$scratch/make.out")"
rm -f "$home/.local/share/tesselin/116學年度原始成績(新的群).txt"
: >"$home/.local/share/tesselin/114學年度原始成績(範例群).txt"
if run_cli convert --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77 >/dev/null 2>&1; then
  fail "an empty file of the user's was passed over for the sample"
fi

# The installed tool draws through its installed module, and a copy of the
# tool without the module still converts and says why it cannot draw.
run_cli plot --group 我的群 --last 114 --this 115 --scores 72,65,58,81,77 -o "$scratch/plot.png" \
  >"$scratch/plot.out" 2>&1 || fail "plot on the installed program: $(cat "$scratch/plot.out")"
[ "$(od -An -c -N4 "$scratch/plot.png" | tr -d ' ')" = "211PNG" ] || fail "plot wrote no PNG"
run_cli table --group 我的群 --last 114 --this 115 --pdf -o "$scratch/table.pdf" \
  >"$scratch/table.out" 2>&1 || fail "table --pdf on the installed program: $(cat "$scratch/table.out")"
[ "$(head -c 5 "$scratch/table.pdf")" = "%PDF-" ] || fail "table --pdf wrote no PDF"
mkdir -p "$scratch/alone"
cp "$cli" "$scratch/alone/"
cp "$prefix/share/tesselin/samples/"*.txt "$scratch/alone/"
alone=(env -u XDG_DATA_HOME HOME="$home" "$scratch/alone/tesselin-cli")
"${alone[@]}" convert --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77 \
  >"$scratch/alone.out" || fail "convert without the drawing module"
cmp -s "$scratch/sample.out" "$scratch/alone.out" || fail "convert without the module converts differently"
status=0
"${alone[@]}" plot --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77 \
  -o "$scratch/alone.png" >"$scratch/alone-plot.out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "plot without the drawing module exited $status"
grep -q "找不到繪圖模組 tesselin-draw.so" "$scratch/alone-plot.out" ||
  fail "plot without the drawing module says: $(cat "$scratch/alone-plot.out")"
[ ! -e "$scratch/alone.png" ] || fail "plot without the drawing module wrote a file"

# The installed tool writes a workbook through its installed module, and a
# copy without the module says why it cannot.
printf '王小明,72,65,58,81,77\n' >"$scratch/class.csv"
run_cli batch --group 我的群 --last 114 --this 115 "$scratch/class.csv" -o "$scratch/class.xlsx" \
  >"$scratch/batch.out" 2>&1 || fail "batch -o .xlsx on the installed program: $(cat "$scratch/batch.out")"
[ "$(head -c 2 "$scratch/class.xlsx")" = "PK" ] || fail "batch -o .xlsx wrote no workbook"
status=0
"${alone[@]}" batch --group 範例群 --last 114 --this 115 "$scratch/class.csv" \
  -o "$scratch/alone.xlsx" >"$scratch/alone-batch.out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "batch -o .xlsx without the workbook module exited $status"
grep -q "找不到活頁簿模組 tesselin-workbooks.so" "$scratch/alone-batch.out" ||
  fail "batch -o .xlsx without the workbook module says: $(cat "$scratch/alone-batch.out")"
[ ! -e "$scratch/alone.xlsx" ] || fail "batch without the workbook module wrote a file"

# The manual page is in place for man(1) and the completion loads.
if command -v man >/dev/null; then
  MANPATH="$prefix/share/man" man -w tesselin-cli >/dev/null || fail "man -w tesselin-cli"
fi
bash -c 'source "$1"; complete -p tesselin-cli' _ \
  "$prefix/share/bash-completion/completions/tesselin-cli" >/dev/null ||
  fail "the completion script does not load"

if [ "$with_window" = 1 ]; then
  # --version needs no display, and names the same version as the CLI.
  window_version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" \
    "$prefix/bin/tesselin" --version | head -n 1)" || fail "tesselin --version"
  cli_version="$(run_cli --version | head -n 1)"
  [ "$window_version" = "${cli_version/tesselin-cli/tesselin}" ] ||
    fail "tesselin --version says '$window_version', tesselin-cli --version '$cli_version'"
fi
echo "installed program: ok (${#expected[@]} files)"
