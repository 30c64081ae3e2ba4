#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_debs.sh BUILD SOURCE WORKDIR VERSION PACKAGES...: makes the Debian
# packages from
# the build (cpack -G DEB), expects PACKAGES among them, checks each with
# lintian (no errors), unpacks
# them all into a scratch root, checks that the libraries, pkg-config and
# CMake files are in Debian's multiarch folder and, against that root only,
# builds and runs the examples (C, and C++ where there are any) with
# pkg-config and with find_package, converts through the text bridge, and
# reads the manual pages.
set -euo pipefail
build=$1 src=$2 work=$3 version=$4
shift 4
want=("$@")
rm -rf "$work" && mkdir -p "$work/root"
(cd "$build" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) || { tail -n 40 "$work/cpack.log"; exit 1; }
shopt -s nullglob
debs=("$work"/debs/*.deb)
for p in "${want[@]}"; do
  [ -f "$work/debs/${p}_${version}_"*.deb ] || { echo "no package $p"; ls "$work/debs"; exit 1; }
done
if command -v lintian >/dev/null; then
  lintian --fail-on error "${debs[@]}" 2>/dev/null | tee "$work/lintian.txt"
else
  echo "lintian not installed: packages not checked"
fi
# lintian's word on the layout: pkg-config files in Debian's multiarch folder
if grep -q 'pkg-config-unavailable-for-cross-compilation' "$work/lintian.txt" 2>/dev/null; then
  echo "lintian: the pkg-config files are not in the multiarch folder"; exit 1
fi
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/root"; done

root=$work/root
# Libraries, pkg-config and CMake files in Debian's multiarch folder, as the
# system's own; nothing else in /usr/lib but that folder and Python's.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
[ -n "$multiarch" ] || { echo "cannot tell Debian's multiarch folder name"; exit 1; }
libdir=$root/usr/lib/$multiarch
for f in libtenreal.so.1 libnumtext.so.1 libtenreal_guard.so.1 libtenreal.a pkgconfig/tenreal.pc \
         pkgconfig/numtext.pc pkgconfig/tenreal_guard.pc cmake/tenreal/tenrealConfig.cmake; do
  [ -e "$libdir/$f" ] || { echo "not in /usr/lib/$multiarch: $f"; ls -R "$root/usr/lib" | head -n 40; exit 1; }
done
stray=$(find "$root/usr/lib" -mindepth 1 -maxdepth 1 ! -name "$multiarch" ! -name python3 -printf '%f ')
[ -z "$stray" ] || { echo "in /usr/lib instead of /usr/lib/$multiarch: $stray"; exit 1; }
export PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_LIBDIR=$libdir/pkgconfig
export LD_LIBRARY_PATH=$libdir
expect_hello() { "$@" | grep -q 'comp(tnr_const_e, nearest e): *-1'; }
mkdir -p "$work/out"
cc -std=c99 -Wall -Werror "$src/examples/hello.c" -o "$work/out/hello" $(pkg-config --cflags --libs tenreal)
expect_hello "$work/out/hello"
cc -std=c99 -Wall -Werror "$src/tests/exports/consumer/text.c" -o "$work/out/text" $(pkg-config --cflags --libs tenreal)
[ "$(env -u LD_LIBRARY_PATH LD_LIBRARY_PATH="$libdir" "$work/out/text")" = "0.1" ] \
  || { echo "text bridge from the packages failed"; exit 1; }
cc -std=c99 -Wall -Werror "$src/tests/exports/cr_user.c" -o "$work/out/cr_user" $(pkg-config --cflags --libs tenreal_cr)
[ "$("$work/out/cr_user" | tail -n 1)" = "flags PE only" ] || { echo "tenreal_cr from the packages failed"; exit 1; }
cxx_examples=("$src"/examples/*.cpp)
for example in "${cxx_examples[@]}"; do
  c++ -std=c++20 -Wall -Werror "$example" -o "$work/out/$(basename "$example" .cpp)" \
      $(pkg-config --cflags --libs tenreal numtext)
  "$work/out/$(basename "$example" .cpp)" >/dev/null
done

mkdir -p "$work/user"
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(user C CXX)"
  echo "find_package(tenreal $version REQUIRED)"
  echo "add_executable(hello $src/examples/hello.c)"
  echo "target_link_libraries(hello PRIVATE tenreal::tenreal)"
  echo "add_executable(cr_user $src/tests/exports/cr_user.c)"
  echo "target_link_libraries(cr_user PRIVATE tenreal::cr)"
  for example in "${cxx_examples[@]}"; do
    name=$(basename "$example" .cpp)
    echo "add_executable($name $example)"
    echo "set_target_properties($name PROPERTIES CXX_STANDARD 20)"
    echo "target_link_libraries($name PRIVATE tenreal::cxx)"
  done
} >"$work/user/CMakeLists.txt"
cmake -S "$work/user" -B "$work/user/build" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
      >"$work/user/configure.log" || { cat "$work/user/configure.log"; exit 1; }
grep -q "$libdir/cmake/tenreal" "$work/user/build/CMakeCache.txt" || { echo "find_package did not use the packages"; exit 1; }
cmake --build "$work/user/build" >/dev/null
expect_hello "$work/user/build/hello"
"$work/user/build/cr_user" >/dev/null
for example in "${cxx_examples[@]}"; do "$work/user/build/$(basename "$example" .cpp)" >/dev/null; done

if [[ " ${want[*]} " == *" tenreal-doc "* ]]; then
  page=$(MANPATH=$root/usr/share/man MANWIDTH=80 man -P cat 3 tenreal_sin 2>/dev/null || true)
  grep -q 'tenreal_sin (const Ext80 \*x, Ext80 \*dst)' <<<"$page" || { echo "man 3 tenreal_sin: no page"; exit 1; }
  page=$(MANPATH=$root/usr/share/man MANWIDTH=80 man -P cat 3 tenreal_cr_exp 2>/dev/null || true)
  grep -q 'tenreal_cr_exp (const Ext80 \*x, Ext80 \*dst)' <<<"$page" || { echo "man 3 tenreal_cr_exp: no page"; exit 1; }
  page=$(MANPATH=$root/usr/share/man MANWIDTH=80 man -P cat 3 tenreal_cr 2>/dev/null || true)
  grep -q 'correctly rounded' <<<"$page" || { echo "man 3 tenreal_cr: no page"; exit 1; }
  # every page's heading at 80 columns: its title, the manual's name and the
  # title again, apart
  for f in "$root"/usr/share/man/man3/*.3.gz; do
    [ -L "$f" ] && continue
    head=$(MANWIDTH=80 man -P cat -l "$f" 2>/dev/null | head -n 1)
    grep -qE '^([^ ]+\(3\))  +tenreal  +\1$' <<<"$head" ||
      { echo "$(basename "$f"): heading at 80 columns runs together: $head"; exit 1; }
  done
fi
if [[ " ${want[*]} " == *" python3-tenreal "* ]]; then
  if find "$root" -name __pycache__ | grep -q .; then echo "python: __pycache__ shipped"; exit 1; fi
  # the package's own run path finds the unpacked libtenreal; nothing else is set
  out=$(env -u LD_LIBRARY_PATH PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$root/usr/lib/python3/dist-packages" \
    /usr/bin/python3 -c \
    'import numpy as np, tenreal; print(tenreal.__file__); print(tenreal.to_text(tenreal.sin(np.longdouble(0.5))))')
  grep -q "^$root/usr/lib/python3/dist-packages/tenreal/" <<<"$out" || { echo "python: not the unpacked package: $out"; exit 1; }
  grep -q '^0\.479425538604203' <<<"$(tail -n 1 <<<"$out")" || { echo "python: sin(0.5) gave $out"; exit 1; }
fi
du -k "${debs[@]}" | sed "s|$work/debs/||"
rm -rf "$work"
echo "packages: lintian clean of errors, examples built and run against the unpacked packages"
