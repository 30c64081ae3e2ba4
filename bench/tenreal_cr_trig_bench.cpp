// SPDX-License-Identifier: MIT
// The tier's circular and hyperbolic functions and their inverses beside
// the C library's
// long double functions (sinl ...) on the same arguments, in one run: for
// each function and argument range, tenreal_cr's time and glibc's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tenreal_cr.h"

namespace {

// Draws fixed pseudo-random argument sets and times a loop over each set, once for the Ext80
// functions and once for the C library. make fills an Args through draw, which takes its random
// words from mix, and to_ext copies each value into its Ext80 form ahead of the timing. run_ours
// reads the Ext80 copies and run_libc the long double originals, index by index, so both sides see
// equal values. PAIR writes and registers the two benchmarks of one function and range; sincos,
// with two results, has its own pair further down.
constexpr int kArgs = 1024;

// Advances the caller's state by an odd constant modulo 2^64, then scrambles a copy with shifts
// and multiplications. The state is taken by reference, so successive calls give a new word, and
// an equal starting seed repeats the whole sequence.
uint64_t mix(uint64_t &s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// ex[i] and ey[i] hold the same values as x[i] and y[i]; the timed loops index them together and
// rely on all four having kArgs elements.
struct Args {
    std::vector<long double> x, y;
    std::vector<Ext80> ex, ey;
};

// Copies the 10 value bytes of an x87 long double and leaves out its padding, so it depends on
// long double being the 80-bit format.
Ext80 to_ext(long double v) {
    Ext80 e;
    std::memcpy(e.b, &v, 10);
    return e;
}

// Uniform in [lo, hi] (all 64 significand bits random), or with a uniform
// binary exponent in [lo, hi] (log_scale) for the huge ranges.
std::vector<long double> draw(uint64_t seed, long double lo, long double hi, bool log_scale) {
    std::vector<long double> v;
    for (int i = 0; i < kArgs; i++) {
        long double x;
        if (log_scale) {
            // Here lo and hi are exponents, both inclusive: 64 and 16383 give 16320 choices,
            // remainder 0 meaning 64 and remainder 16319 meaning 16383.
            const int e = static_cast<int>(lo) + static_cast<int>(mix(seed) % static_cast<uint64_t>(hi - lo + 1));
            // Setting the top bit puts the integer in [2^63, 2^64), so scaling by e - 63 gives a
            // magnitude in [2^e, 2^(e+1)). At e = 16383 that is still finite.
            x = std::ldexp(static_cast<long double>(mix(seed) | (1ull << 63)), e - 63);
            if (mix(seed) & 1) x = -x;
        } else {
            // The word scaled by 2^-64 is a fraction in [0, 1): with the range -1024 to 1024, the
            // word 2^63 gives 0.5 and x = 0.
            x = lo + (hi - lo) * std::ldexp(static_cast<long double>(mix(seed)), -64);
        }
        v.push_back(x);
    }
    return v;
}

// The seeds are constants, so the two benchmarks of a pair, each calling make for itself, get
// identical arguments. They differ between x and y, which keeps the operands of atan2 from being
// equal.
Args make(long double lo, long double hi, bool log_scale = false) {
    Args a;
    a.x = draw(1, lo, hi, log_scale);
    a.y = draw(2, lo, hi, log_scale);
    for (long double v : a.x) a.ex.push_back(to_ext(v));
    for (long double v : a.y) a.ey.push_back(to_ext(v));
    return a;
}

template <class F>
void run_ours(benchmark::State &st, const Args &a, F f) {
    Ext80 r;
    size_t i = 0;
    for (auto _ : st) {
        // Both operands are passed even for functions of one; the lambda from PAIR ignores y.
        f(&a.ex[i], &a.ey[i], &r);
        benchmark::DoNotOptimize(r);
        i = (i + 1) % kArgs;
    }
}

// Keeps the same index stepping as run_ours, so the loop overhead is alike on both sides.
template <class F>
void run_libc(benchmark::State &st, const Args &a, F f) {
    size_t i = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(f(a.x[i], a.y[i]));
        i = (i + 1) % kArgs;
    }
}

// The expressions ours and libc are pasted into lambdas, so they must use the parameter names x, y
// and, for ours, r. Commas inside their parentheses do not split the macro arguments. The static
// Args is built on the first call, before the timed loop, and reused when the library calls the
// function again with another iteration count.
#define PAIR(name, set, lo, hi, logs, ours, libc)                                                         \
    void BM_##name##_##set##_tenreal_cr(benchmark::State &st) {                                         \
        static const Args a = make(lo, hi, logs);                                                        \
        run_ours(st, a, [](const Ext80 *x, const Ext80 *y, Ext80 *r) { (void)y; ours; });              \
    }                                                                                                    \
    void BM_##name##_##set##_glibc(benchmark::State &st) {                                               \
        static const Args a = make(lo, hi, logs);                                                        \
        run_libc(st, a, [](long double x, long double y) { (void)y; return libc; });                     \
    }                                                                                                    \
    BENCHMARK(BM_##name##_##set##_tenreal_cr);                                                           \
    BENCHMARK(BM_##name##_##set##_glibc);

// |x| <= 2^10 (the speed goal: at most glibc's time) and huge arguments
// (binary exponents 64 .. 16383: at most 3 times glibc's)
PAIR(sin, small, -1.0L, 1.0L, false, tenreal_cr_sin(x, r), sinl(x))
PAIR(sin, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_sin(x, r), sinl(x))
PAIR(sin, huge, 64, 16383, true, tenreal_cr_sin(x, r), sinl(x))
PAIR(cos, small, -1.0L, 1.0L, false, tenreal_cr_cos(x, r), cosl(x))
PAIR(cos, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_cos(x, r), cosl(x))
PAIR(cos, huge, 64, 16383, true, tenreal_cr_cos(x, r), cosl(x))
PAIR(tan, small, -1.0L, 1.0L, false, tenreal_cr_tan(x, r), tanl(x))
PAIR(tan, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_tan(x, r), tanl(x))
PAIR(tan, huge, 64, 16383, true, tenreal_cr_tan(x, r), tanl(x))
PAIR(sinpi, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_sinpi(x, r), sinl(3.14159265358979323846L * x))
PAIR(cospi, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_cospi(x, r), cosl(3.14159265358979323846L * x))
PAIR(tanpi, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_tanpi(x, r), tanl(3.14159265358979323846L * x))
PAIR(sinpi, huge, 64, 16383, true, tenreal_cr_sinpi(x, r), sinl(3.14159265358979323846L * x))
PAIR(cospi, huge, 64, 16383, true, tenreal_cr_cospi(x, r), cosl(3.14159265358979323846L * x))
PAIR(tanpi, huge, 64, 16383, true, tenreal_cr_tanpi(x, r), tanl(3.14159265358979323846L * x))
PAIR(asin, unit, -1.0L, 1.0L, false, tenreal_cr_asin(x, r), asinl(x))
PAIR(acos, unit, -1.0L, 1.0L, false, tenreal_cr_acos(x, r), acosl(x))
PAIR(atan, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_atan(x, r), atanl(x))
PAIR(atan, huge, 64, 16383, true, tenreal_cr_atan(x, r), atanl(x))
PAIR(atan2, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_atan2(y, x, r), atan2l(y, x))
PAIR(sinh, small, -1.0L, 1.0L, false, tenreal_cr_sinh(x, r), sinhl(x))
PAIR(sinh, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_sinh(x, r), sinhl(x))
PAIR(cosh, small, -1.0L, 1.0L, false, tenreal_cr_cosh(x, r), coshl(x))
PAIR(cosh, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_cosh(x, r), coshl(x))
PAIR(tanh, small, -1.0L, 1.0L, false, tenreal_cr_tanh(x, r), tanhl(x))
PAIR(tanh, upto16, -16.0L, 16.0L, false, tenreal_cr_tanh(x, r), tanhl(x))
PAIR(asinh, upto1024, -1024.0L, 1024.0L, false, tenreal_cr_asinh(x, r), asinhl(x))
PAIR(asinh, huge, 64, 16383, true, tenreal_cr_asinh(x, r), asinhl(x))
PAIR(acosh, upto1024, 1.0L, 1024.0L, false, tenreal_cr_acosh(x, r), acoshl(x))
PAIR(atanh, unit, -1.0L, 1.0L, false, tenreal_cr_atanh(x, r), atanhl(x))

void BM_sincos_upto1024_tenreal_cr(benchmark::State &st) {
    // The range matches the upto1024 sets of sin and cos, and so do the seeds, so these times
    // compare directly with the separate calls.
    static const Args a = make(-1024.0L, 1024.0L);
    Ext80 s, c;
    size_t i = 0;
    for (auto _ : st) {
        tenreal_cr_sincos(&a.ex[i], &s, &c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % kArgs;
    }
}
void BM_sincos_upto1024_glibc(benchmark::State &st) {
    static const Args a = make(-1024.0L, 1024.0L);
    long double s, c;
    size_t i = 0;
    for (auto _ : st) {
        sincosl(a.x[i], &s, &c);
        // Both results are marked as used, so neither store can be dropped as dead.
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % kArgs;
    }
}
BENCHMARK(BM_sincos_upto1024_tenreal_cr);
BENCHMARK(BM_sincos_upto1024_glibc);

}  // namespace

// Supplies main, which runs the registered benchmarks; --benchmark_filter=sin_huge, for example,
// picks one pair.
BENCHMARK_MAIN();
