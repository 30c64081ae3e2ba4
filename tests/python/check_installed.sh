#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and uses the installed package
# from there, with the build tree out of sight: the extension must find the
# installed libtenreal, and the library its companion numtext.
set -euo pipefail
build=$1 python=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"
PYTHONPATH="$prefix/lib/python3/dist-packages" "$python" - "$prefix" <<'PY'
import sys
import numpy as np
import tenreal
assert tenreal.__file__.startswith(sys.argv[1]), tenreal.__file__
print(tenreal.sin(np.linspace(0, 1, 5, dtype=np.longdouble)))
assert tenreal.to_text(tenreal.from_text("0.1")) == "0.1"
assert tenreal.version()[1] != -1
PY
echo "installed package: imports, computes and converts text"
