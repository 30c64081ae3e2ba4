// SPDX-License-Identifier: MIT
// Gamma and Bessel functions against MPFR, and their edges.
#include <cstdint>
#include <random>

#include "reference.h"

namespace {

using tt::ext;

constexpr uint16_t IE = 0x01, ZE = 0x04, OE = 0x08, PE = 0x20;
constexpr uint16_t kMasked = 0x037F;

Ext80 v(long double x) { return tt::from_ld(x); }
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

tr::Big gamma_ref(long double x) {
    tr::Big r(x);
    mpfr_gamma(r, r, MPFR_RNDN);
    return r;
}

Ext80 gamma_of(long double x) {
    Ext80 a = v(x), d;
    tenreal_gamma(&a, &d);
    return d;
}

// Largest relative error of gamma over n points of [lo, hi], leaving out
// points closer than gap to a non-positive integer.
double gamma_sweep(long double lo, long double hi, int n, long double gap = 0) {
    double worst = 0;
    for (int i = 0; i <= n; ++i) {
        const long double x = lo + (hi - lo) * i / n;
        if (x <= 0 && std::fabs(x - std::nearbyint(x)) <= gap) continue;
        worst = std::max(worst, tr::rel_error(gamma_of(x), gamma_ref(x)));
    }
    return worst;
}

using Gamma = FpuTest;

TEST_F(Gamma, NamedValues) {
    const long double xs[] = {1, 2, 5, 0.5L, -0.5L, 3, 10, 1.5L, -1.5L};
    for (long double x : xs) {
        EXPECT_LT(tr::rel_error(gamma_of(x), gamma_ref(x)), 5e-18) << x;
    }
}

TEST_F(Gamma, AccuracyOverSweeps) {
    // The bounds are the measured maxima (finer sweeps than these find up
    // to 1.2e-17 below 20) with a little room.  Small arguments: a few units
    // of 1e-18, at worst about 1e-17; the error grows with |ln gamma|.
    const double small = gamma_sweep(0.01L, 20, 4000);
    EXPECT_LT(small, 1.3e-17);
    RecordProperty("gamma_0_20", tr::measured(small));
    const double mid = gamma_sweep(20, 200, 2000);
    EXPECT_LT(mid, 2e-16);
    RecordProperty("gamma_20_200", tr::measured(mid));
    const double large = gamma_sweep(200, 1755, 2000);
    EXPECT_LT(large, 2.5e-15);
    RecordProperty("gamma_200_1755", tr::measured(large));
    // Negative arguments: pi * x is rounded before the sine, so near the
    // negative integers the error grows like |x| 2^-64 / distance.
    const double negative = gamma_sweep(-20, -0.01L, 4001, 0.05L);
    EXPECT_LT(negative, 2.5e-17);
    RecordProperty("gamma_-20_0_off_integers", tr::measured(negative));
    const double near = gamma_sweep(-20, -0.01L, 4001);
    EXPECT_LT(near, 2e-15);
    RecordProperty("gamma_-20_0", tr::measured(near));
}

TEST_F(Gamma, Edges) {
    Ext80 d = gamma_of(1755);
    EXPECT_EQ(tt::fpu_flags() & OE, 0);
    EXPECT_LT(tr::rel_error(d, gamma_ref(1755)), 2e-16);
    tt::fpu_clear();
    EXPECT_EQ(gamma_of(1756), tt::pos_inf());
    EXPECT_TRUE(tt::fpu_flags() & OE);
    // Both zeros: the logarithm of the zero product, then infinity minus
    // infinity.
    for (long double z : {0.0L, -0.0L}) {
        tt::fpu_clear();
        EXPECT_EQ(gamma_of(z), tt::indefinite());
        EXPECT_EQ(tt::fpu_flags() & (ZE | IE), ZE | IE);
    }
    // No pole test: gamma(-1) is finite and huge, gamma(-1e-30) about -1e30.
    tt::fpu_clear();
    d = gamma_of(-1);
    EXPECT_LT(tt::se_of(d) & 0x7FFF, 0x7FFF);
    EXPECT_GT(std::fabs(tt::to_ld(d)), 1e15L);
    EXPECT_EQ(tt::fpu_flags() & ~PE, 0);
    d = gamma_of(-1e-30L);
    EXPECT_LT(tr::rel_error(d, gamma_ref(-1e-30L)), 5e-18);
    // Infinities: invalid operation, a NaN.
    tt::fpu_clear();
    EXPECT_EQ(gamma_of(tt::to_ld(tt::pos_inf())), tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
    tt::fpu_clear();
    EXPECT_EQ(gamma_of(tt::to_ld(tt::neg_inf())), tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
    // Large negative non-integers: gamma(1 - x) overflows, a zero of the
    // sine's sign.
    tt::fpu_clear();
    d = gamma_of(-2000.5L);
    EXPECT_EQ(tt::sig_of(d), 0u);
    EXPECT_TRUE(tt::fpu_flags() & OE);
}

TEST_F(Gamma, UnmaskedZeroDivideTrapsAtTheLogarithm) {
    Ext80 z = v(0), d = garbage();
    GuardTrap trap{};
    EXPECT_TRUE(guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~ZE);
            tenreal_gamma(&z, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & ZE);
    EXPECT_EQ(d, garbage());
}

TEST_F(Gamma, NanArgumentAndAliasing) {
    Ext80 q = tt::qnan(4), d = garbage();
    tenreal_gamma(&q, &d);
    EXPECT_EQ(d, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    Ext80 s = tt::snan(4);
    tenreal_gamma(&s, &s);
    EXPECT_EQ(s, tt::qnan(4));
    EXPECT_EQ(tt::fpu_flags(), IE);
    Ext80 x = v(4.5L);
    const Ext80 expected = gamma_of(4.5L);
    tenreal_gamma(&x, &x);
    EXPECT_EQ(x, expected);
}

// ---- Bessel functions ----

tr::Big jn_ref(long n, long double x) {
    tr::Big r(x);
    mpfr_jn(r, n, r, MPFR_RNDN);
    return r;
}

tr::Big yn_ref(long n, long double x) {
    tr::Big r(x);
    mpfr_yn(r, n, r, MPFR_RNDN);
    return r;
}

Ext80 jn_of(int32_t n, long double x) {
    Ext80 a = v(x), d;
    tenreal_jn(n, &a, &d);
    return d;
}

Ext80 yn_of(int32_t n, long double x) {
    Ext80 a = v(x), d;
    tenreal_yn(n, &a, &d);
    return d;
}

// Error relative to the envelope of the function near x: near the zeros the
// result is judged against the size of the oscillation, not against the
// vanishing value (max of |f(x)| and sqrt(2 / (pi x)) for x past the order).
double bessel_error(const Ext80 &got, const tr::Big &ref, long n, long double x) {
    double scale = std::fabs(mpfr_get_d(ref, MPFR_RNDN));
    if (x > n) scale = std::max(scale, 0.5 * std::sqrt(2 / (3.141592653589793 * double(x))));
    return tr::abs_error(got, ref) / scale;
}

using Bessel = FpuTest;

TEST_F(Bessel, NamedValues) {
    const struct {
        int n;
        long double x;
    } j[] = {{0, 1}, {1, 1}, {3, 2}, {2, 1}, {0, 0.25L}, {10, 3}};
    for (const auto &c : j) EXPECT_LE(tr::ulp_error(jn_of(c.n, c.x), jn_ref(c.n, c.x)), 4) << c.n << " " << c.x;
    const struct {
        int n;
        long double x;
    } y[] = {{0, 1}, {1, 1}, {2, 1}, {0, 0.5L}, {1, 2}, {5, 3}};
    for (const auto &c : y) EXPECT_LE(tr::ulp_error(yn_of(c.n, c.x), yn_ref(c.n, c.x)), 8) << c.n << " " << c.x;
}

TEST_F(Bessel, AccuracyOverSweeps) {
    double wj = 0, wy = 0, rj = 0;
    for (int n = 0; n <= 20; ++n) {
        for (int i = 1; i <= 200; ++i) {
            const long double x = i * 0.25L - 0.0625L;
            wj = std::max(wj, bessel_error(jn_of(n, x), jn_ref(n, x), n, x));
            wy = std::max(wy, bessel_error(yn_of(n, x), yn_ref(n, x), n, x));
            if (x <= n) rj = std::max(rj, tr::rel_error(jn_of(n, x), jn_ref(n, x)));
        }
    }
    // Measured over this sweep and one of step 0.125: at most 2.3e-18,
    // 3.1e-18 and 6.5e-19.
    EXPECT_LT(wj, 3e-18);
    EXPECT_LT(wy, 4e-18);
    EXPECT_LT(rj, 1e-18);
    RecordProperty("jn_envelope", tr::measured(wj));
    RecordProperty("jn_rel_below_order", tr::measured(rj));
    RecordProperty("yn_envelope", tr::measured(wy));
}

TEST_F(Bessel, SignRules) {
    const Ext80 j1 = jn_of(1, 1), j2 = jn_of(2, 1), y1 = yn_of(1, 1), y2 = yn_of(2, 1);
    Ext80 neg_j1 = j1, neg_y1 = y1;
    tenreal_chsign(&neg_j1);
    tenreal_chsign(&neg_y1);
    EXPECT_EQ(jn_of(-1, 1), neg_j1);
    EXPECT_EQ(jn_of(1, -1), neg_j1);
    EXPECT_EQ(jn_of(-1, -1), j1);
    EXPECT_EQ(jn_of(-2, -1), j2);
    EXPECT_EQ(jn_of(2, -1), j2);
    EXPECT_EQ(yn_of(-1, 1), neg_y1);
    EXPECT_EQ(yn_of(-2, 1), y2);
}

TEST_F(Bessel, ZeroAndDomainEdges) {
    EXPECT_EQ(jn_of(0, 0), v(1));
    EXPECT_EQ(jn_of(0, -0.0L), v(1));
    EXPECT_EQ(jn_of(5, 0), tt::pos_zero());
    EXPECT_EQ(jn_of(-3, 0), tt::neg_zero());
    EXPECT_EQ(jn_of(-2, 0), tt::pos_zero());
    EXPECT_EQ(jn_of(-3, -0.0L), tt::neg_zero());
    for (long double x : {0.0L, -0.0L, -2.0L, -1e-4000L, -0x1p-16440L}) {
        EXPECT_EQ(yn_of(0, x), tt::default_nan()) << x;
        EXPECT_EQ(yn_of(3, x), tt::default_nan()) << x;
    }
    tt::fpu_clear();
    Ext80 ninf = tt::neg_inf(), d;
    tenreal_yn(1, &ninf, &d);
    EXPECT_EQ(d, tt::default_nan());
    EXPECT_EQ(tt::fpu_flags(), 0);
    EXPECT_EQ(tt::fpu_flags(), 0) << "not even denormal operand";
    // The most negative order: the default NaN, no flag.
    EXPECT_EQ(jn_of(INT32_MIN, 1), tt::default_nan());
    EXPECT_EQ(jn_of(INT32_MIN, 0x1p-16440L), tt::default_nan());
    EXPECT_EQ(yn_of(INT32_MIN, 1), tt::default_nan());
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Bessel, HugeAndInfiniteArgumentsAreInvalid) {
    const long double xs[] = {0x1p31L, -0x1p31L, 1e300L, tt::to_ld(tt::pos_inf()),
                              tt::to_ld(tt::neg_inf())};
    for (long double x : xs) {
        tt::fpu_clear();
        EXPECT_EQ(jn_of(3, x), tt::indefinite()) << x;
        EXPECT_EQ(tt::fpu_flags() & IE, IE) << x;
        if (x > 0) {
            tt::fpu_clear();
            EXPECT_EQ(yn_of(3, x), tt::indefinite()) << x;
            EXPECT_EQ(tt::fpu_flags() & IE, IE) << x;
        }
    }
    // Just below 2^31 the truncation is fine (and the result small).
    tt::fpu_clear();
    (void)jn_of(0, 0x1p20L);
    EXPECT_EQ(tt::fpu_flags() & IE, 0);
    // Unmasked, the truncation traps before anything is stored.
    Ext80 x = v(0x1p40L), d = garbage();
    GuardTrap trap{};
    EXPECT_TRUE(guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~IE);
            tenreal_jn(0, &x, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & IE);
    EXPECT_EQ(d, garbage());
}

TEST_F(Bessel, OrdersFarAboveTheArgumentOverflow) {
    // The unnormalised J0 leaves the range: overflow, then invalid; a NaN.
    // The largest orders show that the recurrence stops once it is a NaN.
    for (int32_t n : {2000, 100000000, INT32_MAX}) {
        tt::fpu_clear();
        Ext80 d = jn_of(n, 1);
        EXPECT_EQ(d, tt::indefinite()) << n;
        EXPECT_EQ(tt::fpu_flags() & (OE | IE), OE | IE) << n;
    }
    // The forward recurrence of Y overflows too.
    for (int32_t n : {3000, INT32_MAX}) {
        tt::fpu_clear();
        Ext80 d = yn_of(n, 1);
        EXPECT_EQ(d, tt::indefinite()) << n;
        EXPECT_EQ(tt::fpu_flags() & (OE | IE), OE | IE) << n;
    }
}

TEST_F(Bessel, NanArgument) {
    Ext80 q = tt::qnan(8), s = tt::snan(8), d = garbage();
    tenreal_jn(2, &q, &d);
    EXPECT_EQ(d, q);
    tenreal_yn(2, &q, &d);
    EXPECT_EQ(d, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    tenreal_yn(2, &s, &d);
    EXPECT_EQ(d, tt::qnan(8));
    EXPECT_EQ(tt::fpu_flags(), IE);
}

}  // namespace
