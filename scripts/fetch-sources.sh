#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Downloads the Debian source packages of GMP and MPFR into build/sources,
# unless they are there: the Windows build cross-compiles them for the tests
# (Debian ships no MinGW build of either).  Uses a private package list, so
# the system's apt configuration is left alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$root/build/sources
if compgen -G "$dest/gmp_*.orig.tar.*" >/dev/null && compgen -G "$dest/mpfr4_*.orig.tar.*" >/dev/null; then
  exit 0
fi
apt=$dest/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.d"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
# the archive the system's own package lists come from
uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | awk '{print $2; exit}')
[ -n "$uri" ] || uri=$(grep -hsE '^deb\s' /etc/apt/sources.list | grep -v security | sed -E 's/^deb\s+(\[[^]]*\]\s+)?//' | awk '{print $1; exit}')
[ -n "$uri" ] || uri=http://deb.debian.org/debian
cat >"$apt/sources.d/debian-src.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
opts=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.d"
      -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
apt-get "${opts[@]}" update >/dev/null
(cd "$dest" && apt-get "${opts[@]}" source --download-only gmp mpfr4 >/dev/null)
echo "sources: $(cd "$dest" && ls ./*.orig.tar.* | tr '\n' ' ')"
