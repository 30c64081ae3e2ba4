#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build-windows-deps.sh SOURCES PREFIX CC: cross-compiles static GMP and MPFR
# from the Debian source packages in SOURCES (see fetch-sources.sh) with the
# MinGW C compiler CC, and installs them into PREFIX.  The tests use them to
# derive expected values; the library itself needs neither.
set -euo pipefail
sources=$1 prefix=$2 cc=$3
host=i686-w64-mingw32
jobs=$(nproc)
work=$prefix-build
rm -rf "$work" && mkdir -p "$work" "$prefix"

unpack() {  # unpack NAME: the one orig tarball of NAME, into $work; prints the directory
  local tarball
  tarball=$(compgen -G "$sources/$1_*.orig.tar.*" | head -n 1)
  [ -n "$tarball" ] || { echo "build-windows-deps.sh: no $1 sources in $sources (bash scripts/setup.sh test fetches them)" >&2; exit 1; }
  tar -xf "$tarball" -C "$work"
  echo "$work/$(tar -tf "$tarball" | head -n 1 | cut -d/ -f1)"
}

gmp=$(unpack gmp)
# Debian's tarball leaves out the manual; configure must not expect it.
sed -i 's| doc/Makefile | |' "$gmp/configure"
sed -i 's|^\(SUBDIRS = .*\) doc$|\1|' "$gmp/Makefile.in"
(cd "$gmp" && ./configure -q --host=$host CC="$cc" --disable-shared --enable-static --prefix="$prefix" \
   && make -s -j"$jobs" && make -s install) >"$work/gmp.log" 2>&1 \
  || { tail -n 30 "$work/gmp.log" >&2; echo "build-windows-deps.sh: building GMP for $host failed (the log's end is above)" >&2; exit 1; }

mpfr=$(unpack mpfr4)
(cd "$mpfr" && ./configure -q --host=$host CC="$cc" --disable-shared --enable-static --with-gmp="$prefix" \
   --prefix="$prefix" && make -s -j"$jobs" && make -s install) >"$work/mpfr.log" 2>&1 \
  || { tail -n 30 "$work/mpfr.log" >&2; echo "build-windows-deps.sh: building MPFR for $host failed (the log's end is above)" >&2; exit 1; }
rm -rf "$work"
echo "GMP and MPFR for $host in $prefix"
