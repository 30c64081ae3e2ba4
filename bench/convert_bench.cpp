// SPDX-License-Identifier: MIT
// Rounding, remainders and conversions, beside the bare instruction they
// wrap (inline here) for the cost of the call and its framing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "tenreal.h"

namespace {

// Times the library's rounding, remainder and conversion calls, with loops of bare x87
// instructions next to some of them for comparison. Each function copies its operands into locals,
// passes their addresses to the call or the assembly, and hands the outcome to DoNotOptimize so
// the work is kept. The operands come from make, which takes only the ten value bytes of an x87
// long double and leaves its padding behind.
Ext80 make(long double v) {
    Ext80 e;
    std::memcpy(e.b, &v, 10);
    return e;
}

const Ext80 kX = make(12345.678L);

void BM_inline_frndint(benchmark::State &s) {
    Ext80 x = kX, r;
    for (auto _ : s) {
        // One value is pushed and one popped, so the x87 stack is level after each pass; volatile
        // keeps the compiler from dropping or hoisting the statement.
        asm volatile("fldt %1\n\tfrndint\n\tfstpt %0" : "=m"(r) : "m"(x));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_inline_frndint);

void BM_eint(benchmark::State &s) {
    Ext80 x = kX, r;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_eint(&x, &r));
}
BENCHMARK(BM_eint);

void BM_floor(benchmark::State &s) {
    Ext80 x = kX, r;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_floor(&x, &r));
}
BENCHMARK(BM_floor);

void BM_modf(benchmark::State &s) {
    Ext80 x = kX, i, f;
    for (auto _ : s) {
        tenreal_modf(&x, &i, &f);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_modf);

void BM_efmod(benchmark::State &s) {
    Ext80 a = kX, b = make(3.25L), r;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_efmod(&a, &b, &r));
}
BENCHMARK(BM_efmod);

// The binary exponents of 1e4000 and 3.25 lie about 13,286 apart, against 12 for kX. The x87 fprem
// instruction closes at most 63 per execution, so a remainder built on it needs over 200 rounds
// here.
void BM_efmod_huge(benchmark::State &s) {
    Ext80 a = make(1e4000L), b = make(3.25L), r;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_efmod(&a, &b, &r));
}
BENCHMARK(BM_efmod_huge);

void BM_nextafter(benchmark::State &s) {
    Ext80 x = kX, y = make(1e9L), r;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_nextafter(&x, &y, &r));
}
BENCHMARK(BM_nextafter);

void BM_inline_fistpl(benchmark::State &s) {
    Ext80 x = kX;
    for (auto _ : s) {
        int32_t r;
        // Rounds by the control word's mode, so 12345.678 stores 12346 under round to nearest.
        asm volatile("fldt %1\n\tfistpl %0" : "=m"(r) : "m"(x));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_inline_fistpl);

void BM_tolong(benchmark::State &s) {
    Ext80 x = kX;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_tolong(&x));
}
BENCHMARK(BM_tolong);

void BM_toulong(benchmark::State &s) {
    Ext80 x = kX;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_toulong(&x));
}
BENCHMARK(BM_toulong);

// The unsigned loaders from 2^31 and 2^63 on, beside the sequence they
// replaced (the remaining bits loaded as a signed integer plus 2^31 or 2^63,
// which rounds under reduced precision).
const Ext80 kTwo63 = make(0x1p63L);

void BM_inline_fild_plus_2_63(benchmark::State &s) {
    Ext80 d;
    // The bits below 2^63; the first sum, 2^63 + 291, fills all 64 significand bits.
    int64_t low = 0x123;
    for (auto _ : s) {
        asm volatile("fldt %2\n\tfildll %1\n\tfaddp\n\tfstpt %0" : "=m"(d) : "m"(low), "m"(kTwo63));
        benchmark::DoNotOptimize(d);
        low += 7;
    }
}
BENCHMARK(BM_inline_fild_plus_2_63);

template <class T, Ext80 *(TENREAL_CALL *Load)(T, Ext80 *)>
void BM_loader(benchmark::State &s) {
    Ext80 d;
    // Arguments arrive as int64_t, so a value with bit 63 set comes in negative and this cast
    // restores it modulo 2^64.
    T v = static_cast<T>(s.range(0));
    for (auto _ : s) {
        benchmark::DoNotOptimize(Load(v, &d));
        v += 7;
    }
}
// One start has the top bit set and the other has it clear.
BENCHMARK(BM_loader<uint64_t, tenreal_uint64to>)->Arg(int64_t(0x8000000000000123ull))->Arg(0x123);
BENCHMARK(BM_loader<uint32_t, tenreal_ulongto>)->Arg(0x80000123u)->Arg(0x123);

void BM_tolong_s(benchmark::State &s) {
    Ext80 x = kX;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_tolong_s(&x));
}
BENCHMARK(BM_tolong_s);

void BM_inline_fstpl(benchmark::State &s) {
    Ext80 x = kX;
    for (auto _ : s) {
        double d;
        asm volatile("fldt %1\n\tfstpl %0" : "=m"(d) : "m"(x));
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_inline_fstpl);

void BM_todouble(benchmark::State &s) {
    Ext80 x = kX;
    for (auto _ : s) benchmark::DoNotOptimize(tenreal_todouble(&x));
}
BENCHMARK(BM_todouble);

void BM_doubleto(benchmark::State &s) {
    Ext80 r;
    double d = 12345.678;
    for (auto _ : s) {
        // Makes the compiler treat d as unknown, so the constant is not folded into the call.
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(tenreal_doubleto(d, &r));
    }
}
BENCHMARK(BM_doubleto);

}  // namespace

BENCHMARK_MAIN();
