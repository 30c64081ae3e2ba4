#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the integer text fuzz target with clang's libFuzzer (address and
# undefined-behaviour sanitizers) and runs it for a bounded time.
#   tests/fuzz/run.sh [seconds]        default 60
# FUZZ_BUILD_DIR chooses where the binary, corpus and any crash files go
# (default build/fuzz).  Exit status 0 when the run found nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
out=${FUZZ_BUILD_DIR:-$root/build/fuzz}
cxx=${FUZZ_CXX:-clang++}
mkdir -p "$out/corpus"

"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/tenreal" \
  "$here/strto_fuzz.cpp" "$root/tenreal/convert/inttext.cpp" -o "$out/strto_fuzz"

# Seeds: the first byte is the radix selector (0x00 automatic, 0x0A ten...).
seed() { printf "$2" > "$out/corpus/$1"; }
seed auto_hex '\000  -0x1A'
seed auto_oct '\0000777'
seed auto_bin '\000+0b101'
seed dec_max '\01218446744073709551615'
seed dec_min '\012-9223372036854775809'
seed hex_pref '\0200xffffffffffffffff'
seed r36 '\044zzzzzzzzzzzzzz'
seed high '\012\240\2005'

"$out/strto_fuzz" -max_total_time="$seconds" -max_len=256 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus"
