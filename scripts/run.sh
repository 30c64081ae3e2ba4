#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: installs what is missing, builds, and runs the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
bin=./build/default/demos
echo "== rungekutta: y' = x + y, y(0) = 0, five fourth-order Runge-Kutta steps of 0.2"
$bin/rungekutta/rungekutta
# The thread ball: in a window when there is a display, else as a picture.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  $bin/temari/temari
else
  GPANE_OUTPUT="$PWD/build/default/temari.png" $bin/temari/temari
  echo "temari: no display; the picture is in $PWD/build/default/temari.png"
fi
# The compound-interest dialog needs a display.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== compound: close the dialog to finish"
  $bin/compound/compound
else
  echo "compound: no display; run $bin/compound/compound on a desktop (or under xvfb-run) to use the dialog"
fi
