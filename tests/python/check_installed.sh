#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed package, with the build tree out of sight: a plain
# cmake --install puts it where the interpreter it was built for looks for
# the prefix, and it imports, computes and converts text from there (the
# extension finding the installed libtenreal, the library its numtext).
#   1. a virtual environment's prefix: its own python imports the package
#      with no PYTHONPATH at all;
#   2. DESTDIR with the prefix /usr/local: the folder is one of the
#      interpreter's own site folders for /usr/local;
#   3. DESTDIR with the prefix /usr: Debian's lib/python3/dist-packages.
set -euo pipefail
build=$1 python=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset PYTHONPATH

use_package() {  # python, the folder the package must come from
  "$1" - "$2" <<'PY'
import sys
import numpy as np
import tenreal
assert tenreal.__file__.startswith(sys.argv[1]), (tenreal.__file__, sys.argv[1])
assert tenreal.sin(np.linspace(0, 1, 5, dtype=np.longdouble)).dtype == np.longdouble
assert tenreal.to_text(tenreal.from_text("0.1")) == "0.1"
assert tenreal.version()[1] != -1
PY
}

# 1. a virtual environment at the prefix
"$python" -m venv --system-site-packages "$scratch/venv"
cmake --install "$build" --prefix "$scratch/venv" --component python >/dev/null
cmake --install "$build" --prefix "$scratch/venv" --component runtime >/dev/null
(cd "$scratch" && use_package "$scratch/venv/bin/python" "$scratch/venv/")
echo "virtual environment: python -c 'import tenreal' works with no PYTHONPATH"

# 2. /usr/local under DESTDIR: the interpreter's own folder for that prefix
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr/local >/dev/null
site=$(cd "$scratch" && "$python" -c '
import site, sys
print("\n".join(p for p in site.getsitepackages() if p.startswith("/usr/local/")))')
found=
for dir in $site; do
  if [ -f "$scratch/root$dir/tenreal/__init__.py" ]; then found=$dir; fi
done
if [ -z "$found" ]; then
  echo "FAILED: the package is in none of the interpreter's folders for /usr/local ($site):" >&2
  find "$scratch/root" -name __init__.py -path '*tenreal*' >&2
  exit 1
fi
(cd "$scratch" && PYTHONPATH="$scratch/root$found" use_package "$python" "$scratch/root$found/")
echo "prefix /usr/local: installed in $found, on the interpreter's path"

# 3. /usr under DESTDIR: Debian's folder for every Python 3
DESTDIR="$scratch/deb" cmake --install "$build" --prefix /usr --component python >/dev/null
if "$python" -c 'import sysconfig, sys; sys.exit("deb_system" not in sysconfig.get_scheme_names())'; then
  test -f "$scratch/deb/usr/lib/python3/dist-packages/tenreal/__init__.py" || {
    echo "FAILED: prefix /usr did not install into lib/python3/dist-packages" >&2
    find "$scratch/deb" -name __init__.py >&2
    exit 1
  }
  echo "prefix /usr: installed in /usr/lib/python3/dist-packages"
fi
