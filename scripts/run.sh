#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
./build/default/examples/tenreal_hello
