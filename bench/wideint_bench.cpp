// SPDX-License-Identifier: MIT
// The fixed 128-step division and the 128-bit product against the
// compiler's own 128-bit arithmetic; packed BCD conversions.
#include <benchmark/benchmark.h>

#include "tenreal.h"

namespace {

void BM_tenreal_ui128div(benchmark::State &state) {
    UInt128 n = {{0x89ABCDEF, 0x01234567, 0xDEADBEEF, 0x0BADF00D}}, d = {{12345, 678, 0, 0}}, q, r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tenreal_ui128div(&n, &d, &q, &r));
        benchmark::DoNotOptimize(q);
        ++n.w[0];
    }
}
BENCHMARK(BM_tenreal_ui128div);

#if defined(__SIZEOF_INT128__)
void BM_compiler_u128_divmod(benchmark::State &state) {
    unsigned __int128 n = (static_cast<unsigned __int128>(0x0BADF00DDEADBEEFull) << 64) | 0x0123456789ABCDEFull;
    unsigned __int128 d = (static_cast<unsigned __int128>(678) << 32) | 12345;
    benchmark::DoNotOptimize(d);
    for (auto _ : state) {
        benchmark::DoNotOptimize(n / d);
        benchmark::DoNotOptimize(n % d);
        ++n;
    }
}
BENCHMARK(BM_compiler_u128_divmod);
#endif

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

void BM_tenreal_fpusave2_fpuload(benchmark::State &state) {
    FpuImage img;
    for (auto _ : state) {
        tenreal_fpusave2(&img);
        benchmark::DoNotOptimize(tenreal_fpuload(&img, 0));
    }
}
BENCHMARK(BM_tenreal_fpusave2_fpuload);

}  // namespace

BENCHMARK_MAIN();
