#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C++ layer's suites built by Clang (the tree itself is built by GCC):
# every tests/cxx/*_test.cpp into one program, and the compiler-flag
# program at -O2 and at -O3 -ffast-math, each run to the end.
#   clang_suite.sh CLANGXX SOURCE_DIR WORK_DIR JOBS LIB...
# LIB: the libraries to link (test support, gtest, gtest_main, tenreal,
# numtext, the guard, MPFR and GMP), as files.
set -euo pipefail
clangxx=$1 src=$2 work=$3 jobs=$4
shift 4
libs=("$@")
mkdir -p "$work"
flags=(-std=c++20 -O2 -g0 -Wall -Wextra -Werror -I"$src/cxx" -I"$src/tenreal" -I"$src/companions/numtext"
       -I"$src/companions/guard" -I"$src/tests/support")
compile() {  # source object extra-flags...
  local source=$1 object=$2
  shift 2
  "$clangxx" "${flags[@]}" "$@" -c "$source" -o "$object"
}
export -f compile
export clangxx
objects=()
for source in "$src"/tests/cxx/*_test.cpp; do
  objects+=("$work/$(basename "$source" .cpp).o")
done
# build the objects a few at a time
printf '%s\n' "$src"/tests/cxx/*_test.cpp | \
  FLAGS="${flags[*]}" xargs -P "$jobs" -I{} sh -c 'o="$0/$(basename "{}" .cpp).o"; $1 $FLAGS -c "{}" -o "$o"' "$work" "$clangxx"
libdirs=()
for lib in "${libs[@]}"; do libdirs+=("-Wl,-rpath,$(dirname "$lib")"); done
"$clangxx" "${objects[@]}" "${libs[@]}" "${libdirs[@]}" -lpthread -o "$work/cxx_tests_clang"
"$work/cxx_tests_clang" --gtest_brief=1
for variant in "-O2" "-O3 -ffast-math"; do
  name=$work/immunity_clang_${variant//[^a-z0-9]/_}
  # shellcheck disable=SC2086
  "$clangxx" "${flags[@]}" $variant "$src/tests/cxx/immunity/immunity_test.cpp" "${libs[@]}" "${libdirs[@]}" \
    -lpthread -o "$name"
  "$name" --gtest_brief=1
done
echo "C++ suites built by Clang: passed"
