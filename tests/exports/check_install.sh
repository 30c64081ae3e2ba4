#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and builds a user's C program
# against it with pkg-config and with find_package.
set -euo pipefail
build=$1 example=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/x86_64-linux-gnu/pkgconfig"
cc -std=c99 -Wall -Werror "$example" -o "$prefix/hello" $(pkg-config --cflags --libs tenreal)
"$prefix/hello" | grep -q 'comp(tnr_const_e, nearest e): *-1'
mkdir -p "$prefix/user"
cat > "$prefix/user/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.25)
project(user C)
find_package(tenreal REQUIRED)
add_executable(hello $example)
target_link_libraries(hello PRIVATE tenreal::tenreal)
CM
cmake -S "$prefix/user" -B "$prefix/user/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/user/build" >/dev/null
"$prefix/user/build/hello" | grep -q 'comp(tnr_const_e, nearest e): *-1'
echo "install: pkg-config and find_package builds run"
