#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows end-to-end test of compound under Wine on a virtual X
# screen: the dialog's font face is mapped to the installed Japanese gothic,
# the driver program drives the dialog, and a screenshot of the dialog is
# taken when the driver says so.
# usage: run_e2e.sh WINE DRIVER.exe COMPOUND.exe SCREENSHOT.png
set -euo pipefail
wine=$1 driver=$2 program=$3 shot=$4
export WINEDEBUG=-all
# the program's texts are Shift-JIS: Wine runs with the Japanese code page
jp="env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8"
export WINEPREFIX=${WINEPREFIX:-$(dirname "$shot")/wineprefix}
mkdir -p "$WINEPREFIX"
marker=$(mktemp -u)

# "ＭＳ Ｐゴシック" -> IPAPGothic, for the dialog's font
reg=$(mktemp --suffix=.reg)
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"MS UI Gothic"="IPAPGothic"\r\n' \
  | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"

inner=$(mktemp)
cat > "$inner" <<INNER
set -e
$jp "$wine" regedit /S "\$(winepath -w "$reg")" >/dev/null 2>&1 || true
$jp "$wine" "$driver" "$program" "$marker" &
pid=\$!
for i in \$(seq 1 600); do [ -e "$marker" ] && break; sleep 0.1; done
if [ -e "$marker" ]; then sleep 0.5; import -window root "$shot" || true; fi
wait \$pid
wineserver -w || true
INNER
status=0
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" || status=$?
rm -f "$inner" "$reg" "$marker"
exit $status
