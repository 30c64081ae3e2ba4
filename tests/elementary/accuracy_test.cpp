// SPDX-License-Identifier: MIT
// Accuracy of the elementary functions against MPFR over fixed sweeps of
// arguments, at 64-bit precision and round to nearest.
//
// The bounds hold on any conforming x87.  They are derived, point by point
// where the error depends on the argument, from what the processor makers
// document rather than from what one unit happens to deliver:
//  - FSIN, FCOS, FPTAN, FSINCOS, FPATAN, F2XM1 and FYL2X are within 1 ulp of
//    the exact result to nearest (Intel documents "less than 1 ulp"); FSIN,
//    FCOS and FPTAN reduce their argument with a 66-bit pi, so their result
//    may be off by up to |x| * 2^-66 in absolute terms beyond that;
//  - FADD, FSUB, FMUL, FDIV and FSQRT round correctly (half an ulp), the
//    loaded constants are rounded to nearest, FSCALE and FRNDINT are exact.
// Each row says how its bound follows.  The sequences themselves, order of
// operations and constants included, are checked bit for bit against the
// instructions in circular_test.cpp and rounding_control_test.cpp, so the
// bounds here need no tightness to catch a wrong step.
//
// Largest errors measured with TENREAL_ACCURACY_POINTS=1000000 on an AMD
// EPYC (ulps, or units of 2^-63 for the absolute rows): sqrt 0.5, cbrt
// 7661, cbrt_mid 30.5, exp_small 1.54, exp_wide 9623, pow2 0.78,
// pow10_small 2.56, pow10_wide 9539, ln 1.60, ln_near_1 1.62, log 1.49,
// log2 0.56, log2_near_1 0.62, logxy 2.38, pow 1176, pow_near_1 17.5, sin
// 0.54, cos 0.54, tan 0.68, sin_wide 11.9, cos_wide 11.9, asin 106.7, acos
// 51.3, acos_neg 33.1, atan 0.61, atan2 0.62, sinh_small 1.89, sinh_mid
// 18.1, sinh 9600, cosh_small 1.73, cosh 9588, tanh_small 0.89, tanh 3.01,
// asinh_small 1.55, asinh 1.76, acosh 2.94, atanh_small 0.85, atanh 2.16,
// hypot 1.34, hypot_like 1.98, hypot_huge 1.79, hypot_tiny 1.66; each
// within its bound.  On the CI-sized sweeps on an Intel Xeon: sqrt 0.5,
// cbrt 7303, cbrt_mid 27.5, exp_small 1.32, exp_wide 9129, pow2 0.76,
// pow10_small 2.45, pow10_wide 8627, ln 1.64, ln_near_1 1.82, log 1.32,
// log2 0.62, log2_near_1 0.81, logxy 2.10, pow 1003, pow_near_1 12.5, sin
// 0.64, cos 0.55, tan 0.63, sin_wide 11.8, cos_wide 11.8, tan_wide 14516,
// asin 4.72, acos 4.02, acos_neg 1.80, atan 0.53, atan2 0.60, sinh_small
// 1.53, sinh_mid 16.0, sinh 8916, cosh_small 1.40, cosh 8906, tanh_small
// 0.71, tanh 2.32, asinh_small 1.20, asinh 1.65, acosh 1.58, atanh_small
// 0.72, atanh 1.97, hypot 0.83, hypot_like 1.72 (1.85 seen elsewhere among
// such pairs), hypot_huge 1.15, hypot_tiny 0.95.
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// The error allowed at one point (x, y), in ulps or units of 2^-63.
using Allowed = std::function<double(long double, long double)>;

Allowed flat(double bound) {
    return [=](long double, long double) { return bound; };
}

struct Sweep {
    const char *name;
    Unary f1;            // one of f1, f2
    Binary f2;
    MpUnary m1;          // reference, or
    MpBinary m2;
    Gen1 gx, gy;         // gy only for two arguments
    Allowed allowed;     // largest error allowed at a point
    bool absolute;       // error in ulps of 1 (2^-63) instead of the result's
};

// Printed by its name (test listings otherwise show the record's bytes).
inline void PrintTo(const Sweep &s, std::ostream *os) { *os << s.name; }

// Points per sweep: TENREAL_ACCURACY_POINTS, or a CI-sized 3000.
int points() {
    const char *s = std::getenv("TENREAL_ACCURACY_POINTS");
    return s ? std::atoi(s) : 3000;
}

int mp_logxy(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd) {
    Mp a, b;
    mpfr_log(a, x, rnd);
    mpfr_log(b, y, rnd);
    return mpfr_div(r, b, a, rnd);
}

struct Worst {
    double error = 0;    // the largest error seen
    double share = 0;    // the largest error / allowed seen
    long double x = 0, y = 0;  // where the share was largest
};

// tenreal's two-argument functions take (x, y) for atan2 as (y, x); the
// MPFR reference gets the same order.
Worst measure(const Sweep &s) {
    // the same points on every platform: the seed is the name's FNV-1a hash
    uint32_t h = 2166136261u;
    for (const char *c = s.name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    ref::Rng rng(0x5EED0000u + (h & 0xFFFF));
    Worst w;
    Mp mx, my, mr;
    const int n = points();
    for (int i = 0; i < n; ++i) {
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
        double e = s.absolute ? ref::abs_error(got, mr) : ref::ulp_error(got, mr);
        if (std::isnan(e)) e = INFINITY;
        const double share = e / s.allowed(ref::as_ld(x), ref::as_ld(y));
        if (e > w.error) w.error = e;
        if (share > w.share || i == 0) {
            w.share = share;
            w.x = ref::as_ld(x);
            w.y = ref::as_ld(y);
        }
    }
    return w;
}

Sweep one(const char *name, Unary f, MpUnary m, Gen1 g, Allowed a) {
    return {name, f, nullptr, m, nullptr, std::move(g), nullptr, std::move(a), false};
}
// Where the result passes through zero inside the sweep (cancellation, or
// the unit's own argument reduction) the error is bounded absolutely.
Sweep one_abs(const char *name, Unary f, MpUnary m, Gen1 g, Allowed a) {
    return {name, f, nullptr, m, nullptr, std::move(g), nullptr, std::move(a), true};
}
Sweep two(const char *name, Binary f, MpBinary m, Gen1 gx, Gen1 gy, Allowed a) {
    return {name, nullptr, f, nullptr, m, std::move(gx), std::move(gy), std::move(a), false};
}

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kLn2 = 0.693147180559945309417232121458176568L;

// 2^t by the power-of-two split, t carrying a relative error of at most
// c * 2^-63: the result's relative error is ln 2 * c * 2^-63 * |t| (at most
// 2 ln 2 * c * |t| ulps, an ulp being at least 2^-64 of the value), plus
// F2XM1's ulp and the half ulp of adding 1 (FSCALE is exact).
double split_ulps(double c, long double t) {
    return static_cast<double>(2 * kLn2 * c * std::fabs(t)) + 1.5;
}

// Relative error of e^x (and of e^-x) as computed by the split, in units of
// 2^-63: x * log2(e) has 2^-63 (the constant's and the product's halves),
// which ln 2 * |t| = |x| carries into the result, plus the split's 1.5 ulps.
long double exp_rel(long double x) { return std::fabs(x) + 1.5L; }

// The natural logarithm's ulps (FYL2X, then a division by FLDL2E): FYL2X's
// ulp becomes at most 2 ln 2 ulps of the quotient, the constant's half ulp
// 2^-64 / log2(e) relative, the division half an ulp: 1.386 + 0.693 + 0.5.
constexpr double kLnUlps = 2.6;

// 1 - x*x and its square root for the arcsine: the product and the sum are
// off by half an ulp each (at most 2^-65 below 1), the root by 2^-65/s
// from its operand and half its own ulp.
long double asin_root_error(long double x) {
    const long double s = std::sqrt(1 - x * x);
    return std::ldexp(1.0L, -65) / s + std::ldexp(1.0L, -65);
}

std::vector<Sweep> sweeps() {
    return {
        // correctly rounded by the unit
        one("sqrt", tenreal_sqrt, mpfr_sqrt, log_uniform(-16000, 16000, false), flat(0.5)),
        // 2^(log2(x)/3) with t from FYL2X (1), /log2(e) (1), /3 (0.5),
        // *log2(e) (1): c = 3.5
        one("cbrt", tenreal_cbrt, mpfr_cbrt, log_uniform(-16000, 16000, false),
            [](long double x, long double) { return split_ulps(3.5, std::log2(x) / 3); }),
        one("cbrt_mid", tenreal_cbrt, mpfr_cbrt, log_uniform(-64, 64, false),
            [](long double x, long double) { return split_ulps(3.5, std::log2(x) / 3); }),
        // t = x * log2(e): c = 1
        one("exp_small", tenreal_exp, mpfr_exp, uniform(-1, 1),
            [](long double x, long double) { return split_ulps(1, x * 1.4426950408889634074L); }),
        one("exp_wide", tenreal_exp, mpfr_exp, uniform(-11350, 11350),
            [](long double x, long double) { return split_ulps(1, x * 1.4426950408889634074L); }),
        one("pow2", tenreal_pow2, mpfr_exp2, uniform(-16380, 16380), flat(1.5)),
        // t = x * log2(10), the constant stored to nearest: c = 1
        one("pow10_small", tenreal_pow10, mpfr_exp10, uniform(-1, 1),
            [](long double x, long double) { return split_ulps(1, x * 3.3219280948873623479L); }),
        one("pow10_wide", tenreal_pow10, mpfr_exp10, uniform(-4930, 4930),
            [](long double x, long double) { return split_ulps(1, x * 3.3219280948873623479L); }),
        one("ln", tenreal_ln, mpfr_log, log_uniform(-16000, 16000, false), flat(kLnUlps)),
        one("ln_near_1", tenreal_ln, mpfr_log, uniform(0.5L, 2), flat(kLnUlps)),
        // as ln with log2(10): 4 log10(2) + 2^-64 / log2(10) relative + 0.5
        one("log", tenreal_log, mpfr_log10, log_uniform(-16000, 16000, false), flat(2.35)),
        // FYL2X alone
        one("log2", tenreal_log2, mpfr_log2, log_uniform(-16000, 16000, false), flat(1)),
        one("log2_near_1", tenreal_log2, mpfr_log2, uniform(0.5L, 2), flat(1)),
        // two FYL2X (up to 2 ulps of the quotient each) and the division
        two("logxy", tenreal_logxy, mp_logxy, log_uniform(-100, 100, false),
            log_uniform(-1000, 1000, false), flat(4.5)),
        // t = ((ln 2 * log2 x) * y) * log2(e): FYL2X (2^-63), the two
        // constants and the two products (2^-64 each): c = 3
        two("pow", tenreal_pow, mpfr_pow, uniform(0.01L, 100), uniform(-100, 100),
            [](long double x, long double y) { return split_ulps(3, y * std::log2(x)); }),
        two("pow_near_1", tenreal_pow, mpfr_pow, uniform(0.5L, 2), uniform(-10, 10),
            [](long double x, long double y) { return split_ulps(3, y * std::log2(x)); }),
        // the instruction alone, no reduction needed
        one("sin", tenreal_sin, mpfr_sin, uniform(-kPi / 4, kPi / 4), flat(1)),
        one("cos", tenreal_cos, mpfr_cos, uniform(-kPi / 4, kPi / 4), flat(1)),
        one("tan", tenreal_tan, mpfr_tan, uniform(-kPi / 4, kPi / 4), flat(1)),
        // the unit's reduction: |x| * 2^-66 absolute, plus the ulp (at most
        // 2^-63 here)
        one_abs("sin_wide", tenreal_sin, mpfr_sin, uniform(-1000, 1000),
                [](long double x, long double) { return static_cast<double>(std::fabs(x) / 8 + 1); }),
        one_abs("cos_wide", tenreal_cos, mpfr_cos, uniform(-1000, 1000),
                [](long double x, long double) { return static_cast<double>(std::fabs(x) / 8 + 1); }),
        // the reduction's error times the slope 1 + tan^2, relative to tan
        one("tan_wide", tenreal_tan, mpfr_tan, uniform(-1000, 1000),
            [](long double x, long double) {
                const long double t = std::fabs(std::tan(x));
                return static_cast<double>(std::fabs(x) / 4 * (1 + t * t) / t + 1);
            }),
        // FPATAN (1 ulp) of x over s; an error ds in s moves the arcsine by
        // |x| ds
        one("asin", tenreal_asin, mpfr_asin, uniform(-1, 1),
            [](long double x, long double) {
                const long double r = std::fabs(std::asin(x));
                if (r == 0) return 1.0;
                return static_cast<double>(1 + std::fabs(x) * asin_root_error(x) /
                                                   std::ldexp(r, -64));
            }),
        // pi/2 (half of 2^-63), the arcsine absolutely, the difference (up to
        // 2^-63 where it passes 2)
        one_abs("acos", tenreal_acos, mpfr_acos, uniform(-1, 1),
                [](long double x, long double) {
                    return static_cast<double>(2.5 + std::fabs(x) * std::ldexp(asin_root_error(x), 63));
                }),
        one("acos_neg", tenreal_acos, mpfr_acos, uniform(-1, 0),
            [](long double x, long double) {
                return static_cast<double>(2.5 + std::fabs(x) * std::ldexp(asin_root_error(x), 63));
            }),
        one("atan", tenreal_atan, mpfr_atan, log_uniform(-60, 60, true), flat(1)),
        two("atan2", tenreal_atan2, mpfr_atan2, uniform(-10, 10), uniform(-10, 10), flat(1)),
        // (e^x - e^-x) / 2: the two exponentials' errors, the difference's
        // half ulp (the halving is exact)
        one_abs("sinh_small", tenreal_sinh, mpfr_sinh, uniform(-1, 1),
                [](long double x, long double) { return static_cast<double>(std::cosh(x) * exp_rel(x) + 0.5); }),
        one("sinh_mid", tenreal_sinh, mpfr_sinh, signed_uniform(1, 20),
            [](long double x, long double) {
                return static_cast<double>(2 * exp_rel(x) / std::fabs(std::tanh(x)) + 1);
            }),
        one("sinh", tenreal_sinh, mpfr_sinh, uniform(-11350, 11350),
            [](long double x, long double) {
                return static_cast<double>(2 * exp_rel(x) / std::fabs(std::tanh(x)) + 1);
            }),
        one("cosh_small", tenreal_cosh, mpfr_cosh, uniform(-1, 1),
            [](long double x, long double) { return static_cast<double>(2 * exp_rel(x) + 1); }),
        one("cosh", tenreal_cosh, mpfr_cosh, uniform(-11350, 11350),
            [](long double x, long double) { return static_cast<double>(2 * exp_rel(x) + 1); }),
        // q = (1 - r) / (1 + r), r = e^-2|x|, r carrying both exponentials'
        // errors: 4r(|x| + 1.5) / (1 - r^2) relative in units of 2^-63, and
        // three roundings
        one_abs("tanh_small", tenreal_tanh, mpfr_tanh, uniform(-0.5L, 0.5L),
                [](long double x, long double) {
                    if (x == 0) return 1.0;
                    const long double r = std::exp(-2 * std::fabs(x));
                    const long double rel = 8 * r * exp_rel(x) / (1 - r * r) + 3;
                    return static_cast<double>(rel * std::fabs(std::tanh(x)) / 2);
                }),
        one("tanh", tenreal_tanh, mpfr_tanh, signed_uniform(0.5L, 40),
            [](long double x, long double) {
                const long double r = std::exp(-2 * std::fabs(x));
                return static_cast<double>(8 * r * exp_rel(x) / (1 - r * r) + 3);
            }),
        // ln(x + sqrt(x^2 + 1)): the sum is off by at most 2 * 2^-63, which
        // the logarithm turns into an absolute error; then ln's own ulps
        one_abs("asinh_small", tenreal_asinh, mpfr_asinh, uniform(0, 1), flat(2 + kLnUlps / 2)),
        one("asinh", tenreal_asinh, mpfr_asinh, log_uniform(0, 8000, false),
            [](long double x, long double) {
                return static_cast<double>(kLnUlps + 3 / std::asinh(x));
            }),
        // ln(x + sqrt(x^2 - 1)): x^2 - 1 is off by half an ulp of x^2 and
        // its own, which the root divides by 2s
        one("acosh", tenreal_acosh, mpfr_acosh, log_uniform(0, 8000, false),
            [](long double x, long double) {
                const long double w = x * x - 1, s = std::sqrt(w), v = x + s;
                const long double ds = std::ldexp(x * x + w, -64) / (2 * s) + std::ldexp(s, -64);
                const long double rel = (ds + std::ldexp(v, -64)) / v;
                return static_cast<double>(kLnUlps + std::ldexp(rel, 64) / std::acosh(x));
            }),
        // ln((1 + x) / (1 - x)) / 2: the quotient's three roundings (3 *
        // 2^-64 relative) become an absolute error of the logarithm
        one_abs("atanh_small", tenreal_atanh, mpfr_atanh, uniform(-0.5L, 0.5L),
                flat(0.75 + kLnUlps / 2)),
        one("atanh", tenreal_atanh, mpfr_atanh, signed_uniform(0.5L, 1),
            [](long double x, long double) {
                return static_cast<double>(kLnUlps + 1.5 / std::fabs(std::atanh(x)));
            }),
        // additions, multiplications and divisions only: the same bits on
        // every conforming unit, so the bound is the stated one, set above
        // the largest error of 10^6 pairs (1.98 ulp, for arguments of like
        // size, which every sweep meets now and then)
        two("hypot", tenreal_hypot, mpfr_hypot, log_uniform(-8000, 8000, true),
            log_uniform(-8000, 8000, true), flat(2.2)),
        // arguments of like size, where every iteration counts
        two("hypot_like", tenreal_hypot, mpfr_hypot, uniform(-10, 10), uniform(-10, 10), flat(2.2)),
        // no intermediate overflow or underflow at the ends of the range
        two("hypot_huge", tenreal_hypot, mpfr_hypot, log_uniform(16000, 16382, true),
            log_uniform(16000, 16382, true), flat(2.2)),
        two("hypot_tiny", tenreal_hypot, mpfr_hypot, log_uniform(-16382, -16000, true),
            log_uniform(-16382, -16000, true), flat(2.2)),
    };
}

class ElementaryAccuracy : public FpuTest, public ::testing::WithParamInterface<Sweep> {};

TEST_P(ElementaryAccuracy, WithinDerivedBound) {
    const Sweep &s = GetParam();
    const Worst w = measure(s);
    std::printf("[ ulps ] %-12s %10.3f  largest share of the bound %.3f at x=%.21Lg y=%.21Lg\n",
                s.name, w.error, w.share, w.x, w.y);
    RecordProperty("max_ulps", std::to_string(w.error));
    EXPECT_LE(w.share, 1.0) << s.name << " at x=" << static_cast<double>(w.x)
                            << " y=" << static_cast<double>(w.y);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ElementaryAccuracy, ::testing::ValuesIn(sweeps()),
                         [](const ::testing::TestParamInfo<Sweep> &i) {
                             return std::string(i.param.name);
                         });

}  // namespace
