#!/usr/bin/env bash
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
mkdir -p "$apt/lists/partial" "$apt/sources.d"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat >"$apt/sources.d/debian-src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
opts=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.d"
      -o "Dir::State::Lists=$apt/lists" -o APT::Sandbox::User=root)
apt-get "${opts[@]}" update >/dev/null
(cd "$dest" && apt-get "${opts[@]}" source --download-only gmp mpfr4 >/dev/null)
echo "sources: $(cd "$dest" && ls ./*.orig.tar.* | tr '\n' ' ')"
