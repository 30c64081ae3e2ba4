// SPDX-License-Identifier: MIT
// The <cmath> names defined here rather than mapped onto one C function:
// round and its integer forms, nearbyint, fmin, fmax, fdim, remquo, ilogb,
// logb, lerp and midpoint against MPFR (or long double's own <cmath> where
// that is the reference, flags included), and the coefficient tables of the
// series against MPFR.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "mpfr_ext.h"
#include "tenreal/cmath.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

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

const uint16_t kRounding[] = {TENREAL_CW_RC_NEAREST, TENREAL_CW_RC_DOWN, TENREAL_CW_RC_UP, TENREAL_CW_RC_ZERO};

// Finite values of every magnitude, halfway points and neighbours of
// integers, and the special values.
std::vector<ext80> values() {
    std::vector<ext80> v = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, 3.0, -7.0, 1e20, -1e300};
    std::mt19937_64 gen(3);
    for (int i = 0; i < 300; ++i) {
        const int k = static_cast<int>(gen() % 80) - 10;
        v.push_back(ext80::from_parts(static_cast<uint16_t>(((gen() & 1) ? 0x8000 : 0) | (16383 + k)), gen() | (1ull << 63)));
    }
    for (int n : {0, 1, 2, 5, 1000}) {  // n + 1/2 and its two neighbours
        const ext80 h = ext80(n) + ext80(0.5);
        v.push_back(h);
        v.push_back(nextafter(h, ext80(0.0)));
        v.push_back(nextafter(h, ext80(1e9)));
        v.push_back(-h);
    }
    v.push_back(std::numeric_limits<ext80>::max());
    v.push_back(std::numeric_limits<ext80>::denorm_min());
    v.push_back(std::numeric_limits<ext80>::infinity());
    v.push_back(-std::numeric_limits<ext80>::infinity());
    v.push_back(std::numeric_limits<ext80>::quiet_NaN());
    v.push_back(ext80::from_parts(0xFFFF, 0x8000000000000003ull));  // a signalling NaN
    return v;
}

using CxxDefinitions = FpuTest;

// round: the nearest integer, halfway away from zero, in every direction;
// lround and llround the same as integers; nearbyint is rint without the
// inexact flag.
TEST_F(CxxDefinitions, RoundingToIntegers) {
    for (const ext80 &x : values())
        for (uint16_t rc : kRounding) {
            tt::fpu_load_control(static_cast<uint16_t>(TENREAL_CW_MASKED | rc));
            if (isfinite(x)) {
                tt::Mp m(64), r(64);
                set_ext(m, x);
                mpfr_round(r, m);
                if (mpfr_zero_p(r) && signbit(x)) mpfr_setsign(r, r, 1, MPFR_RNDN);
                Ext80 want = x.bits();
                try {
                    if (!mpfr_inf_p(r)) want = tt::ext_of(r);
                } catch (const std::exception &e) {
                    FAIL() << e.what() << " for " << x.bits();
                }
                EXPECT_EQ(round(x).bits(), want) << x.bits() << " rc " << std::hex << rc;
                EXPECT_EQ(round(reg80(x)).bits(), want) << x.bits();
                if (isfinite(x) && fabs(x) < ext80(9e18)) {
                    EXPECT_EQ(llround(x), mpfr_get_sj(r, MPFR_RNDN)) << x.bits();
                    if (sizeof(long) == 8 || fabs(x) < ext80(2e9)) {
                        EXPECT_EQ(lround(x), static_cast<long>(mpfr_get_sj(r, MPFR_RNDN))) << x.bits();
                    }
                }
            } else if (isinf(x)) {
                EXPECT_EQ(round(x).bits(), x.bits());
            } else {
                EXPECT_TRUE(isnan(round(x)));
            }
            // nearbyint: rint's value, rint's flags less inexact, and the
            // caller's inexact flag kept either way
            for (bool inexact_before : {false, true}) {
                tt::fpu_clear();
                if (inexact_before) tenreal_raise_exception(TENREAL_SW_PE, 0);
                Ext80 rint_bits;
                tenreal_eint(&x.bits(), &rint_bits);
                const uint16_t rint_flags = tt::fpu_flags();
                tt::fpu_clear();
                if (inexact_before) tenreal_raise_exception(TENREAL_SW_PE, 0);
                const ext80 n = nearbyint(x);
                EXPECT_EQ(n.bits(), rint_bits) << x.bits();
                const uint16_t want = inexact_before ? rint_flags : static_cast<uint16_t>(rint_flags & ~TENREAL_SW_PE);
                EXPECT_EQ(tt::fpu_flags(), want) << x.bits();
                EXPECT_EQ(tt::fpu_control(), tt::reported_cw(static_cast<uint16_t>(TENREAL_CW_MASKED | rc)));
            }
        }
    // nearbyint with inexact unmasked does not trap
    tt::fpu_init();
    tt::fpu_load_control(TENREAL_CW_TRAPS & ~TENREAL_CW_PM);
    EXPECT_FALSE(tt::guarded([] { (void)nearbyint(ext80(2.5)); }));
    tt::fpu_init();
}

#if TENREAL_LONG_DOUBLE_IS_X87
// fmin, fmax, fdim: the values of long double's <cmath> (glibc), flags
// apart; signalling NaNs quieted.
TEST_F(CxxDefinitions, MinMaxAndPositiveDifferenceAsTheCLibrary) {
    const auto vs = values();
    auto same = [](const ext80 &a, long double b) {
        const Ext80 bb = tt::from_ld(b);
        if (isnan(a)) return isnan(ext80(b));
        return tt::same_bits(a.bits(), bb);
    };
    for (const ext80 &x : vs)
        for (const ext80 &y : vs) {
            tt::fpu_load_control(TENREAL_CW_MASKED);
            const long double lx = static_cast<long double>(x), ly = static_cast<long double>(y);
            // a signalling NaN: C23's answer, a quiet NaN (glibc's; MinGW's
            // library treats it as a quiet one)
            const bool signalling = (isnan(x) && !(x.significand() & 0x4000000000000000ull)) ||
                                    (isnan(y) && !(y.significand() & 0x4000000000000000ull));
            if (signalling) {
                EXPECT_TRUE(isnan(fmax(x, y)) && isnan(fmin(x, y)));
                EXPECT_TRUE((fmax(x, y).significand() & 0x4000000000000000ull) != 0) << "quieted";
                continue;
            }
            // zeros of opposite signs compare equal: C leaves the choice open
            // (glibc and MinGW choose differently); here it is x
            if (x == ext80(0) && y == ext80(0) && signbit(x) != signbit(y)) {
                EXPECT_EQ(fmax(x, y).bits(), x.bits());
                EXPECT_EQ(fmin(x, y).bits(), x.bits());
                continue;
            }
            EXPECT_TRUE(same(fmax(x, y), std::fmax(lx, ly))) << x.bits() << " " << y.bits();
            EXPECT_TRUE(same(fmin(x, y), std::fmin(lx, ly))) << x.bits() << " " << y.bits();
            // fdim as C defines it: x - y where x > y, else +0 (a NaN gives a
            // NaN; MinGW's library gives inf - inf for equal infinities)
            const long double dim = (lx != lx || ly != ly) ? lx + ly : lx > ly ? lx - ly : 0.0L;
            EXPECT_TRUE(same(fdim(x, y), dim)) << x.bits() << " " << y.bits();
            EXPECT_TRUE(same(fmax(reg80(x), y), std::fmax(lx, ly)));
        }
    // quiet: a quiet NaN beside a number raises nothing
    tt::fpu_clear();
    EXPECT_EQ(fmax(std::numeric_limits<ext80>::quiet_NaN(), ext80(2)).bits(), ext80(2).bits());
    EXPECT_EQ(tt::fpu_flags(), 0);
}
#endif

// remquo: the remainder exactly, and the quotient's low bits and sign, as
// MPFR's remquo.
TEST_F(CxxDefinitions, RemquoGivesTheQuotientsLowBits) {
    std::mt19937_64 gen(11);
    tt::fpu_load_control(TENREAL_CW_MASKED);
    for (int i = 0; i < 3000; ++i) {
        const int kx = static_cast<int>(gen() % 200) - 20, ky = static_cast<int>(gen() % 40) - 20;
        const ext80 x = ext80::from_parts(static_cast<uint16_t>(((gen() & 1) ? 0x8000 : 0) | (16383 + kx)), gen() | (1ull << 63));
        const ext80 y = ext80::from_parts(static_cast<uint16_t>(((gen() & 1) ? 0x8000 : 0) | (16383 + ky)),
                                          (i % 3 == 0) ? (1ull << 63) | (gen() << 40) : gen() | (1ull << 63));
        tt::Mp mx(64), my(64), r(64);
        set_ext(mx, x);
        set_ext(my, y);
        long q = 0;
        mpfr_remquo(r, &q, mx, my, MPFR_RNDN);
        int quo = 0;
        tt::fpu_clear();
        const ext80 rem = remquo(x, y, &quo);
        Ext80 c;
        tenreal_efmod_ieee(&x.bits(), &y.bits(), &c);
        EXPECT_EQ(rem.bits(), c) << x.bits() << " " << y.bits();
        EXPECT_EQ(quo & 7, static_cast<int>(q & 7)) << x.bits() << " " << y.bits();
        if ((q & 7) != 0) {
            EXPECT_EQ(quo < 0, q < 0) << x.bits() << " " << y.bits();
        }
        EXPECT_EQ(tt::fpu_flags() & TENREAL_SW_PE, 0) << "exact: no precision flag";
    }
    int quo = 9;
    EXPECT_EQ(remquo(ext80(7), ext80(2), &quo).bits(), ext80(-1).bits());  // 7 = 4 * 2 - 1
    EXPECT_EQ(quo, 4);
    EXPECT_EQ(remquo(ext80(-7), ext80(2), &quo).bits(), ext80(1).bits());
    EXPECT_EQ(quo, -4);
    EXPECT_TRUE(isnan(remquo(ext80(1), ext80(0.0), &quo)));
    EXPECT_EQ(quo, 0);
}

// ilogb and logb against frexp's exponent and <cmath>'s special answers.
TEST_F(CxxDefinitions, ExponentsAndTheirSpecialValues) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    for (const ext80 &x : values()) {
        if (!isfinite(x) || x == ext80(0)) continue;
        tt::Mp m(64);
        set_ext(m, x);
        const long e = mpfr_get_exp(m) - 1;
        EXPECT_EQ(ilogb(x), e) << x.bits();
        EXPECT_EQ(logb(x).bits(), ext80(static_cast<int>(e)).bits()) << x.bits();
    }
    struct Row {
        ext80 x;
        int ilogb;
        ext80 logb;
        uint16_t logb_flags;
    };
    const ext80 inf = std::numeric_limits<ext80>::infinity();
    const Row rows[] = {
        {ext80(0.0), FP_ILOGB0, -inf, TENREAL_SW_ZE},
        {ext80(-0.0), FP_ILOGB0, -inf, TENREAL_SW_ZE},
        {inf, INT_MAX, inf, 0},
        {-inf, INT_MAX, inf, 0},
        {std::numeric_limits<ext80>::denorm_min(), -16445, ext80(-16445), TENREAL_SW_DE},
    };
    for (const Row &r : rows) {
        tt::fpu_clear();
        EXPECT_EQ(ilogb(r.x), r.ilogb) << r.x.bits();
        if (!isfinite(r.x) || r.x == ext80(0)) {
            EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE) << r.x.bits();
        }
        tt::fpu_clear();
        EXPECT_EQ(logb(r.x).bits(), r.logb.bits()) << r.x.bits();
        EXPECT_EQ(tt::fpu_flags(), r.logb_flags) << r.x.bits();
    }
    tt::fpu_clear();
    EXPECT_EQ(ilogb(std::numeric_limits<ext80>::quiet_NaN()), FP_ILOGBNAN);
    EXPECT_TRUE(isnan(logb(std::numeric_limits<ext80>::quiet_NaN())));
}

#if TENREAL_LONG_DOUBLE_IS_X87
// lerp and midpoint: long double's own, bit for bit (both are written to the
// same guarantees, and these two formulas are exact where they must be).
TEST_F(CxxDefinitions, LerpAndMidpointAsTheStandardLibrarys) {
    std::mt19937_64 gen(2);
    tt::fpu_load_control(TENREAL_CW_MASKED);
    std::uniform_real_distribution<double> u(-4, 4);
    for (int i = 0; i < 2000; ++i) {
        const ext80 a = u(gen), b = (i % 5 == 0) ? ext80(u(gen)) * ext80(1e300) : ext80(u(gen)), t = u(gen);
        const long double la = static_cast<long double>(a), lb = static_cast<long double>(b), lt = static_cast<long double>(t);
        EXPECT_EQ(lerp(a, b, t).bits(), tt::from_ld(std::lerp(la, lb, lt))) << a.bits() << " " << b.bits() << " " << t.bits();
        EXPECT_EQ(midpoint(a, b).bits(), tt::from_ld(std::midpoint(la, lb))) << a.bits() << " " << b.bits();
    }
    const ext80 big = std::numeric_limits<ext80>::max();
    EXPECT_EQ(midpoint(big, big).bits(), big.bits());
    EXPECT_EQ(lerp(ext80(1), ext80(3), ext80(1)).bits(), ext80(3).bits());
    EXPECT_EQ(lerp(ext80(1), ext80(3), ext80(0.0)).bits(), ext80(1).bits());
}
#endif

// hypot of three: two calls of the two-argument one.
TEST_F(CxxDefinitions, HypotOfThreeIsTwoCalls) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const ext80 x = 2, y = 3, z = 6;
    EXPECT_EQ(hypot(x, y, z).bits(), ext80(7).bits());
    Ext80 a, b;
    tenreal_hypot(&x.bits(), &y.bits(), &a);
    tenreal_hypot(&a, &z.bits(), &b);
    EXPECT_EQ(hypot(x, y, z).bits(), b);
}

// The series' coefficients, each the nearest 64-bit value.
TEST_F(CxxDefinitions, SeriesCoefficientsAreTheNearestValues) {
    auto nearest = [](mpfr_srcptr v) {
        tt::Mp r(64);
        mpfr_set(r, v, MPFR_RNDN);
        return tt::ext_of(r);
    };
    tt::Mp v(300), t(300), pi(300);
    mpfr_const_pi(pi, MPFR_RNDN);
    int n = 0;
    for (const Ext80 &c : tenreal::detail::erf_coefficients) {  // 2/sqrt(pi) (-1)^n / (n! (2n + 1))
        mpfr_sqrt(v, pi, MPFR_RNDN);
        mpfr_ui_div(v, 2, v, MPFR_RNDN);
        mpfr_fac_ui(t, static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_mul_ui(t, t, static_cast<unsigned long>(2 * n + 1), MPFR_RNDN);
        mpfr_div(v, v, t, MPFR_RNDN);
        if (n % 2) mpfr_neg(v, v, MPFR_RNDN);
        EXPECT_EQ(c, nearest(v)) << "erf " << n;
        ++n;
    }
    int k = 2;
    for (const Ext80 &c : tenreal::detail::lgamma_one_coefficients) {  // (-1)^k zeta(k) / k
        mpfr_zeta_ui(v, static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_div_ui(v, v, static_cast<unsigned long>(k), MPFR_RNDN);
        if (k % 2) mpfr_neg(v, v, MPFR_RNDN);
        EXPECT_EQ(c, nearest(v)) << "lgamma about 1, k " << k;
        ++k;
    }
    k = 2;
    for (const Ext80 &c : tenreal::detail::lgamma_two_coefficients) {  // (-1)^k (zeta(k) - 1) / k
        mpfr_zeta_ui(v, static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_sub_ui(v, v, 1, MPFR_RNDN);
        mpfr_div_ui(v, v, static_cast<unsigned long>(k), MPFR_RNDN);
        if (k % 2) mpfr_neg(v, v, MPFR_RNDN);
        EXPECT_EQ(c, nearest(v)) << "lgamma about 2, k " << k;
        ++k;
    }
    // B_2k / (2k (2k - 1)), the Bernoulli numbers as the tables give them
    const long bernoulli[][2] = {{1, 6},           {-1, 30},     {1, 42},     {-1, 30},
                                 {5, 66},          {-691, 2730}, {7, 6},      {-3617, 510},
                                 {43867, 798},     {-174611, 330}, {854513, 138}, {-236364091, 2730}};
    k = 1;
    for (const Ext80 &c : tenreal::detail::stirling_coefficients) {
        ASSERT_LE(k, 12);
        mpfr_set_si(v, bernoulli[k - 1][0], MPFR_RNDN);
        mpfr_div_si(v, v, bernoulli[k - 1][1] * (2 * k) * (2 * k - 1), MPFR_RNDN);
        EXPECT_EQ(c, nearest(v)) << "Stirling, k " << k;
        ++k;
    }
}

}  // namespace
