// SPDX-License-Identifier: MIT
// ElementaryAccuracy of the elementary functions against MPFR over fixed sweeps of
// arguments, at 64-bit precision and round to nearest.  Each row bounds the
// largest error in ulps over its sweep; the bounds come from measurement on
// the project's machines, with little headroom, so that a change in the
// order of operations or a wrong constant shows.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "mpfr_ref.h"

namespace {

using ref::Mp;
using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);
using Binary = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);
using MpUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Argument generators: one value or a pair per call.
using Gen1 = std::function<long double(ref::Rng &)>;

Gen1 uniform(long double lo, long double hi) {
    return [=](ref::Rng &r) { return r.uniform(lo, hi); };
}
// |x| uniform in [lo, hi], either sign.
Gen1 signed_uniform(long double lo, long double hi) {
    return [=](ref::Rng &r) {
        const long double v = r.uniform(lo, hi);
        return (r.next() & 1) ? -v : v;
    };
}
Gen1 log_uniform(int emin, int emax, bool both_signs) {
    return [=](ref::Rng &r) { return r.log_uniform(emin, emax, both_signs); };
}

struct Sweep {
    const char *name;
    Unary f1;            // one of f1, f2
    Binary f2;
    MpUnary m1;          // reference, or
    MpBinary m2;
    Gen1 gx, gy;         // gy only for two arguments
    double bound;        // largest error allowed, in ulps
    bool absolute;       // error in ulps of 1 (2^-63) instead of the result's
};

// Printed by its name (test listings otherwise show the record's bytes).
inline void PrintTo(const Sweep &s, std::ostream *os) { *os << s.name; }

constexpr int kPoints = 3000;

int mp_logxy(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd) {
    Mp a, b;
    mpfr_log(a, x, rnd);
    mpfr_log(b, y, rnd);
    return mpfr_div(r, b, a, rnd);
}

// tenreal's two-argument functions take (x, y) for atan2 as (y, x); the
// MPFR reference gets the same order.
double measure(const Sweep &s, long double *worst_x, long double *worst_y) {
    // the same points on every platform: the seed is the name's FNV-1a hash
    uint32_t h = 2166136261u;
    for (const char *c = s.name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    ref::Rng rng(0x5EED0000u + (h & 0xFFFF));
    double worst = 0;
    Mp mx, my, mr;
    for (int i = 0; i < kPoints; ++i) {
        const Ext80 x = ref::as_ext(s.gx(rng));
        const Ext80 y = s.gy ? ref::as_ext(s.gy(rng)) : Ext80{};
        Ext80 got;
        ref::set(mx, x);
        if (s.f1) {
            s.f1(&x, &got);
            s.m1(mr, mx, MPFR_RNDN);
        } else {
            ref::set(my, y);
            s.f2(&x, &y, &got);
            s.m2(mr, mx, my, MPFR_RNDN);
        }
        const double e = s.absolute ? ref::abs_error(got, mr) : ref::ulp_error(got, mr);
        if (e > worst || std::isnan(e)) {
            worst = std::isnan(e) ? INFINITY : e;
            *worst_x = ref::as_ld(x);
            *worst_y = ref::as_ld(y);
        }
    }
    return worst;
}

Sweep one(const char *name, Unary f, MpUnary m, Gen1 g, double bound) {
    return {name, f, nullptr, m, nullptr, std::move(g), nullptr, bound, false};
}
// Where the result passes through zero inside the sweep (cancellation, or
// the unit's own argument reduction) the error is bounded absolutely.
Sweep one_abs(const char *name, Unary f, MpUnary m, Gen1 g, double bound) {
    return {name, f, nullptr, m, nullptr, std::move(g), nullptr, bound, true};
}
Sweep two(const char *name, Binary f, MpBinary m, Gen1 gx, Gen1 gy, double bound) {
    return {name, nullptr, f, nullptr, m, std::move(gx), std::move(gy), bound, false};
}

constexpr long double kPi = 3.14159265358979323846264338327950288L;

std::vector<Sweep> sweeps() {
    return {
        one("sqrt", tenreal_sqrt, mpfr_sqrt, log_uniform(-16000, 16000, false), 0.5),
        one("cbrt", tenreal_cbrt, mpfr_cbrt, log_uniform(-16000, 16000, false), 8000),
        one("cbrt_mid", tenreal_cbrt, mpfr_cbrt, log_uniform(-64, 64, false), 28),
        one("exp_small", tenreal_exp, mpfr_exp, uniform(-1, 1), 1.5),
        one("exp_wide", tenreal_exp, mpfr_exp, uniform(-11350, 11350), 10000),
        one("pow2", tenreal_pow2, mpfr_exp2, uniform(-16380, 16380), 1),
        one("pow10_small", tenreal_pow10, mpfr_exp10, uniform(-1, 1), 2.5),
        one("pow10_wide", tenreal_pow10, mpfr_exp10, uniform(-4930, 4930), 10000),
        one("ln", tenreal_ln, mpfr_log, log_uniform(-16000, 16000, false), 1.6),
        one("ln_near_1", tenreal_ln, mpfr_log, uniform(0.5L, 2), 1.6),
        one("log", tenreal_log, mpfr_log10, log_uniform(-16000, 16000, false), 1.6),
        one("log2", tenreal_log2, mpfr_log2, log_uniform(-16000, 16000, false), 0.6),
        one("log2_near_1", tenreal_log2, mpfr_log2, uniform(0.5L, 2), 0.65),
        // 2.115 ulp has been seen at x = 1.1635734361815442658e-10,
        // y = 1.46571087295537565273e-20
        two("logxy", tenreal_logxy, mp_logxy, log_uniform(-100, 100, false),
            log_uniform(-1000, 1000, false), 2.3),
        two("pow", tenreal_pow, mpfr_pow, uniform(0.01L, 100), uniform(-100, 100), 1100),
        two("pow_near_1", tenreal_pow, mpfr_pow, uniform(0.5L, 2), uniform(-10, 10), 17),
        one("sin", tenreal_sin, mpfr_sin, uniform(-kPi / 4, kPi / 4), 0.6),
        one("cos", tenreal_cos, mpfr_cos, uniform(-kPi / 4, kPi / 4), 0.6),
        one("tan", tenreal_tan, mpfr_tan, uniform(-kPi / 4, kPi / 4), 0.7),
        one_abs("sin_wide", tenreal_sin, mpfr_sin, uniform(-1000, 1000), 13),
        one_abs("cos_wide", tenreal_cos, mpfr_cos, uniform(-1000, 1000), 13),
        one("tan_wide", tenreal_tan, mpfr_tan, uniform(-1000, 1000), 23000),
        one("asin", tenreal_asin, mpfr_asin, uniform(-1, 1), 6),
        one_abs("acos", tenreal_acos, mpfr_acos, uniform(-1, 1), 4.2),
        one("acos_neg", tenreal_acos, mpfr_acos, uniform(-1, 0), 3.3),
        one("atan", tenreal_atan, mpfr_atan, log_uniform(-60, 60, true), 0.6),
        two("atan2", tenreal_atan2, mpfr_atan2, uniform(-10, 10), uniform(-10, 10), 0.65),
        one_abs("sinh_small", tenreal_sinh, mpfr_sinh, uniform(-1, 1), 1.8),
        one("sinh_mid", tenreal_sinh, mpfr_sinh, signed_uniform(1, 20), 20),
        one("sinh", tenreal_sinh, mpfr_sinh, uniform(-11350, 11350), 10000),
        one("cosh_small", tenreal_cosh, mpfr_cosh, uniform(-1, 1), 1.6),
        one("cosh", tenreal_cosh, mpfr_cosh, uniform(-11350, 11350), 10000),
        one_abs("tanh_small", tenreal_tanh, mpfr_tanh, uniform(-0.5L, 0.5L), 0.8),
        one("tanh", tenreal_tanh, mpfr_tanh, signed_uniform(0.5L, 40), 2.5),
        one_abs("asinh_small", tenreal_asinh, mpfr_asinh, uniform(0, 1), 1.5),
        one("asinh", tenreal_asinh, mpfr_asinh, log_uniform(0, 8000, false), 1.6),
        one("acosh", tenreal_acosh, mpfr_acosh, log_uniform(0, 8000, false), 1.6),
        one_abs("atanh_small", tenreal_atanh, mpfr_atanh, uniform(-0.5L, 0.5L), 0.85),
        one("atanh", tenreal_atanh, mpfr_atanh, signed_uniform(0.5L, 1), 2),
        two("hypot", tenreal_hypot, mpfr_hypot, log_uniform(-8000, 8000, true),
            log_uniform(-8000, 8000, true), 1),
        // no intermediate overflow or underflow at the ends of the range
        two("hypot_huge", tenreal_hypot, mpfr_hypot, log_uniform(16000, 16382, true),
            log_uniform(16000, 16382, true), 1.3),
        two("hypot_tiny", tenreal_hypot, mpfr_hypot, log_uniform(-16382, -16000, true),
            log_uniform(-16382, -16000, true), 1.4),
    };
}

class ElementaryAccuracy : public FpuTest, public ::testing::WithParamInterface<Sweep> {};

TEST_P(ElementaryAccuracy, WithinMeasuredBound) {
    long double wx = 0, wy = 0;
    const Sweep &s = GetParam();
    const double worst = measure(s, &wx, &wy);
    std::printf("[ ulps ] %-12s %10.3f  at x=%.21Lg y=%.21Lg\n", s.name, worst, wx, wy);
    RecordProperty("max_ulps", std::to_string(worst));
    EXPECT_LE(worst, s.bound) << s.name << " at x=" << static_cast<double>(wx)
                              << " y=" << static_cast<double>(wy);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ElementaryAccuracy, ::testing::ValuesIn(sweeps()),
                         [](const ::testing::TestParamInfo<Sweep> &i) {
                             return std::string(i.param.name);
                         });

}  // namespace
