#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
./build/default/examples/tenreal_hello
# The thread ball: in a window when there is a display, else as a picture.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/default/demos/temari/temari
else
  GPANE_OUTPUT="$PWD/build/default/temari.png" ./build/default/demos/temari/temari
  echo "temari: no display; the picture is in $PWD/build/default/temari.png"
fi
