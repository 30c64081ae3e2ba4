#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every test: installs what is missing, then builds and runs the suites on
# Linux (optimised, then with sanitizers), the 32-bit Windows build under
# Wine, and the library with its core suites at -O1 (the o1 build preset
# builds only what those suites need).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)
for preset in default sanitize windows o1; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
