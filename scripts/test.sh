#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every test: installs what is missing, then builds and runs the suites on
# Linux (optimised, then with sanitizers), the 32-bit Windows build under
# Wine, and the library with its core suites at -O1 (the o1 build preset
# builds only what those suites need).  Every failing step says which.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "test.sh: $*" >&2; exit 1; }
bash scripts/setup.sh test || fail "setting up failed (scripts/setup.sh test)"
jobs=$(nproc)
mkdir -p build
for preset in default sanitize windows o1; do
  echo "== $preset"
  cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 || {
    tail -n 40 "build/configure-$preset.log" >&2
    fail "configuring the $preset build failed (cmake --preset $preset; its output is in $PWD/build/configure-$preset.log)"
  }
  cmake --build --preset "$preset" -j "$jobs" || fail "building the $preset build failed (cmake --build --preset $preset)"
  ctest --preset "$preset" -j "$jobs" || fail "tests of the $preset build failed (ctest --preset $preset)"
done
