// SPDX-License-Identifier: MIT
// The 128-bit product and the packed BCD conversions (the division and the
// snapshots are in reference_bench, beside their references).
#include <benchmark/benchmark.h>

#include "tenreal.h"

namespace {

void BM_tenreal_ui64x64to128(benchmark::State &state) {
    uint64_t a = 0xFEDCBA9876543210ull, b = 0x0123456789ABCDEFull;
    UInt128 p;
    for (auto _ : state) {
        tenreal_ui64x64to128(a, b, &p);
        benchmark::DoNotOptimize(p);
        ++a;
    }
}
BENCHMARK(BM_tenreal_ui64x64to128);

void BM_tenreal_i64toBCD(benchmark::State &state) {
    PackedBcd p;
    int64_t v = -9223372036854775807 - 1;
    for (auto _ : state) {
        tenreal_i64toBCD(v, &p);
        benchmark::DoNotOptimize(p);
        v += 0x0123456789ABCDEFll;
    }
}
BENCHMARK(BM_tenreal_i64toBCD);

void BM_tenreal_storeBCD(benchmark::State &state) {
    Ext80 x = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x3C, 0x40}};  // 2^61
    PackedBcd p;
    for (auto _ : state) {
        tenreal_storeBCD(&x, &p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_tenreal_storeBCD);

}  // namespace

BENCHMARK_MAIN();
