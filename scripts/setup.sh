#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# setup.sh [run|test]: installs whatever Debian packages of scripts/packages.txt
# are missing, those for building and running (run) or all of them (test,
# the default), and for the tests fetches the sources the Windows build
# cross-compiles.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
purpose=${1:-test}
case $purpose in
  run) section='/^\[test\]$/q; p' ;;
  test) section='p' ;;
  *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(sed -n "$section" "$here/packages.txt" | grep -vE '^\s*(#|$|\[)')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ "$purpose" = test ]; then
  bash "$here/fetch-sources.sh"
fi
