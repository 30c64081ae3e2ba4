// SPDX-License-Identifier: MIT
// The elementary functions beside the C library's long double functions on
// the same arguments, one call per argument per pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tenreal.h"

namespace {

// Times elementary functions from two libraries over shared tables of 256 pseudo-random arguments.
// The tables are built before main from a fixed seed, and hold each argument both as long double
// and as Ext80. Function templates take the function under test as a template parameter and walk a
// table once per pass, and a macro joins the two sides into a registered pair.
constexpr int kArgs = 256;

// Parallel arrays: index i holds the same argument in x and ex, and in y and ey.
struct Args {
    std::vector<long double> x, y;
    std::vector<Ext80> ex, ey;
};

// A splitmix64 step: s advances by a constant and the result is a scrambled copy, so equal seeds
// give equal sequences.
uint64_t mix(uint64_t &s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A 64-bit integer fits a long double's significand exactly, and scaling by 2^-64 brings it into
// [0, 1). For a draw of 2^63 between -10 and 10 the fraction is 0.5 and the result 0.
long double uniform(uint64_t &s, long double lo, long double hi) {
    return lo + (hi - lo) * std::ldexp(static_cast<long double>(mix(s)), -64);
}

Ext80 to_ext(long double v) {
    Ext80 e;
    std::memcpy(e.b, &v, 10);
    return e;
}

// With log_x the logarithm of x is uniform, which needs xlo above zero. From 1e-10 to 1e10 about
// half the values then fall below 1, where a plain uniform draw would give almost none. y takes a
// draw even when its range is empty, so x uses every second one.
Args make(long double xlo, long double xhi, long double ylo = 0, long double yhi = 0, bool log_x = false) {
    Args a;
    uint64_t s = 12345;
    for (int i = 0; i < kArgs; ++i) {
        long double x = log_x ? std::exp(uniform(s, std::log(xlo), std::log(xhi))) : uniform(s, xlo, xhi);
        long double y = uniform(s, ylo, yhi);
        a.x.push_back(x);
        a.y.push_back(y);
        a.ex.push_back(to_ext(x));
        a.ey.push_back(to_ext(y));
    }
    return a;
}

const Args kSin = make(-10, 10);
const Args kExp = make(-100, 100);
const Args kLn = make(1e-10L, 1e10L, 0, 0, true);
// The base stays positive, so non-integer exponents have a real result.
const Args kPow = make(0.1L, 10, -20, 20);
const Args kAtan2 = make(-10, 10, -10, 10);
const Args kSinh = make(-20, 20);
const Args kHypot = make(-1000, 1000, -1000, 1000);

template <Ext80 *(TENREAL_CALL *F)(const Ext80 *, Ext80 *)>
void tenreal1(benchmark::State &st, const Args &a) {
    Ext80 r;
    for (auto _ : st) {
        for (int i = 0; i < kArgs; ++i) {
            F(&a.ex[i], &r);
            benchmark::DoNotOptimize(r);
        }
    }
    // Counts 256 calls per pass, so the rate is per call.
    st.SetItemsProcessed(st.iterations() * kArgs);
}

template <Ext80 *(TENREAL_CALL *F)(const Ext80 *, const Ext80 *, Ext80 *)>
void tenreal2(benchmark::State &st, const Args &a) {
    Ext80 r;
    for (auto _ : st) {
        for (int i = 0; i < kArgs; ++i) {
            F(&a.ex[i], &a.ey[i], &r);
            benchmark::DoNotOptimize(r);
        }
    }
    st.SetItemsProcessed(st.iterations() * kArgs);
}

template <long double (*F)(long double)>
void libc1(benchmark::State &st, const Args &a) {
    for (auto _ : st) {
        for (int i = 0; i < kArgs; ++i) {
            long double r = F(a.x[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    st.SetItemsProcessed(st.iterations() * kArgs);
}

template <long double (*F)(long double, long double)>
void libc2(benchmark::State &st, const Args &a) {
    for (auto _ : st) {
        for (int i = 0; i < kArgs; ++i) {
            long double r = F(a.x[i], a.y[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    st.SetItemsProcessed(st.iterations() * kArgs);
}

long double c_sin(long double x) { return sinl(x); }
long double c_exp(long double x) { return expl(x); }
long double c_log(long double x) { return logl(x); }
long double c_sinh(long double x) { return sinhl(x); }
long double c_pow(long double x, long double y) { return powl(x, y); }
// The first operand is y; the table's x column is passed there on both sides.
long double c_atan2(long double y, long double x) { return atan2l(y, x); }
long double c_hypot(long double x, long double y) { return hypotl(x, y); }

// Each pair runs the two implementations on the same arguments.
#define TNR_PAIR(name, ours, theirs, args)                                  \
    void BM_tenreal_##name(benchmark::State &st) { ours(st, args); }       \
    void BM_libc_##name(benchmark::State &st) { theirs(st, args); }        \
    BENCHMARK(BM_tenreal_##name);                                          \
    BENCHMARK(BM_libc_##name)

TNR_PAIR(sin, tenreal1<tenreal_sin>, libc1<c_sin>, kSin);
TNR_PAIR(exp, tenreal1<tenreal_exp>, libc1<c_exp>, kExp);
TNR_PAIR(ln, tenreal1<tenreal_ln>, libc1<c_log>, kLn);
TNR_PAIR(pow, tenreal2<tenreal_pow>, libc2<c_pow>, kPow);
TNR_PAIR(atan2, tenreal2<tenreal_atan2>, libc2<c_atan2>, kAtan2);
TNR_PAIR(sinh, tenreal1<tenreal_sinh>, libc1<c_sinh>, kSinh);
TNR_PAIR(hypot, tenreal2<tenreal_hypot>, libc2<c_hypot>, kHypot);

}  // namespace

BENCHMARK_MAIN();
