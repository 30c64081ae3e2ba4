// SPDX-License-Identifier: MIT
// The toolkit beside the C library and plain long double loops.
//
//   gamma:   tenreal_gamma           vs tgammal
//   bessel:  tenreal_jn              vs jnl, for x in (0.5, 20); and
//            tenreal_jn, tenreal_yn  vs jnl, ynl at single large arguments
//            and orders (the argument is Arg(0), an index into kBesselAt)
//   normal:  tenreal_dist_normal_d   vs 0.5 * erfcl(-z / sqrt 2)
//   arrays:  tenreal_sum, tenreal_variance on a million elements vs the same
//            loops over a long double array (items = elements)
//   growth:  the functions whose time grows with an argument, at sizes that
//            show how (degrees of freedom, magnitudes, counts); no reference
//   tails:   the chi-square, t and F tails at large degrees of freedom
//            beside Boost.Math's gamma_q and ibetac in long double, one
//            run: chi-square at x = df and df + 3 sqrt(2 df), t at t = 1,
//            F with df1 = 3 at f = 1, and F's lower tail with both df even
#include <benchmark/benchmark.h>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tenreal.h"

namespace {

Ext80 ext_of(long double v) {
    Ext80 e;
    std::memcpy(e.b, &v, 10);
    return e;
}

// Arguments cycled through by the scalar benchmarks.
std::vector<long double> arguments(long double lo, long double hi, int n) {
    std::vector<long double> v;
    for (int i = 0; i < n; ++i) v.push_back(lo + (hi - lo) * (i + 0.5L) / n);
    return v;
}

template <class F>
void scalar_loop(benchmark::State &state, const std::vector<long double> &xs, F &&f) {
    std::vector<Ext80> ex;
    for (long double x : xs) ex.push_back(ext_of(x));
    size_t i = 0;
    for (auto _ : state) {
        f(xs[i], ex[i]);
        if (++i == xs.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

const std::vector<long double> kGammaArgs = arguments(0.5L, 30.0L, 64);
const std::vector<long double> kBesselArgs = arguments(0.5L, 20.0L, 64);
const std::vector<long double> kNormalArgs = arguments(-5.0L, 5.0L, 64);

void BM_tenreal_gamma(benchmark::State &state) {
    Ext80 d;
    scalar_loop(state, kGammaArgs, [&](long double, const Ext80 &x) {
        tenreal_gamma(&x, &d);
        benchmark::DoNotOptimize(d);
    });
}

void BM_tgammal(benchmark::State &state) {
    scalar_loop(state, kGammaArgs, [&](long double x, const Ext80 &) {
        benchmark::DoNotOptimize(tgammal(x));
    });
}

void BM_tenreal_jn(benchmark::State &state) {
    const int n = int(state.range(0));
    Ext80 d;
    scalar_loop(state, kBesselArgs, [&](long double, const Ext80 &x) {
        tenreal_jn(n, &x, &d);
        benchmark::DoNotOptimize(d);
    });
}

void BM_jnl(benchmark::State &state) {
    const int n = int(state.range(0));
    scalar_loop(state, kBesselArgs, [&](long double x, const Ext80 &) {
        benchmark::DoNotOptimize(jnl(n, x));
    });
}

// Single (order, argument) pairs: the asymptotic expansion (the first
// three), the forward recurrence above its orders, the backward recurrence
// at and above the turning point, one with rescaling on the way, and a
// large order.
const struct {
    int n;
    long double x;
} kBesselAt[] = {{0, 2147483647.0L}, {30, 3.98e7L}, {1000, 2147483647.0L}, {1000, 1e5L},
                 {200, 200.5L},      {1000, 1000.5L}, {1000, 46.5L},      {8000, 4000.5L},
                 {1000000, 1000000.5L}};

template <class F>
void at_pair(benchmark::State &state, F &&f) {
    const auto &c = kBesselAt[state.range(0)];
    const Ext80 x = ext_of(c.x);
    for (auto _ : state) f(c.n, c.x, x);
    state.SetLabel("n=" + std::to_string(c.n) + " x=" + std::to_string(double(c.x)));
}

void BM_tenreal_jn_at(benchmark::State &state) {
    Ext80 d;
    at_pair(state, [&](int n, long double, const Ext80 &x) {
        tenreal_jn(n, &x, &d);
        benchmark::DoNotOptimize(d);
    });
}

void BM_jnl_at(benchmark::State &state) {
    at_pair(state, [&](int n, long double x, const Ext80 &) { benchmark::DoNotOptimize(jnl(n, x)); });
}

void BM_tenreal_yn_at(benchmark::State &state) {
    Ext80 d;
    at_pair(state, [&](int n, long double, const Ext80 &x) {
        tenreal_yn(n, &x, &d);
        benchmark::DoNotOptimize(d);
    });
}

void BM_ynl_at(benchmark::State &state) {
    at_pair(state, [&](int n, long double x, const Ext80 &) { benchmark::DoNotOptimize(ynl(n, x)); });
}

void BM_tenreal_dist_normal_d(benchmark::State &state) {
    Ext80 d;
    scalar_loop(state, kNormalArgs, [&](long double, const Ext80 &x) {
        tenreal_dist_normal_d(&x, &d);
        benchmark::DoNotOptimize(d);
    });
}

void BM_erfcl_normal_d(benchmark::State &state) {
    const long double r = 0.70710678118654752440L;
    scalar_loop(state, kNormalArgs, [&](long double x, const Ext80 &) {
        benchmark::DoNotOptimize(0.5L * erfcl(-x * r));
    });
}

constexpr int kElements = 1000000;

struct Arrays {
    std::vector<Ext80> packed;
    std::vector<long double> plain;
    Arrays() {
        for (int i = 0; i < kElements; ++i) {
            const long double v = 1.0L + (i % 1000) * 0.001L;
            packed.push_back(ext_of(v));
            plain.push_back(v);
        }
    }
};

const Arrays &arrays() {
    static const Arrays a;
    return a;
}

void BM_tenreal_sum(benchmark::State &state) {
    const Arrays &a = arrays();
    Ext80 d;
    for (auto _ : state) {
        tenreal_sum(a.packed.data(), kElements, &d);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_long_double_sum(benchmark::State &state) {
    const Arrays &a = arrays();
    for (auto _ : state) {
        long double s = 0;
        for (long double v : a.plain) s += v;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_tenreal_variance(benchmark::State &state) {
    const Arrays &a = arrays();
    Ext80 d;
    for (auto _ : state) {
        tenreal_variance(a.packed.data(), kElements, &d);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_long_double_variance(benchmark::State &state) {
    const Arrays &a = arrays();
    for (auto _ : state) {
        long double s = 0;
        for (long double v : a.plain) s += v;
        const long double m = s / kElements;
        long double q = 0;
        for (long double v : a.plain) q += (v - m) * (v - m);
        benchmark::DoNotOptimize(q / kElements);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

// ---- time against the size of an argument ----

// Tails at the median (statistic df, or f = 1, or t = 1) and far from it.
void BM_tenreal_dist_chi_u(benchmark::State &state) {
    const int32_t df = int32_t(state.range(0));
    const Ext80 x = ext_of(state.range(1) ? df : 1.0L);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_chi_u(df, &x, &d));
}

void BM_tenreal_dist_t_u(benchmark::State &state) {
    const int32_t df = int32_t(state.range(0));
    const Ext80 t = ext_of(1);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_t_u(df, &t, &d));
}

void BM_tenreal_dist_f_u(benchmark::State &state) {
    const int32_t df = int32_t(state.range(0));
    const Ext80 f = ext_of(1);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_f_u(df, df, &f, &d));
}

// The largest finite factorial, a combination whose product runs into
// +infinity, and Euclid on the largest magnitude against 3.
void BM_tenreal_fact_1754(benchmark::State &state) {
    const Ext80 n = ext_of(1754);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_fact(&n, &d));
}

void BM_tenreal_combination_huge(benchmark::State &state) {
    const Ext80 n = ext_of(1e4000L), r = ext_of(1e3000L);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_combination(&n, &r, &d));
}

void BM_tenreal_gcm_huge(benchmark::State &state) {
    const Ext80 a = ext_of(1e4932L), b = ext_of(3);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_gcm(&a, &b, &d));
}

// A search that finds nothing, over a million elements (items = elements).
void BM_tenreal_searchzero(benchmark::State &state) {
    const std::vector<Ext80> a(kElements, ext_of(1));
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_searchzero(a.data(), int32_t(kElements), nullptr));
    state.SetItemsProcessed(state.iterations() * kElements);
}

// ---- tails at large degrees of freedom, beside Boost.Math ----

long double chi_statistic(int64_t df, int64_t where) {
    return where ? df + 3 * std::sqrt(2.0L * df) : static_cast<long double>(df);
}

void BM_tenreal_chi_u_large(benchmark::State &state) {
    const int32_t df = int32_t(state.range(0));
    const Ext80 x = ext_of(chi_statistic(df, state.range(1)));
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_chi_u(df, &x, &d));
}

void BM_boost_gamma_q(benchmark::State &state) {
    const long double a = state.range(0) / 2.0L, h = chi_statistic(state.range(0), state.range(1)) / 2;
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::gamma_q(a, h));
}

void BM_tenreal_t_u_large(benchmark::State &state) {
    const int32_t df = int32_t(state.range(0));
    const Ext80 t = ext_of(1);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_t_u(df, &t, &d));
}

void BM_boost_t_upper(benchmark::State &state) {
    const long double df = static_cast<long double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::ibetac(0.5L, df / 2, 1 / (1 + df)) / 2);
}

void BM_tenreal_f_u_3_n(benchmark::State &state) {
    const int32_t n = int32_t(state.range(0));
    const Ext80 f = ext_of(1);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_f_u(3, n, &f, &d));
}

void BM_boost_f_upper_3_n(benchmark::State &state) {
    const long double n = static_cast<long double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::ibetac(1.5L, n / 2, 3 / (3 + n)));
}

void BM_tenreal_f_d_2_n(benchmark::State &state) {
    const int32_t n = int32_t(state.range(0));
    const Ext80 f = ext_of(1);
    Ext80 d;
    for (auto _ : state) benchmark::DoNotOptimize(tenreal_dist_f_d(2, n, &f, &d));
}

void BM_boost_f_lower_2_n(benchmark::State &state) {
    const long double n = static_cast<long double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::ibeta(1.0L, n / 2, 2 / (2 + n)));
}

}  // namespace

BENCHMARK(BM_tenreal_chi_u_large)
    ->ArgsProduct({{100000, 10000000, 2147483646, 2147483647}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_boost_gamma_q)
    ->ArgsProduct({{100000, 10000000, 2147483646, 2147483647}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_t_u_large)->Arg(100000)->Arg(10000000)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_boost_t_upper)->Arg(100000)->Arg(10000000)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_f_u_3_n)->Arg(100000)->Arg(100001)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_boost_f_upper_3_n)->Arg(100000)->Arg(100001)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_f_d_2_n)->Arg(33554432)->Arg(2147483646)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_boost_f_lower_2_n)->Arg(33554432)->Arg(2147483646)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_gamma);
BENCHMARK(BM_tgammal);
BENCHMARK(BM_tenreal_jn)->Arg(0)->Arg(5);
BENCHMARK(BM_jnl)->Arg(0)->Arg(5);
BENCHMARK(BM_tenreal_jn_at)->DenseRange(0, 8);
BENCHMARK(BM_jnl_at)->DenseRange(0, 8);
BENCHMARK(BM_tenreal_yn_at)->DenseRange(0, 8);
BENCHMARK(BM_ynl_at)->DenseRange(0, 8);
BENCHMARK(BM_tenreal_dist_normal_d);
BENCHMARK(BM_erfcl_normal_d);
BENCHMARK(BM_tenreal_sum);
BENCHMARK(BM_long_double_sum);
BENCHMARK(BM_tenreal_variance);
BENCHMARK(BM_long_double_variance);
BENCHMARK(BM_tenreal_dist_chi_u)
    ->Args({1000, 1})->Args({1001, 1})->Args({100000, 1})->Args({100001, 1})->Args({100000, 0})
    ->Args({2147483647, 0})->Args({2147483646, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_dist_t_u)->Arg(1000)->Arg(1001)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_dist_f_u)->Arg(1000)->Arg(1001)->Arg(100000)->Arg(100001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_fact_1754)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_combination_huge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_gcm_huge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tenreal_searchzero);

BENCHMARK_MAIN();
