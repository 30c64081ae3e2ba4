#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_windows_sdk.sh BUILD SOURCE WORKDIR VERSION MINGW_GCC CLANG LLD_LINK
#                      WINE_RUN WINEPREFIX
# Makes the SDK archive from the Windows build (cpack -G ZIP), unpacks it
# into a fresh folder and, using nothing else of the build, runs under Wine:
#   - examples/hello.c built by MinGW GCC with lib/libtenreal.dll.a only;
#   - msvc_caller.c built by clang in MSVC mode and lld-link with
#     lib/tenreal.lib only (and the system's kernel32), no C runtime, which
#     also looks exports up by decorated name from the archive's DLL;
#   - the rungekutta demo from demos/;
#   - tests/exports/cr_user.c by MinGW GCC with lib/libtenreal_cr.dll.a,
#     and msvc_cr_caller.c by clang and lld-link with lib/tenreal_cr.lib.
set -euo pipefail
build=$1 src=$2 work=$3 version=$4 mingw=$5 clang=$6 lld_link=$7 wine_run=$8 wineprefix=$9
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/unpacked"
(cd "$build" && cpack -G ZIP -B "$work/zip" >"$work/cpack.log" 2>&1) || { tail -n 40 "$work/cpack.log"; exit 1; }
zip=$work/zip/tenreal-$version-win32-sdk.zip
[ -f "$zip" ] || { echo "no $zip"; ls "$work/zip"; exit 1; }
(cd "$work/unpacked" && cmake -E tar xf "$zip")
sdk=$work/unpacked/tenreal-$version-win32-sdk
for f in bin/tenreal.dll bin/numtext.dll lib/libtenreal.dll.a lib/tenreal.lib lib/tenreal.def \
         bin/tenreal_cr.dll lib/libtenreal_cr.dll.a lib/tenreal_cr.lib lib/tenreal_cr.def include/tenreal_cr.h \
         include/tenreal.h include/numtext.h LICENSE README-windows.txt \
         demos/temari.exe demos/compound.exe demos/rungekutta.exe demos/gpane.dll \
         demos/tenreal.dll demos/numtext.dll; do
  [ -f "$sdk/$f" ] || { echo "the archive lacks $f"; (cd "$sdk" && find . -type f | sort); exit 1; }
done
run() { "$wine_run" "$wineprefix" "$@" | tr -d '\r'; }

expected_hello='1 + epsilon, 64-bit precision:               3FFF 8000000000000001
1 + epsilon, 53-bit precision:               3FFF 8000000000000000
comp(tnr_const_e, nearest e):                -1
pi:                                          4000 C90FDAA22168C235'
"$mingw" -std=c99 -Wall -Werror -I "$sdk/include" "$src/examples/hello.c" "$sdk/lib/libtenreal.dll.a" \
         -o "$sdk/bin/hello-mingw.exe"
out=$(run "$sdk/bin/hello-mingw.exe")
[ "$out" = "$expected_hello" ] || { printf 'MinGW program printed:\n%s\n' "$out"; exit 1; }
echo "MinGW program with libtenreal.dll.a: correct"

"$clang" --target=i686-pc-windows-msvc -ffreestanding -fno-builtin -std=c99 -Wall -Werror \
         -I "$sdk/include" -c "$here/msvc_caller.c" -o "$work/msvc_caller.obj"
"$lld_link" /nologo /entry:start /subsystem:console /nodefaultlib /machine:x86 /safeseh:no \
            "$work/msvc_caller.obj" "$sdk/lib/tenreal.lib" \
            "$("$mingw" -print-file-name=libkernel32.a)" /out:"$sdk/bin/msvc-caller.exe"
expected_msvc='3FFF 8000000000000001
3FFF 8000000000000000
-1
lookup matches import
4000 8000000000000000'
out=$(run "$sdk/bin/msvc-caller.exe")
[ "$out" = "$expected_msvc" ] || { printf 'MSVC-style program printed:\n%s\n' "$out"; exit 1; }
echo "MSVC-style program with tenreal.lib, lookup by decorated name: correct"

"$mingw" -std=c99 -Wall -Werror -I "$sdk/include" "$src/tests/exports/cr_user.c" "$sdk/lib/libtenreal_cr.dll.a" \
         -o "$sdk/bin/cr-user-mingw.exe"
out=$(run "$sdk/bin/cr-user-mingw.exe")
expected_cr='4000 ADF85458A2BB4A9B
4000 ADF85458A2BB4800
4000 ADF8540000000000
flags PE only'
[ "$out" = "$expected_cr" ] || { printf 'MinGW program with tenreal_cr printed:\n%s\n' "$out"; exit 1; }
echo "MinGW program with libtenreal_cr.dll.a: correct"

"$clang" --target=i686-pc-windows-msvc -ffreestanding -fno-builtin -std=c99 -Wall -Werror \
         -I "$sdk/include" -c "$here/msvc_cr_caller.c" -o "$work/msvc_cr_caller.obj"
"$lld_link" /nologo /entry:start /subsystem:console /nodefaultlib /machine:x86 /safeseh:no \
            "$work/msvc_cr_caller.obj" "$sdk/lib/tenreal_cr.lib" \
            "$("$mingw" -print-file-name=libkernel32.a)" /out:"$sdk/bin/msvc-cr-caller.exe"
out=$(run "$sdk/bin/msvc-cr-caller.exe")
[ "$out" = $'4000 ADF85458A2BB4A9B\nlookup matches import' ] || { printf 'MSVC-style tenreal_cr caller printed:\n%s\n' "$out"; exit 1; }
echo "MSVC-style program with tenreal_cr.lib: correct"

out=$(cd "$sdk/demos" && run ./rungekutta.exe)
grep -q '^5 : ' <<<"$out" || { printf 'rungekutta from demos/ printed:\n%s\n' "$out"; exit 1; }
echo "demos/rungekutta.exe runs from the archive"
unzip -l "$zip" 2>/dev/null | tail -n 1 || true
du -k "$zip" | sed "s|$work/zip/||"
rm -rf "$work"
