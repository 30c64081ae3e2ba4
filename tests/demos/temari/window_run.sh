#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs temari in a window on a virtual X server; the pane closes itself after
# GPANE_CLOSE_AFTER drawing calls.  Expects a clean exit, nothing printed
# (the drawing was stopped), and the trace ending with the closing point.
set -euo pipefail
exe=$1 trace=$2 n=$3
# The program ends on its own once the pane has closed; it is waited for, at
# most 50 s.
status=0
out=$(GPANE_OUTPUT= GPANE_TRACE="$trace" GPANE_CLOSE_AFTER="$n" timeout 50 "$exe") || status=$?
[ $status -ne 124 ] || { echo "waited 50 s for temari to end after its pane closed at call $n"; exit 1; }
[ $status -eq 0 ] || { echo "temari ended with status $status"; exit 1; }
[ -z "$out" ] || { echo "unexpected output: $out"; exit 1; }
lines=$(wc -l < "$trace")
last=$(tail -n 1 "$trace")
if [ "$lines" -ne "$n" ] && ! { [ "$lines" -eq $((n + 1)) ] && [[ $last == line* ]]; }; then
  echo "trace has $lines calls after closing at $n"; exit 1
fi
echo "window closed after $lines drawing calls"
