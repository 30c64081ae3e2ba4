// SPDX-License-Identifier: MIT
// The correctly rounded functions beside glibc's long double functions and,
// when the build names a CORE-MATH checkout (TENREAL_CR_COREMATH_DIR, its
// src/binary80 folder, built with its own flags), CORE-MATH's: one run, the
// same 1024 arguments for all three, the unit at 64-bit precision and
// rounding to nearest (CORE-MATH reads MXCSR, which is at nearest too).
//
//   build/default/bench/tenreal_cr_bench --benchmark_min_time=1
//
// Each function's arguments are given by a range; every argument has all
// 64 significand bits random.  Another function is added with one line of
// kCases (and, for CORE-MATH, one in the CMake list of its sources).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tenreal_cr.h"

#if defined(TENREAL_CR_BENCH_COREMATH)
extern "C" long double cr_expl(long double);
extern "C" long double cr_exp2l(long double);
#endif

namespace {

using Ours = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);
using Libm = long double (*)(long double);

struct Case {
    const char *name;  // the function's C99 name, without the l
    Ours ours;
    Libm glibc;
    Libm core_math;  // null when CORE-MATH has none (or was not built)
    long double lo, hi;
};

#if defined(TENREAL_CR_BENCH_COREMATH)
#define CM(f) f
#else
#define CM(f) nullptr
#endif

long double glibc_expl(long double x) { return expl(x); }
long double glibc_exp2l(long double x) { return exp2l(x); }
long double glibc_exp10l(long double x) { return exp10l(x); }
long double glibc_expm1l(long double x) { return expm1l(x); }

const Case kCases[] = {
    {"exp", tenreal_cr_exp, glibc_expl, CM(cr_expl), -11355.0L, 11356.0L},
    {"exp_small", tenreal_cr_exp, glibc_expl, CM(cr_expl), -20.0L, 20.0L},
    {"exp2", tenreal_cr_exp2, glibc_exp2l, CM(cr_exp2l), -16382.0L, 16383.0L},
    {"exp2_small", tenreal_cr_exp2, glibc_exp2l, CM(cr_exp2l), -20.0L, 20.0L},
    {"exp10", tenreal_cr_exp10, glibc_exp10l, nullptr, -4931.0L, 4932.0L},
    {"exp10_small", tenreal_cr_exp10, glibc_exp10l, nullptr, -8.0L, 8.0L},
    {"expm1", tenreal_cr_expm1, glibc_expm1l, nullptr, -45.0L, 11356.0L},
    {"expm1_small", tenreal_cr_expm1, glibc_expm1l, nullptr, -1.0L, 1.0L},
};

// 1024 arguments uniform in [lo, hi], each with a random low word so that
// every significand bit is random.
std::vector<long double> arguments(long double lo, long double hi, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<long double> v(1024);
    for (auto &x : v) {
        const long double u = static_cast<long double>(rng() >> 11) * 0x1p-53L;
        x = lo + (hi - lo) * u;
        uint64_t sig;
        std::memcpy(&sig, &x, 8);
        if (sig) {
            sig = (sig & ~0x7FFull) | (rng() & 0x7FF);
            std::memcpy(&x, &sig, 8);
        }
    }
    return v;
}

void set_unit() {
    const uint16_t cw = 0x037F;
    asm volatile("fninit\n\tfldcw %0" : : "m"(cw));
}

void run_ours(benchmark::State &state, const Case &c) {
    const auto args = arguments(c.lo, c.hi, 1);
    std::vector<Ext80> in(args.size()), out(args.size());
    for (size_t i = 0; i < args.size(); ++i) std::memcpy(in[i].b, &args[i], 10);
    set_unit();
    size_t i = 0;
    for (auto _ : state) {
        c.ours(&in[i], &out[i]);
        benchmark::DoNotOptimize(out[i]);
        i = (i + 1) & 1023;
    }
}

void run_libm(benchmark::State &state, const Case &c, Libm f) {
    const auto args = arguments(c.lo, c.hi, 1);
    set_unit();
    size_t i = 0;
    for (auto _ : state) {
        long double y = f(args[i]);
        benchmark::DoNotOptimize(y);
        i = (i + 1) & 1023;
    }
}

const int kRegistered = [] {
    for (const Case &c : kCases) {
        const std::string n = c.name;
        benchmark::RegisterBenchmark(("cr/" + n).c_str(), [&c](benchmark::State &s) { run_ours(s, c); });
        benchmark::RegisterBenchmark(("glibc/" + n).c_str(), [&c](benchmark::State &s) { run_libm(s, c, c.glibc); });
        if (c.core_math)
            benchmark::RegisterBenchmark(("core-math/" + n).c_str(),
                                         [&c](benchmark::State &s) { run_libm(s, c, c.core_math); });
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
