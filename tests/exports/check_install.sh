#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and builds a user's C program
# against it with pkg-config (shared and static) and with find_package.
set -euo pipefail
build=$1 example=$2 version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/x86_64-linux-gnu/pkgconfig"
expect_hello() { "$@" | grep -q 'comp(tnr_const_e, nearest e): *-1'; }

for pc in tenreal numtext; do
  [ "$(pkg-config --modversion $pc)" = "$version" ] || { echo "$pc.pc: version is not $version"; exit 1; }
  if pkg-config --libs $pc | grep -q rpath; then echo "$pc.pc forces a run path"; exit 1; fi
done
libdir=$(pkg-config --variable=libdir tenreal)
cc -std=c99 -Wall -Werror "$example" -o "$prefix/hello" $(pkg-config --cflags --libs tenreal)
LD_LIBRARY_PATH=$libdir expect_hello "$prefix/hello"
# static: the archive and what Libs.private names
cc -std=c99 -Wall -Werror "$example" -o "$prefix/hello-static" $(pkg-config --cflags tenreal) \
   "$libdir/libtenreal.a" $(pkg-config --static --libs-only-l tenreal | sed 's/-ltenreal//')
if readelf -d "$prefix/hello-static" | grep -q 'libtenreal'; then echo "static link needs libtenreal.so"; exit 1; fi
expect_hello "$prefix/hello-static"

mkdir -p "$prefix/user"
cat > "$prefix/user/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.25)
project(user C)
find_package(tenreal $version REQUIRED)
add_executable(hello $example)
target_link_libraries(hello PRIVATE tenreal::tenreal)
add_executable(hello-static $example)
target_link_libraries(hello-static PRIVATE tenreal::tenreal_static)
CM
cmake -S "$prefix/user" -B "$prefix/user/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/user/build" >/dev/null
expect_hello "$prefix/user/build/hello"
expect_hello "$prefix/user/build/hello-static"
echo "install: pkg-config (shared, static) and find_package builds run"
