#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_exports.sh LIBRARY HEADER [MARKER]: the library's dynamic symbol
# table holds exactly the functions and constants that the public header
# declares with MARKER (TENREAL_API by default), and nothing else of ours.
set -euo pipefail
lib=$1 header=$2 marker=${3:-TENREAL_API}
want=$(grep -oE "^$marker [^(]*\b(tenreal_[A-Za-z0-9_]+|tnr_const_[A-Za-z0-9_]+)\b" "$header" \
       | grep -oE '(tenreal_[A-Za-z0-9_]+|tnr_const_[A-Za-z0-9_]+)$' | sort -u || true)
have=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -vE '^(_init|_fini|_edata|_end|__bss_start|__odr_asan\..*)$' | sort -u || true)
if [ "$want" != "$have" ]; then
  echo "exported symbols differ from the header (< header only, > library only):"
  diff <(echo "$want") <(echo "$have") || true
  exit 1
fi
echo "exports: $(echo "$have" | wc -l) symbols, as declared"
