#!/bin/sh
# SPDX-License-Identifier: MIT
# Turns the output of search_hard into a hard-case list of tests/tenreal_cr/data:
#   collect.sh FUNC < search output > tests/tenreal_cr/data/FUNC_hard.txt
f=$1
echo "# Hard-to-round arguments of $f, from tenreal_cr/tools/search/search_hard.cpp:"
echo "# each line an argument and, after '#', the precision p and the run of"
echo "# equal bits after the value's bit p + 1 (see tests/tenreal_cr/data/README.md)."
sort -k2,2n -k3,3nr | awk '{ if ($1 == "pow") printf "%s %s  # p=%s run=%s\n", $4, $5, $2, $3; else printf "%s  # p=%s run=%s\n", $4, $2, $3 }'
