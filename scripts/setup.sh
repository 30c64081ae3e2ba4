#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# setup.sh [run|test]: installs whatever Debian packages of scripts/packages.txt
# are missing, those for building (run: the section above [test]) or all of
# them (test, the default), and for the tests fetches the sources the
# Windows build cross-compiles.  Every failing step says what failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "setup.sh: $*" >&2; exit 1; }
purpose=${1:-test}
case $purpose in
  run) section='/^\[test\]$/q; p' ;;
  test) section='p' ;;
  *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac
[ -r "$here/packages.txt" ] || fail "cannot read the package list $here/packages.txt"
mapfile -t wanted < <(sed -n "$section" "$here/packages.txt" | grep -vE '^\s*(#|$|\[)')
[ ${#wanted[@]} -gt 0 ] || fail "no packages listed in $here/packages.txt"
command -v dpkg-query >/dev/null && command -v apt-get >/dev/null ||
  fail "this is not a Debian system (no dpkg-query or apt-get): install the packages of scripts/packages.txt by hand"
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "missing packages (${missing[*]}), and neither root nor sudo to install them"
    sudo=(sudo)
  fi
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386 || fail "dpkg --add-architecture i386 failed (needed for ${missing[*]})"
  fi
  "${sudo[@]}" apt-get update -q ||
    fail "apt-get update failed: the package lists could not be fetched (see apt's messages above)"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    fail "apt-get install of ${missing[*]} failed (see apt's messages above)"
fi
if [ "$purpose" = test ]; then
  bash "$here/fetch-sources.sh" || fail "fetching the GMP and MPFR sources for the Windows build failed"
fi
