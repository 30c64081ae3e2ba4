#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pip install ./python in a virtual environment that sees the system's
# numpy (--system-site-packages), offline (--no-index, and the build tools
# from Debian: --no-build-isolation), from a copy of the source tree; the
# installed package imports, computes and converts text from outside the
# tree, with the libraries it carries.
set -euo pipefail
root=$1 python=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset PYTHONPATH
mkdir "$scratch/src"
tar -C "$root" --exclude=./build --exclude=./.git --exclude='./python/build' \
    --exclude='*.egg-info' -cf - . | tar -C "$scratch/src" -xf -
"$python" -m venv --system-site-packages "$scratch/venv"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
if ! "$scratch/venv/bin/python" -m pip install --no-build-isolation --no-index \
     "$scratch/src/python" >"$scratch/pip.log" 2>&1; then
  echo "FAILED: pip install ./python" >&2
  tail -40 "$scratch/pip.log" >&2
  exit 1
fi
cd "$scratch"
"$scratch/venv/bin/python" - "$scratch/venv/" <<'PY'
import sys
import numpy as np
import tenreal
assert tenreal.__file__.startswith(sys.argv[1]), tenreal.__file__
assert np.__file__.startswith("/usr/"), np.__file__       # the system's numpy
x = tenreal.from_text(["0.5", "2"])
assert tenreal.to_text(tenreal.sqrt(x)).tolist() == ["0.7071067811865475244", "1.4142135623730950488"]
assert tenreal.version()[1] != -1
PY
"$scratch/venv/bin/python" -m pip show -f tenreal | grep -E "libtenreal|libnumtext|_tenreal" >/dev/null
echo "pip install ./python: a self-contained package in the virtual environment"
