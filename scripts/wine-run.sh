#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine,
# headless and quiet, in the Wine prefix PREFIX (created on first use).
# Unhandled exceptions end the program with the exception code instead of
# starting the debugger.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [ ! -e "$prefix/.ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -e "$prefix/.ready" ]; then
      wineboot --init >"$prefix.init.log" 2>&1 ||
        { tail -n 20 "$prefix.init.log" >&2; echo "wine-run.sh: wineboot --init of the prefix $prefix failed" >&2; exit 1; }
      wineserver --wait
      touch "$prefix/.ready"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
