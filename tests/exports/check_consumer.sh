#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_consumer.sh SOURCE WORKDIR: builds tests/exports/consumer, which embeds
# the tree with add_subdirectory, once with the static library
# (BUILD_SHARED_LIBS=OFF) and runs its programs.  Debug, for a quick build.
set -euo pipefail
src=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cmake -S "$src/tests/exports/consumer" -B "$work" -DTENREAL_SOURCE_DIR="$src" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Debug >"$work/configure.log" \
  || { cat "$work/configure.log"; exit 1; }
cmake --build "$work" -j 2 >"$work/build.log" || { tail -n 30 "$work/build.log"; exit 1; }
[ -f "$work/tenreal/libtenreal.a" ] || { echo "no static libtenreal.a"; exit 1; }
if readelf -d "$work/hello" | grep -q 'libtenreal'; then echo "hello needs libtenreal.so"; exit 1; fi
"$work/hello" | grep -q 'comp(tnr_const_e, nearest e): *-1'
out=$(env -u LD_LIBRARY_PATH "$work/text")
[ "$out" = "0.1" ] || { echo "text bridge: unexpected output '$out'"; exit 1; }
rm -rf "$work"
echo "consumer: add_subdirectory, static libtenreal.a, companion loaded at run time"
