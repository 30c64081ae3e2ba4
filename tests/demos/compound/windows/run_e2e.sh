#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows end-to-end test of compound under Wine on a virtual X
# screen: the dialog's font face is mapped to the installed Japanese gothic,
# the driver program drives the dialog, and a screenshot of the dialog is
# taken when the driver asks for one (it makes the file READY once the
# dialog is painted, and waits for READY.taken).
# usage: run_e2e.sh WINE DRIVER.exe COMPOUND.exe SCREENSHOT.png
set -euo pipefail
wine=$1 driver=$2 program=$3 shot=$4
export WINEDEBUG=-all
# the program's texts are Shift-JIS: Wine runs with the Japanese code page
jp="env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8"
export WINEPREFIX=${WINEPREFIX:-$(dirname "$shot")/wineprefix}
mkdir -p "$WINEPREFIX"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ready=$work/screenshot-ready

# "ＭＳ Ｐゴシック" -> IPAPGothic, for the dialog's font
reg=$work/fonts.reg
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"MS UI Gothic"="IPAPGothic"\r\n' \
  | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"

cat > "$work/inner.sh" <<INNER
set -e
$jp "$wine" regedit /S "\$(winepath -w "$reg")" >/dev/null 2>&1 || true
$jp "$wine" "$driver" "$program" "\$(winepath -w "$ready")" &
pid=\$!
# the screenshot when the driver asks for it, while it runs (at most 120 s)
for i in \$(seq 1 1200); do
  [ -e "$ready" ] && break
  kill -0 \$pid 2>/dev/null || break
  sleep 0.1
done
if [ -e "$ready" ]; then
  import -window root "$shot" || echo "note: the screenshot could not be taken"
  touch "$ready.taken"
fi
status=0
wait \$pid || status=\$?
wineserver -w || true
exit \$status
INNER
bash "$(dirname "$0")/../../../../scripts/xvfb-run.sh" -s "-screen 0 1024x768x24" bash "$work/inner.sh"
