#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix, checks where the libraries went,
# and builds users' programs
# against it with pkg-config (shared and static) and with find_package: the
# C example, the C++ example (tenreal.hpp), the README's C++ example, a C
# program with the guard library and one with tenreal_cr.
set -euo pipefail
build=$1 example=$2 cxx_example=$3 guard_user=$4 readme=$5 version=$6 cr_user=$7
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
# On Debian the libraries, pkg-config and CMake files go into the multiarch
# folder, as the system's own do; elsewhere into lib.
lib=lib
if [ -e /etc/debian_version ] && multiarch=$(gcc -print-multiarch 2>/dev/null) && [ -n "$multiarch" ]; then
  lib=lib/$multiarch
fi
for f in libtenreal.so.1 libnumtext.so.1 libtenreal_guard.so.1 libtenreal.a pkgconfig/tenreal.pc \
         cmake/tenreal/tenrealConfig.cmake; do
  [ -e "$prefix/$lib/$f" ] || { echo "not installed as $lib/$f"; exit 1; }
done
export PKG_CONFIG_PATH="$prefix/$lib/pkgconfig"
expect_hello() { "$@" | grep -q 'comp(tnr_const_e, nearest e): *-1'; }
expect_series() { "$@" | grep -q 'same bits as long double: yes'; }
expect_readme() { "$@" | grep -q '^inf divbyzero$'; }
expect_guard() { "$@" | grep -q 'trapped 1 causes 8 in library 1'; }
expect_cr() { [ "$("$@" | tr '\n' ' ')" = "4000 ADF85458A2BB4A9B 4000 ADF85458A2BB4800 4000 ADF8540000000000 flags PE only " ]; }

for pc in tenreal numtext tenreal_guard tenreal_cr; do
  [ "$(pkg-config --modversion $pc)" = "$version" ] || { echo "$pc.pc: version is not $version"; exit 1; }
  if pkg-config --libs $pc | grep -q rpath; then echo "$pc.pc forces a run path"; exit 1; fi
done
libdir=$(pkg-config --variable=libdir tenreal)
export LD_LIBRARY_PATH=$libdir
cc -std=c99 -Wall -Werror "$example" -o "$prefix/hello" $(pkg-config --cflags --libs tenreal)
expect_hello "$prefix/hello"
# static: the archive and what Libs.private names
cc -std=c99 -Wall -Werror "$example" -o "$prefix/hello-static" $(pkg-config --cflags tenreal) \
   "$libdir/libtenreal.a" $(pkg-config --static --libs-only-l tenreal | sed 's/-ltenreal//')
if readelf -d "$prefix/hello-static" | grep -q 'libtenreal'; then echo "static link needs libtenreal.so"; exit 1; fi
expect_hello "$prefix/hello-static"
# the C++ layer's text parts link numtext too; its other parts tenreal only
c++ -std=c++20 -Wall -Wextra -Werror "$cxx_example" -o "$prefix/series" $(pkg-config --cflags --libs tenreal numtext)
expect_series "$prefix/series"
printf '#include <tenreal/cmath.hpp>\n#include <tenreal/state.hpp>\nint main() { return tenreal::lgamma(tenreal::reg80(3)) < 0; }\n' \
  > "$prefix/parts.cpp"
c++ -std=c++20 -Wall -Wextra -Werror "$prefix/parts.cpp" -o "$prefix/parts" $(pkg-config --cflags --libs tenreal)
"$prefix/parts"
# the README's C++ example, as it stands
sed -n '/^```cpp$/,/^```$/p' "$readme" | sed '1d;$d' > "$prefix/readme.cpp"
c++ -std=c++20 -Wall -Werror "$prefix/readme.cpp" -o "$prefix/readme" $(pkg-config --cflags --libs tenreal numtext)
expect_readme "$prefix/readme"
cc -std=c99 -Wall -Werror "$guard_user" -o "$prefix/guard_user" $(pkg-config --cflags --libs tenreal tenreal_guard)
expect_guard "$prefix/guard_user"
# tenreal_cr: shared, and static from its archive alone
cc -std=c99 -Wall -Werror "$cr_user" -o "$prefix/cr_user" $(pkg-config --cflags --libs tenreal_cr)
expect_cr "$prefix/cr_user"
cc -std=c99 -Wall -Werror "$cr_user" -o "$prefix/cr_user-static" $(pkg-config --cflags tenreal_cr) "$libdir/libtenreal_cr.a"
if readelf -d "$prefix/cr_user-static" | grep -q 'libtenreal'; then echo "static link needs a shared tenreal library"; exit 1; fi
expect_cr "$prefix/cr_user-static"

mkdir -p "$prefix/user"
cat > "$prefix/user/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.25)
project(user C CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(tenreal $version REQUIRED)
add_executable(hello $example)
target_link_libraries(hello PRIVATE tenreal::tenreal)
add_executable(hello-static $example)
target_link_libraries(hello-static PRIVATE tenreal::tenreal_static)
add_executable(series $cxx_example)
target_link_libraries(series PRIVATE tenreal::cxx)
add_executable(readme $prefix/readme.cpp)
target_link_libraries(readme PRIVATE tenreal::cxx)
add_executable(guard_user $guard_user)
target_link_libraries(guard_user PRIVATE tenreal::tenreal tenreal::guard)
add_executable(guard_user_static $guard_user)
target_link_libraries(guard_user_static PRIVATE tenreal::tenreal tenreal::guard_static)
add_executable(cr_user $cr_user)
target_link_libraries(cr_user PRIVATE tenreal::cr)
add_executable(cr_user_static $cr_user)
target_link_libraries(cr_user_static PRIVATE tenreal::cr_static)
CM
cmake -S "$prefix/user" -B "$prefix/user/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/user/build" >/dev/null
expect_hello "$prefix/user/build/hello"
expect_hello "$prefix/user/build/hello-static"
expect_series "$prefix/user/build/series"
expect_readme "$prefix/user/build/readme"
expect_guard "$prefix/user/build/guard_user"
expect_guard "$prefix/user/build/guard_user_static"
expect_cr "$prefix/user/build/cr_user"
expect_cr "$prefix/user/build/cr_user_static"
# the guard's shared library: soname 1, exporting its two functions only
guard_so=$(find "$prefix" -name 'libtenreal_guard.so.1' | head -n 1)
objdump -p "$guard_so" | grep -q 'SONAME *libtenreal_guard.so.1'
exports=$(nm -D --defined-only "$guard_so" | awk '$2 ~ /^[TDBRV]$/ {print $3}' | sort | tr '\n' ' ')
[ "$exports" = "tenreal_guard_run tenreal_guard_trap_in_module_of " ] || { echo "guard exports: $exports"; exit 1; }
test -f "$prefix/include/tenreal.hpp" && test -f "$prefix/include/tenreal_guard.h" && test -f "$prefix/include/tenreal_cr.h"
for part in value cmath toolkit state charconv iostream eigen fmt format cr detail/fma; do
  test -f "$prefix/include/tenreal/$part.hpp" || { echo "C++ part $part.hpp not installed"; exit 1; }
done
# tenreal_cr's shared library: soname 1
cr_so=$(find "$prefix" -name 'libtenreal_cr.so.1' | head -n 1)
objdump -p "$cr_so" | grep -q 'SONAME *libtenreal_cr.so.1'
echo "install: pkg-config (shared, static) and find_package builds run (C, C++, guard, tenreal_cr)"
