// SPDX-License-Identifier: MIT
// The accuracy of the <cmath> names that have definitions of their own
// (expm1, log1p, erf, erfc, lgamma) against MPFR, at 64-bit precision
// rounding to nearest, region by region: the largest error in units of the
// last place of the exact value (ulp), or absolute where a region says so,
// must stay within the figure the header states.  The operands have all 64
// significand bits random and exponents spread over each region.
// TENREAL_CXX_ACCURACY_COUNT sets the operands per region (default 4000;
// the full run uses 1000000); the largest errors are printed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "mpfr_ext.h"
#include "tenreal/cmath.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

int sample_count() {
    const char *s = std::getenv("TENREAL_CXX_ACCURACY_COUNT");
    return s ? std::atoi(s) : 4000;
}

void set_ext(mpfr_ptr r, const ext80 &x) {
    const uint16_t se = x.sign_exponent();
    const int biased = se & 0x7FFF;
    const uint64_t sig = x.significand();
    mpfr_set_ui(r, static_cast<unsigned long>(sig >> 32), MPFR_RNDN);
    mpfr_mul_2ui(r, r, 32, MPFR_RNDN);
    mpfr_add_ui(r, r, static_cast<unsigned long>(sig & 0xFFFFFFFFu), MPFR_RNDN);
    mpfr_mul_2si(r, r, (biased ? biased : 1) - 16383 - 63, MPFR_RNDN);
    if (se & 0x8000) mpfr_neg(r, r, MPFR_RNDN);
}

// |computed - exact| in units of 2^(e - 63), e the exponent of scale (the
// exact value itself unless a region says otherwise); infinite when they
// disagree in kind.
double error_of(const ext80 &computed, mpfr_srcptr exact, mpfr_srcptr scale) {
    if (mpfr_inf_p(exact)) return isinf(computed) && signbit(computed) == (mpfr_signbit(exact) != 0) ? 0 : INFINITY;
    if (!isfinite(computed)) return INFINITY;
    tt::Mp c(80), d(200);
    set_ext(c, computed);
    mpfr_sub(d, c, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    if (mpfr_zero_p(scale)) return mpfr_zero_p(d) ? 0 : INFINITY;
    const long e = mpfr_get_exp(scale) - 1;  // scale in [2^e, 2^(e+1))
    mpfr_mul_2si(d, d, 63 - e, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

// A random value m * 2^k: m with 64 random bits in [1, 2), k uniform in
// [kmin, kmax], negative with probability neg.
ext80 random_value(std::mt19937_64 &gen, int kmin, int kmax, double neg = 0) {
    const int k = kmin + static_cast<int>(gen() % static_cast<uint64_t>(kmax - kmin + 1));
    const bool negative = std::uniform_real_distribution<double>(0, 1)(gen) < neg;
    return ext80::from_parts(static_cast<uint16_t>((negative ? 0x8000 : 0) | (16383 + k)), gen() | 0x8000000000000000ull);
}
// A value uniform in [lo, hi] (through double, then all 64 bits filled).
ext80 random_between(std::mt19937_64 &gen, double lo, double hi) {
    const ext80 v = std::uniform_real_distribution<double>(lo, hi)(gen);
    if (v.significand() == 0) return v;
    return ext80::from_parts(v.sign_exponent(), v.significand() ^ (gen() & 0x7FFull));
}

using Scale = std::function<void(mpfr_ptr scale, mpfr_srcptr x, mpfr_srcptr exact)>;
struct Region {
    const char *name;
    std::function<ext80(std::mt19937_64 &)> draw;
    double bound;  // the stated accuracy, in units of the scale's last place
    Scale scale = nullptr;  // default: the exact value
};

void measure(const char *function, const std::function<ext80(const ext80 &)> &ours,
             const std::function<void(mpfr_ptr, mpfr_srcptr)> &exact, const std::vector<Region> &regions) {
    std::mt19937_64 gen(1234567);
    const int n = sample_count();
    tt::fpu_load_control(TENREAL_CW_MASKED);
    for (const Region &region : regions) {
        double worst = 0;
        ext80 worst_at{};
        tt::Mp x(64), y(256), scale(256);
        for (int i = 0; i < n; ++i) {
            const ext80 v = region.draw(gen);
            set_ext(x, v);
            exact(y, x);
            if (region.scale)
                region.scale(scale, x, y);
            else
                mpfr_set(scale, y, MPFR_RNDN);
            const double e = error_of(ours(v), y, scale);
            if (e > worst) {
                worst = e;
                worst_at = v;
            }
        }
        std::printf("%-8s %-28s largest error %8.3f ulp (at %s), stated %g\n", function, region.name, worst,
                    tt::hex(worst_at.bits()).c_str(), region.bound);
        EXPECT_LE(worst, region.bound) << function << " on " << region.name << " at " << tt::hex(worst_at.bits());
    }
}

using CxxAccuracy = FpuTest;

TEST_F(CxxAccuracy, Expm1) {
    measure("expm1", [](const ext80 &x) { return expm1(x); }, [](mpfr_ptr y, mpfr_srcptr x) { mpfr_expm1(y, x, MPFR_RNDN); },
            {{"|x| <= 1", [](auto &g) { return random_value(g, -70, -1, 0.5); }, 4},
             {"1 < |x| <= 64", [](auto &g) { return random_value(g, 0, 5, 0.5); }, 5},
             {"64 < x <= 11356", [](auto &g) { return random_between(g, 64, 11356); }, 5},
             {"-11355 <= x < -64", [](auto &g) { return random_between(g, -11355, -64); }, 5}});
}

TEST_F(CxxAccuracy, Log1p) {
    measure("log1p", [](const ext80 &x) { return log1p(x); }, [](mpfr_ptr y, mpfr_srcptr x) { mpfr_log1p(y, x, MPFR_RNDN); },
            {{"|x| < 1", [](auto &g) { return random_value(g, -70, -1, 0.5); }, 4},
             {"-1 < x < -1/2", [](auto &g) { return random_between(g, -1 + 1e-18, -0.5); }, 4},
             {"1 <= x < 2^64", [](auto &g) { return random_value(g, 0, 63); }, 4},
             {"2^64 <= x", [](auto &g) { return random_value(g, 64, 16000); }, 4}});
}

TEST_F(CxxAccuracy, ErfAndErfc) {
    measure("erf", [](const ext80 &x) { return erf(x); }, [](mpfr_ptr y, mpfr_srcptr x) { mpfr_erf(y, x, MPFR_RNDN); },
            {{"|x| < 0.75", [](auto &g) { return random_value(g, -70, -1, 0.5); }, 3},
             {"0.75 <= |x| <= 7", [](auto &g) { return random_between(g, 0.75, 7) * ((g() & 1) ? 1 : -1); }, 3}});
    measure("erfc", [](const ext80 &x) { return erfc(x); }, [](mpfr_ptr y, mpfr_srcptr x) { mpfr_erfc(y, x, MPFR_RNDN); },
            {{"-6 <= x < 0.75", [](auto &g) { return random_between(g, -6, 0.75); }, 5},
             {"0.75 <= x <= 10", [](auto &g) { return random_between(g, 0.75, 10); }, 7},
             {"10 < x <= 106", [](auto &g) { return random_between(g, 10, 106); }, 7}});
}

TEST_F(CxxAccuracy, Lgamma) {
    measure("lgamma", [](const ext80 &x) { return lgamma(x); },
            [](mpfr_ptr y, mpfr_srcptr x) { int s; mpfr_lgamma(y, &s, x, MPFR_RNDN); },
            {{"0 < x < 0.5", [](auto &g) { return random_value(g, -70, -2); }, 5},
             {"0.5 <= x < 0.7", [](auto &g) { return random_between(g, 0.5, 0.7); }, 7},
             {"0.7 <= x < 2.5", [](auto &g) { return random_between(g, 0.7, 2.5); }, 5},
             {"2.5 <= x < 16", [](auto &g) { return random_between(g, 2.5, 16); }, 5},
             {"16 <= x", [](auto &g) { return random_value(g, 4, 4000); }, 5},
             // reflection: in units of |lgamma(-x)| + |ln(pi / |x sin(pi x)|)|, the
             // two terms, which cancel near lgamma's zeros
             {"x < 0", [](auto &g) { return (g() & 1) ? random_between(g, -20, -1e-3) : random_value(g, 4, 60, 1); }, 5,
              [](mpfr_ptr scale, mpfr_srcptr x, mpfr_srcptr exact) {
                  tt::Mp minus_x(64), other(256);
                  int sign;
                  mpfr_neg(minus_x, x, MPFR_RNDN);
                  mpfr_lgamma(other, &sign, minus_x, MPFR_RNDN);
                  mpfr_add(scale, exact, other, MPFR_RNDN);
                  mpfr_abs(scale, scale, MPFR_RNDN);
                  mpfr_abs(other, other, MPFR_RNDN);
                  mpfr_add(scale, scale, other, MPFR_RNDN);
              }}});
}

// The documented special values.
TEST_F(CxxAccuracy, SpecialValues) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const ext80 inf = std::numeric_limits<ext80>::infinity(), nan = std::numeric_limits<ext80>::quiet_NaN();
    EXPECT_EQ(expm1(inf).bits(), inf.bits());
    EXPECT_EQ(expm1(-inf).bits(), ext80(-1).bits());
    EXPECT_EQ(expm1(ext80(-0.0)).bits(), tt::neg_zero());
    EXPECT_EQ(log1p(ext80(-0.0)).bits(), tt::neg_zero());
    EXPECT_EQ(log1p(inf).bits(), inf.bits());
    EXPECT_TRUE(isnan(log1p(ext80(-2))));
    tt::fpu_clear();
    EXPECT_EQ(log1p(ext80(-1)).bits(), (-inf).bits());
    EXPECT_EQ(tt::fpu_flags() & TENREAL_SW_ZE, TENREAL_SW_ZE);
    EXPECT_EQ(erf(inf).bits(), ext80(1).bits());
    EXPECT_EQ(erf(-inf).bits(), ext80(-1).bits());
    EXPECT_EQ(erf(ext80(-0.0)).bits(), tt::neg_zero());
    EXPECT_EQ(erfc(inf).bits(), tt::pos_zero());
    EXPECT_EQ(erfc(-inf).bits(), ext80(2).bits());
    EXPECT_EQ(erfc(ext80(200)).bits(), tt::pos_zero());
    tt::fpu_clear();
    EXPECT_EQ(erf(ext80(100)).bits(), ext80(1).bits());
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_PE) << "1 - a tail below the range: inexact only";
    EXPECT_TRUE(isnan(erf(nan)) && isnan(erfc(nan)) && isnan(lgamma(nan)) && isnan(expm1(nan)));
    for (double pole : {0.0, -0.0, -1.0, -2.0, -1e10}) {
        tt::fpu_clear();
        EXPECT_EQ(lgamma(ext80(pole)).bits(), inf.bits()) << pole;
        EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_ZE) << pole;
    }
    EXPECT_EQ(lgamma(inf).bits(), inf.bits());
    EXPECT_EQ(lgamma(-inf).bits(), inf.bits());
    EXPECT_EQ(lgamma(ext80(1)).bits(), tt::pos_zero());
    EXPECT_EQ(lgamma(ext80(2)).bits(), tt::pos_zero());
    // reg80 gives ext80's bits
    std::mt19937_64 gen(5);
    for (int i = 0; i < 200; ++i) {
        const ext80 x = random_between(gen, -30, 30);
        EXPECT_EQ(reg80(lgamma(x)).bits(), lgamma(reg80(x)).bits());
        EXPECT_EQ(reg80(erfc(x)).bits(), erfc(reg80(x)).bits());
        EXPECT_EQ(reg80(expm1(x)).bits(), expm1(reg80(x)).bits());
    }
}

}  // namespace
