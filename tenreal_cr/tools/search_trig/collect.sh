#!/bin/sh
# SPDX-License-Identifier: MIT
# Turns search_hard_trig's output into a hard-case list of tests/tenreal_cr/data:
#   collect.sh FUNC < search output > tests/tenreal_cr/data/FUNC_hard.txt
f=$1
echo "# SPDX-License-Identifier: MIT"
echo "# Hard-to-round binary80 arguments of $f, found by"
echo "# tenreal_cr/tools/search_trig/search_hard_trig.cpp (random search with MPFR):"
echo "# each line an argument and, after '#', the precision p and the run of"
echo "# equal bits after the value's bit p + 1 (see README.md here)."
sort -k3,3nr -k2,2n | awk '!seen[$4]++ { printf "%s  # p=%s run=%s\n", $4, $2, $3 }'
