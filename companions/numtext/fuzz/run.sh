#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the numtext fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
#   companions/numtext/fuzz/run.sh [SECONDS] [WORKDIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
work=${2:-$here/../../../build/fuzz}
mkdir -p "$work/corpus"
clang=$(command -v clang++ || command -v clang++-14)
"$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$here/.." -DNUMTEXT_BUILDING "$here/numtext_fuzz.cpp" "$here/../numtext.cpp" \
  "$here/../read.cpp" "$here/../read_fast.cpp" "$here/../read_exact.cpp" \
  "$here/../write.cpp" "$here/../write_fast.cpp" "$here/../write_exact.cpp" -o "$work/numtext_fuzz"
# Seeds: a few numbers and formats.
printf '\x001.5e-4950' >"$work/corpus/seed1"
printf '\x00  -0x1.fffffffffffffffep+16383' >"$work/corpus/seed2"
printf '\x00nan(0x1f)' >"$work/corpus/seed3"
printf '\x01\x00\x00\x00\x00\x00\x00\x00\x80\xff\x3f\x05\x00\x00\x00\x40\x00[%%*.20Le]' >"$work/corpus/seed4"
printf '\x01\x35\xc2\x68\x21\xa2\xda\x0f\xc9\x00\x40\x03\x00\x00\x00\x20\x00%%#-+ 0.*LA' >"$work/corpus/seed5"
cd "$work"
./numtext_fuzz -max_total_time="$seconds" -max_len=512 -timeout=10 -print_final_stats=1 corpus
