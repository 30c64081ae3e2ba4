// SPDX-License-Identifier: MIT
// Distance and rotation in the plane.
#include <cstdint>
#include <random>

#include "reference.h"

namespace {

using tt::ext;

constexpr uint16_t IE = 0x01, PE = 0x20;

Ext80 v(long double x) { return tt::from_ld(x); }
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

using Geometry = FpuTest;

TEST_F(Geometry, DistanceExactCases) {
    const struct {
        long double x1, y1, x2, y2, d;
    } cases[] = {
        {1, 2, 4, 6, 5},       {4, 6, 1, 2, 5},  {0, 0, 3, -4, 5},  {7, 7, 7, 7, 0},
        {-3, 5, 2.5L, 5, 5.5L}, {1, -1, 1, 8, 9}, {-0.0L, 0, 0, -0.0L, 0},
    };
    for (const auto &c : cases) {
        Ext80 x1 = v(c.x1), y1 = v(c.y1), x2 = v(c.x2), y2 = v(c.y2), d = garbage();
        EXPECT_EQ(tenreal_distance(&x1, &y1, &x2, &y2, &d), &d);
        EXPECT_EQ(d, v(c.d)) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
    }
    EXPECT_EQ(tt::fpu_flags() & ~PE, 0);
}

TEST_F(Geometry, DistanceAccuracy) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1000, 1000);
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
        const long double c[4] = {u(rng), u(rng), u(rng), u(rng) * ((i % 3) ? 1 : 1e-6)};
        Ext80 x1 = v(c[0]), y1 = v(c[1]), x2 = v(c[2]), y2 = v(c[3]), d;
        tenreal_distance(&x1, &y1, &x2, &y2, &d);
        tr::Big dx(c[2]), dy(c[3]), t(c[0]);
        mpfr_sub(dx, dx, t, MPFR_RNDN);
        mpfr_set_ld(t, c[1], MPFR_RNDN);
        mpfr_sub(dy, dy, t, MPFR_RNDN);
        mpfr_hypot(t, dx, dy, MPFR_RNDN);
        worst = std::max(worst, tr::ulp_error(d, t));
    }
    // Measured: at most 1.85 ulps (the differences round once each, the five
    // iterations add a little).
    EXPECT_LT(worst, 2.0);
    RecordProperty("distance_max_ulps", tr::measured(worst));
}

TEST_F(Geometry, DistanceIsThePythagoreanSumOfTheDifferences) {
    // The same five iterations as tenreal_hypot, on y2 - y1 and x2 - x1, under
    // every rounding direction; full 64-bit significands of unlike
    // exponents make the differences round, so their order shows.
    std::mt19937_64 rng(13);
    auto any = [&] {
        return ext(uint16_t((0x3FFF + int(rng() % 40) - 20) | ((rng() & 1) ? 0x8000 : 0)),
                   rng() | 0x8000000000000000ull);
    };
    for (uint16_t cw : {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F}) {
        for (int i = 0; i < 2000; ++i) {
            tt::fpu_load_control(cw);
            const Ext80 x1 = any(), y1 = any(), x2 = any(), y2 = any();
            Ext80 dx, dy, h, d;
            tenreal_esub(&x2, &x1, &dx);
            tenreal_esub(&y2, &y1, &dy);
            tenreal_hypot(&dx, &dy, &h);
            tenreal_distance(&x1, &y1, &x2, &y2, &d);
            ASSERT_EQ(d, h) << std::hex << cw;
        }
    }
}

TEST_F(Geometry, DistanceWithInfinities) {
    const Ext80 inf = tt::pos_inf(), ninf = tt::neg_inf(), one = v(1), zero = v(0);
    const struct {
        const Ext80 *x1, *y1, *x2, *y2;
        Ext80 expected;
        uint16_t flags;
    } cases[] = {
        {&zero, &zero, &inf, &one, tt::indefinite(), IE},     // infinite and finite non-zero
        {&zero, &zero, &inf, &ninf, tt::indefinite(), IE},    // both infinite
        {&zero, &one, &ninf, &one, tt::pos_inf(), 0},         // infinite and zero
        {&one, &zero, &one, &inf, tt::pos_inf(), 0},
    };
    for (const auto &c : cases) {
        tt::fpu_clear();
        Ext80 d = garbage();
        tenreal_distance(c.x1, c.y1, c.x2, c.y2, &d);
        EXPECT_EQ(d, c.expected);
        EXPECT_EQ(tt::fpu_flags(), c.flags);
    }
}

TEST_F(Geometry, DistanceScreensAllFourInputs) {
    const Ext80 q = tt::qnan(0x11), s = tt::snan(0x22), one = v(1);
    Ext80 d = garbage();
    // Signalling y2 after a quiet x1: the signalling one, quieted.
    tenreal_distance(&q, &one, &one, &s, &d);
    EXPECT_EQ(d, tt::qnan(0x22));
    EXPECT_EQ(tt::fpu_flags(), IE);
    tt::fpu_clear();
    const Ext80 q2 = tt::qnan(0x33);
    tenreal_distance(&one, &one, &q2, &q, &d);
    EXPECT_EQ(d, q2);
    EXPECT_EQ(tt::fpu_flags(), 0);
    tenreal_guard_trap trap{};
    d = garbage();
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(0x037F & ~IE);
            tenreal_distance(&one, &one, &one, &s, &d);
        },
        &trap));
    EXPECT_EQ(d, tt::qnan(0x22));
}

TEST_F(Geometry, RotateByZeroAndQuarterTurn) {
    const Ext80 zero = v(0), x = v(-3.25L), y = v(7);
    Ext80 xd = garbage(), yd = garbage();
    tenreal_rotate(&zero, &x, &y, &xd, &yd);
    EXPECT_EQ(xd, x);
    EXPECT_EQ(yd, y);
    // The unit's pi/2 lies just above pi/2: (1, 0) goes to (tiny negative, 1).
    const Ext80 h = tnr_const_pih, one = v(1), z = v(0);
    tenreal_rotate(&h, &one, &z, &xd, &yd);
    EXPECT_EQ(yd, v(1));
    EXPECT_EQ(tt::se_of(xd) & 0x8000, 0x8000);
    EXPECT_LT(std::fabs(tt::to_ld(xd)), 1e-19L);
}

TEST_F(Geometry, RotateMatchesSinCosAndAHighPrecisionRotation) {
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> a(-10, 10), u(-100, 100);
    double worst = 0, share = 0;
    for (int i = 0; i < 5000; ++i) {
        const long double ang = a(rng), x = u(rng), y = u(rng);
        Ext80 an = v(ang), xv = v(x), yv = v(y), xd, yd, s, c;
        tenreal_rotate(&an, &xv, &yv, &xd, &yd);
        // (1, 0) gives exactly the cosine and sine the unit delivers.
        Ext80 one = v(1), zero = v(0), cx, sy;
        tenreal_rotate(&an, &one, &zero, &cx, &sy);
        tenreal_sincos(&an, &s, &c);
        ASSERT_EQ(cx, c);
        ASSERT_EQ(sy, s);
        // Against the exact rotation, relative to the length of the point.
        tr::Big sn, cs, bx(x), by(y), t, r, len;
        mpfr_sin_cos(sn, cs, tr::Big(ang), MPFR_RNDN);
        mpfr_hypot(len, bx, by, MPFR_RNDN);
        mpfr_mul(r, bx, cs, MPFR_RNDN);
        mpfr_mul(t, by, sn, MPFR_RNDN);
        mpfr_sub(r, r, t, MPFR_RNDN);
        // Allowed: FSINCOS within an ulp (at most 2^-63) beyond its 66-bit
        // pi's |angle| * 2^-66, each carried by a coordinate, and the two
        // products' and the sum's roundings (2^-64 of |x| + |y| each).
        const double l = mpfr_get_d(len, MPFR_RNDN);
        const double allowed = static_cast<double>(
            (std::fabs(x) + std::fabs(y)) / l * (std::fabs(ang) * 0x1p-66L + 0x1p-63L + 0x1p-63L));
        double e = tr::abs_error(xd, r) / l;
        mpfr_mul(r, bx, sn, MPFR_RNDN);
        mpfr_mul(t, by, cs, MPFR_RNDN);
        mpfr_add(r, r, t, MPFR_RNDN);
        e = std::max(e, tr::abs_error(yd, r) / l);
        worst = std::max(worst, e);
        share = std::max(share, e / allowed);
    }
    // Measured 1.2e-19 (error over length) on an AMD EPYC and an Intel Xeon.
    EXPECT_LE(share, 1.0);
    RecordProperty("rotate_max_error_over_length", tr::measured(worst));
}

TEST_F(Geometry, RotateReducesHugeAngles) {
    const Ext80 angles[] = {tr::pow2(64), ext(0xC03E, 0x8000000000000000ull), tr::pow2(1000)};
    for (const Ext80 &an : angles) {
        Ext80 one = v(1), zero = v(0), xd, yd, s, c;
        tenreal_rotate(&an, &one, &zero, &xd, &yd);
        tenreal_sincos(&an, &s, &c);
        EXPECT_EQ(xd, c) << an;
        EXPECT_EQ(yd, s) << an;
        EXPECT_LE(std::fabs(tt::to_ld(xd)), 1.0L);
    }
    // An infinite angle: invalid, NaN in both outputs.
    Ext80 inf = tt::pos_inf(), one = v(1), xd, yd;
    tt::fpu_clear();
    tenreal_rotate(&inf, &one, &one, &xd, &yd);
    EXPECT_EQ(xd, tt::indefinite());
    EXPECT_EQ(yd, tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
}

TEST_F(Geometry, RotateReadsEveryInputBeforeStoring) {
    const Ext80 an = v(0.75L), x = v(2), y = v(-5);
    Ext80 xd, yd;
    tenreal_rotate(&an, &x, &y, &xd, &yd);
    // x destination aliasing the y input, and the reverse.
    Ext80 a = x, b = y;
    tenreal_rotate(&an, &a, &b, &b, &a);
    EXPECT_EQ(b, xd);
    EXPECT_EQ(a, yd);
    a = x;
    b = y;
    tenreal_rotate(&an, &a, &b, &a, &b);
    EXPECT_EQ(a, xd);
    EXPECT_EQ(b, yd);
    // The angle's buffer as a destination.
    Ext80 ang = an;
    a = x;
    tenreal_rotate(&ang, &a, &y, &ang, &a);
    EXPECT_EQ(ang, xd);
    EXPECT_EQ(a, yd);
}

TEST_F(Geometry, RotateSendsANanToBothOutputs) {
    const Ext80 q = tt::qnan(0x44, true), s = tt::snan(0x66), one = v(1);
    Ext80 xd = garbage(), yd = garbage();
    tenreal_rotate(&one, &q, &one, &xd, &yd);
    EXPECT_EQ(xd, q);
    EXPECT_EQ(yd, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    xd = yd = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(0x037F & ~IE);
            tenreal_rotate(&one, &q, &s, &xd, &yd);
        },
        &trap));
    // Both outputs hold the quieted NaN when the trap is taken.
    EXPECT_EQ(xd, tt::qnan(0x66));
    EXPECT_EQ(yd, tt::qnan(0x66));
    (void)PE;
}

}  // namespace
