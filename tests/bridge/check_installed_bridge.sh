#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and runs a C program that converts
# through the bridge: the installed library finds the companion installed
# beside it, with no search path set.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/x86_64-linux-gnu/pkgconfig"
cat > "$prefix/text.c" <<'C'
#include <stdio.h>
#include "tenreal.h"
int main(void) {
    Ext80 v;
    char *end, buf[32];
    int32_t version[2];
    if (tenreal_numtext_strtold("0.1", &end, &v) != 0 || *end) return 1;
    tenreal_numtext_ldtoa(&v, buf);
    printf("%s %d %08X\n", buf, (int)tenreal_numtext_term(), (unsigned)tenreal_get_version(version));
    return 0;
}
C
# the program finds the library by its own run path; the library's loader
# must find the companion by the library's
libdir=$(pkg-config --variable=libdir tenreal)
cc -std=c99 -Wall -Werror "$prefix/text.c" -o "$prefix/text" $(pkg-config --cflags --libs tenreal) \
   -Wl,--enable-new-dtags,-rpath,"$libdir"
unset LD_LIBRARY_PATH
out=$("$prefix/text")
[ "$out" = "0.1 1 00010000" ] || { echo "unexpected output: $out"; exit 1; }
echo "installed bridge: $out"
