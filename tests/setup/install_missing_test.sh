#!/usr/bin/env bash
# install_missing and apt_get of scripts/common.sh, against stand-ins for
# dpkg-query, apt-get and sudo on PATH in a scratch folder (the system's
# package database and locks are never touched): which packages count as
# installed, what apt-get is asked, and how a lock held by another apt-get or
# dpkg is waited for. Usage: install_missing_test.sh SCRATCH_DIR
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$1"
rm -rf "$scratch"
mkdir -p "$scratch/bin"
stub="$scratch/stub"

# dpkg-query -W -f=FORMAT PACKAGE prints the lines of stub/status/PACKAGE (one
# status a line, as for each architecture of a package), or fails as for an
# unknown package.
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
[ -f "$STUB/status/$package" ] || { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
cat "$STUB/status/$package"
STUB
# apt-get records its arguments; while stub/locked-SUBCOMMAND counts down it
# fails as apt-get does on a held lock, and stub/fails-SUBCOMMAND makes it
# fail otherwise.
cat >"$scratch/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >>"$STUB/calls"
for word; do
  case "$word" in update | install | remove | source) command="$word"; break ;; esac
done
count="$(cat "$STUB/locked-$command" 2>/dev/null || echo 0)"
if [ "$count" -gt 0 ]; then
  echo $((count - 1)) >"$STUB/locked-$command"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -f "$STUB/fails-$command" ]; then
  echo "E: Unable to locate package no-such-package" >&2
  exit 100
fi
exit 0
STUB
cat >"$scratch/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
chmod +x "$scratch/bin/"*

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs install_missing on the packages given, with the statuses of the
# NAME=STATUS words before "--" ("absent": no record at all) and the stub
# settings of the KEY=VALUE words after the packages; leaves the exit status
# in $status, apt-get's calls in $calls and standard error in $errors.
run_case() {
  rm -rf "$stub"
  mkdir -p "$stub/status"
  while [ "$1" != -- ]; do
    local name="${1%%=*}" value="${1#*=}"
    if [ "$value" != absent ]; then
      printf '%b\n' "$value" >"$stub/status/$name"
    fi
    shift
  done
  shift
  local packages=()
  while [ $# -gt 0 ] && [[ "$1" != *=* ]]; do
    packages+=("$1")
    shift
  done
  local setting
  for setting; do
    echo "${setting#*=}" >"$stub/${setting%%=*}"
  done
  status=0
  (
    export STUB="$stub" PATH="$scratch/bin:$PATH" TESSELIN_APT_RETRY_SECONDS=0
    export TESSELIN_APT_LOCK_SECONDS="${lock_seconds:-900}"
    source "$top/scripts/common.sh"
    install_missing "${packages[@]}"
  ) >"$stub/out" 2>"$stub/errors" || status=$?
  calls="$(cat "$stub/calls" 2>/dev/null || true)"
  errors="$(cat "$stub/errors")"
}

# Installed, installed with triggers still to run while another install runs
# them, held, wanted for removal but still there, and installed for one
# architecture or two: nothing to install.
run_case a='install ok installed' b='install ok triggers-pending' c='install ok triggers-awaited' \
  d='hold ok installed' e='install ok installed\ninstall ok installed' \
  f='install ok installed\nunknown ok not-installed' g='deinstall ok installed' -- a b c d e f g
[ "$status" = 0 ] || fail "installed packages: status $status ($errors)"
[ -z "$calls" ] || fail "installed packages: apt-get was asked: $calls"

# Not installed, removed with its configuration left, half installed,
# unpacked only, unknown to dpkg, and in need of reinstallation: these, in
# order, and no other.
run_case a='install ok installed' b='unknown ok not-installed' c='deinstall ok config-files' \
  d='install ok half-configured' e='install ok unpacked' f=absent \
  g='install reinstreq half-installed' h='install ok triggers-pending' -- a b c d e f g h
expected="-o DPkg::Lock::Timeout=900 update -qq
-o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends b c d e f g"
[ "$status" = 0 ] || fail "missing packages: status $status ($errors)"
[ "$calls" = "$expected" ] || fail "missing packages: apt-get was asked
$calls
instead of
$expected"

# Another apt-get holds the lists' lock twice, then dpkg's lock once: each
# step is run again until it gets the lock.
run_case a=absent -- a locked-update=2 locked-install=1
expected="-o DPkg::Lock::Timeout=900 update -qq
-o DPkg::Lock::Timeout=900 update -qq
-o DPkg::Lock::Timeout=900 update -qq
-o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends a
-o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends a"
[ "$status" = 0 ] || fail "a held lock: status $status ($errors)"
[ "$calls" = "$expected" ] || fail "a held lock: apt-get was asked
$calls"
grep -q "waiting" <<<"$errors" || fail "a held lock: no word of waiting: $errors"

# A lock held for longer than the set-up waits: it fails with apt-get's own
# message.
lock_seconds=0 run_case a=absent -- a locked-update=1000
[ "$status" != 0 ] || fail "a lock held too long: status 0"
grep -q "Could not get lock" <<<"$errors" || fail "a lock held too long: $errors"

# Any other failure is not tried again.
run_case a=absent -- a fails-install=1
[ "$status" != 0 ] || fail "a failing install: status 0"
[ "$(grep -c install <<<"$calls")" = 1 ] || fail "a failing install was tried again: $calls"
grep -q "Unable to locate package" <<<"$errors" || fail "a failing install: $errors"

[ "$failures" = 0 ] || exit 1
echo "install_missing: ok"
