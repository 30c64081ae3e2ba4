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
// kCases (kCases2 for two operands; and, for CORE-MATH, one in the CMake list
// of its sources).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tenreal_cr.h"

// CORE-MATH's functions that the build found in the checkout (the CMake
// list defines TENREAL_CR_BENCH_CM_<name> for each): CM(cr_<name>) is the
// function, or null where it was not built.
#define CM(f) CM_##f
#if defined(TENREAL_CR_BENCH_CM_expl)
extern "C" long double cr_expl(long double);
#define CM_cr_expl cr_expl
#else
#define CM_cr_expl nullptr
#endif
#if defined(TENREAL_CR_BENCH_CM_exp2l)
extern "C" long double cr_exp2l(long double);
#define CM_cr_exp2l cr_exp2l
#else
#define CM_cr_exp2l nullptr
#endif
#if defined(TENREAL_CR_BENCH_CM_log2l)
extern "C" long double cr_log2l(long double);
#define CM_cr_log2l cr_log2l
#else
#define CM_cr_log2l nullptr
#endif
#if defined(TENREAL_CR_BENCH_CM_cbrtl)
extern "C" long double cr_cbrtl(long double);
#define CM_cr_cbrtl cr_cbrtl
#else
#define CM_cr_cbrtl nullptr
#endif
#if defined(TENREAL_CR_BENCH_CM_hypotl)
extern "C" long double cr_hypotl(long double, long double);
#define CM_cr_hypotl cr_hypotl
#else
#define CM_cr_hypotl nullptr
#endif
#if defined(TENREAL_CR_BENCH_CM_powl)
extern "C" long double cr_powl(long double, long double);
#define CM_cr_powl cr_powl
#else
#define CM_cr_powl nullptr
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


long double glibc_expl(long double x) { return expl(x); }
long double glibc_exp2l(long double x) { return exp2l(x); }
long double glibc_exp10l(long double x) { return exp10l(x); }
long double glibc_expm1l(long double x) { return expm1l(x); }
long double glibc_logl(long double x) { return logl(x); }
long double glibc_log2l(long double x) { return log2l(x); }
long double glibc_log10l(long double x) { return log10l(x); }
long double glibc_log1pl(long double x) { return log1pl(x); }
long double glibc_cbrtl(long double x) { return cbrtl(x); }
long double glibc_powl(long double x, long double y) { return powl(x, y); }
long double glibc_hypotl(long double x, long double y) { return hypotl(x, y); }

const Case kCases[] = {
    {"exp", tenreal_cr_exp, glibc_expl, CM(cr_expl), -11355.0L, 11356.0L},
    {"exp_small", tenreal_cr_exp, glibc_expl, CM(cr_expl), -20.0L, 20.0L},
    {"exp2", tenreal_cr_exp2, glibc_exp2l, CM(cr_exp2l), -16382.0L, 16383.0L},
    {"exp2_small", tenreal_cr_exp2, glibc_exp2l, CM(cr_exp2l), -20.0L, 20.0L},
    {"exp10", tenreal_cr_exp10, glibc_exp10l, nullptr, -4931.0L, 4932.0L},
    {"exp10_small", tenreal_cr_exp10, glibc_exp10l, nullptr, -8.0L, 8.0L},
    {"expm1", tenreal_cr_expm1, glibc_expm1l, nullptr, -45.0L, 11356.0L},
    {"expm1_small", tenreal_cr_expm1, glibc_expm1l, nullptr, -1.0L, 1.0L},
    {"log", tenreal_cr_log, glibc_logl, nullptr, 0x1p-60L, 0x1p60L},
    {"log_near1", tenreal_cr_log, glibc_logl, nullptr, 0.9L, 1.1L},
    {"log2", tenreal_cr_log2, glibc_log2l, CM(cr_log2l), 0x1p-60L, 0x1p60L},
    {"log2_near1", tenreal_cr_log2, glibc_log2l, CM(cr_log2l), 0.9L, 1.1L},
    {"log10", tenreal_cr_log10, glibc_log10l, nullptr, 0x1p-60L, 0x1p60L},
    {"log1p", tenreal_cr_log1p, glibc_log1pl, nullptr, -0.5L, 1000.0L},
    {"log1p_small", tenreal_cr_log1p, glibc_log1pl, nullptr, -0x1p-20L, 0x1p-20L},
    {"cbrt", tenreal_cr_cbrt, glibc_cbrtl, CM(cr_cbrtl), -1e30L, 1e30L},
};

// Functions of two operands: x uniform in [xlo, xhi], y in [ylo, yhi].
using Ours2 = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);
using Libm2 = long double (*)(long double, long double);

struct Case2 {
    const char *name;
    Ours2 ours;
    Libm2 glibc;
    Libm2 core_math;
    long double xlo, xhi, ylo, yhi;
};

const Case2 kCases2[] = {
    {"pow", tenreal_cr_pow, glibc_powl, CM(cr_powl), 0x1p-10L, 1000.0L, -400.0L, 400.0L},
    {"pow_small", tenreal_cr_pow, glibc_powl, CM(cr_powl), 0.5L, 2.0L, -20.0L, 20.0L},
    {"hypot", tenreal_cr_hypot, glibc_hypotl, CM(cr_hypotl), -1e10L, 1e10L, -1e10L, 1e10L},
    {"hypot_far", tenreal_cr_hypot, glibc_hypotl, CM(cr_hypotl), 1e15L, 1e16L, -1.0L, 1.0L},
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

void run_ours2(benchmark::State &state, const Case2 &c) {
    const auto xs = arguments(c.xlo, c.xhi, 1), ys = arguments(c.ylo, c.yhi, 2);
    std::vector<Ext80> in(xs.size()), in2(ys.size()), out(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        std::memcpy(in[i].b, &xs[i], 10);
        std::memcpy(in2[i].b, &ys[i], 10);
    }
    set_unit();
    size_t i = 0;
    for (auto _ : state) {
        c.ours(&in[i], &in2[i], &out[i]);
        benchmark::DoNotOptimize(out[i]);
        i = (i + 1) & 1023;
    }
}

void run_libm2(benchmark::State &state, const Case2 &c, Libm2 f) {
    const auto xs = arguments(c.xlo, c.xhi, 1), ys = arguments(c.ylo, c.yhi, 2);
    set_unit();
    size_t i = 0;
    for (auto _ : state) {
        long double r = f(xs[i], ys[i]);
        benchmark::DoNotOptimize(r);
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
    for (const Case2 &c : kCases2) {
        const std::string n = c.name;
        benchmark::RegisterBenchmark(("cr/" + n).c_str(), [&c](benchmark::State &s) { run_ours2(s, c); });
        benchmark::RegisterBenchmark(("glibc/" + n).c_str(), [&c](benchmark::State &s) { run_libm2(s, c, c.glibc); });
        if (c.core_math)
            benchmark::RegisterBenchmark(("core-math/" + n).c_str(),
                                         [&c](benchmark::State &s) { run_libm2(s, c, c.core_math); });
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
