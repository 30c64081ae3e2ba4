#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: installs what is missing, builds, and runs the programs.
# The default build (build/default) then also holds the manual, the Python
# package and the tests' programs, and makes the Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "run.sh: $*" >&2; exit 1; }
bash scripts/setup.sh run || fail "setting up failed (scripts/setup.sh run)"
mkdir -p build
cmake --preset default >build/configure-default.log 2>&1 || {
  tail -n 40 build/configure-default.log >&2
  fail "configuring the default build failed (cmake --preset default; its output is in $PWD/build/configure-default.log)"
}
cmake --build --preset default -j "$(nproc)" || fail "building failed (cmake --build --preset default)"
bin=./build/default/demos
echo "== rungekutta: y' = x + y, y(0) = 0, five fourth-order Runge-Kutta steps of 0.2"
$bin/rungekutta/rungekutta || fail "rungekutta failed"
# The thread ball: in a window when there is a display, else as a picture.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  $bin/temari/temari || fail "temari failed"
else
  GPANE_OUTPUT="$PWD/build/default/temari.png" $bin/temari/temari || fail "temari failed"
  echo "temari: no display; the picture is in $PWD/build/default/temari.png"
fi
# The compound-interest dialog needs a display.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== compound: close the dialog to finish"
  $bin/compound/compound || fail "compound failed"
else
  echo "compound: no display; run $bin/compound/compound on a desktop (or under xvfb-run) to use the dialog"
fi
