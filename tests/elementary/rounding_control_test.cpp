// SPDX-License-Identifier: MIT
// The exponentials, powers and hyperbolic functions under every rounding
// control.  The power-of-two split rounds its exponent with FRNDINT under
// the caller's rounding control, so toward an infinity or toward zero the
// fraction it hands to F2XM1 lies in (-1, 1) rather than [-1/2, 1/2]; the
// results stay accurate and finite all the same.  Constants that come from
// the unit's constant loads follow the rounding control too.
#include <cmath>
#include <cstdio>

#include "fpu_test.h"
#include "mpfr_ref.h"

namespace {

using ref::Mp;
using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);
using MpUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

constexpr uint16_t kMasked = 0x037F;
struct Rc {
    const char *name;
    uint16_t cw;
    mpfr_rnd_t rnd;
};
const Rc kRc[] = {{"nearest", 0x037F, MPFR_RNDN},
                  {"down", 0x077F, MPFR_RNDD},
                  {"up", 0x0B7F, MPFR_RNDU},
                  {"zero", 0x0F7F, MPFR_RNDZ}};

Ext80 eval(Unary f, const Ext80 &x, uint16_t cw) {
    tt::fpu_load_control(cw);
    Ext80 r;
    f(&x, &r);
    tt::fpu_load_control(kMasked);
    return r;
}

using ElementaryRoundingControl = FpuTest;

TEST_F(ElementaryRoundingControl, PowersOfTwoOfIntegersAreExact) {
    for (const Rc &rc : kRc) {
        for (int n : {-16445, -16382, -16000, -1, 0, 1, 63, 100, 16383}) {
            tt::fpu_clear();
            const Ext80 got = eval(tenreal_pow2, tt::from_ld(n), rc.cw);
            Mp two;
            mpfr_set_ui_2exp(two, 1, n, MPFR_RNDN);
            EXPECT_EQ(got, ref::rounded(two)) << rc.name << " " << n;
            EXPECT_EQ(tt::fpu_flags() & ~TENREAL_SW_DE, 0) << rc.name << " " << n;
        }
    }
}

TEST_F(ElementaryRoundingControl, ExactOnesStayExact) {
    for (const Rc &rc : kRc) {
        for (Unary f : {tenreal_exp, tenreal_cosh, tenreal_pow2, tenreal_pow10}) {
            EXPECT_EQ(eval(f, tt::neg_zero(), rc.cw), tt::one()) << rc.name;
            EXPECT_EQ(eval(f, tt::pos_zero(), rc.cw), tt::one()) << rc.name;
        }
    }
}

// Error against the exact value, in ulps, over arguments chosen so that
// FRNDINT moves n to either side of t: t just above and below an integer,
// and halfway between.
struct SplitSweep {
    const char *name;
    Unary f;
    MpUnary m;
    long double lo, hi;
    double bound;  // measured over all four directions
};

TEST_F(ElementaryRoundingControl, FractionStaysInsideTheDomainOfF2xm1) {
    const SplitSweep sweeps[] = {
        // t = x * log2(e) and its constant are rounded in the caller's
        // direction too, which is most of the error away from nearest
        {"pow2", tenreal_pow2, mpfr_exp2, -40, 40, 1.2},
        {"exp", tenreal_exp, mpfr_exp, -30, 30, 75},
        {"pow10", tenreal_pow10, mpfr_exp10, -12, 12, 55},
        {"sinh", tenreal_sinh, mpfr_sinh, 1, 30, 75},
        {"cosh", tenreal_cosh, mpfr_cosh, -30, 30, 75},
        {"tanh", tenreal_tanh, mpfr_tanh, 0.5L, 30, 3.1},
    };
    for (const SplitSweep &s : sweeps) {
        for (const Rc &rc : kRc) {
            ref::Rng rng(7);
            double worst = 0;
            for (int i = 0; i < 1500; ++i) {
                long double v = rng.uniform(s.lo, s.hi);
                if (i % 3 == 0) v = std::nearbyint(v) + (i % 2 ? 1e-3L : -1e-3L);
                if (i % 3 == 1) v = std::floor(v) + 0.5L;
                const Ext80 x = tt::from_ld(v);
                Mp mx, mr;
                ref::set(mx, x);
                s.m(mr, mx, MPFR_RNDN);
                worst = std::max(worst, ref::ulp_error(eval(s.f, x, rc.cw), mr));
            }
            std::printf("[ ulps ] %-6s %-8s %8.3f\n", s.name, rc.name, worst);
            EXPECT_LE(worst, s.bound) << s.name << " " << rc.name;
        }
    }
}

TEST_F(ElementaryRoundingControl, HyperbolicFunctionsFiniteBelowTheOverflowBound) {
    for (const Rc &rc : kRc) {
        for (long double v : {11356.5L, -11356.5L, 11000.25L, -0.999L, 0.999L, 1e-10L}) {
            for (Unary f : {tenreal_sinh, tenreal_cosh, tenreal_tanh, tenreal_exp}) {
                if (f == tenreal_exp && v > 0) continue;
                const long double r = tt::to_ld(eval(f, tt::from_ld(v), rc.cw));
                EXPECT_TRUE(std::isfinite(r)) << rc.name << " " << static_cast<double>(v);
            }
        }
    }
}

TEST_F(ElementaryRoundingControl, CommonLogarithmDividesByTheUnitsLog2Of10) {
    // log2(1024) is exactly 10; the divisor is log2(10) rounded in the
    // caller's direction, and the quotient is rounded in it again.
    const Ext80 x = tt::from_ld(1024);
    Mp ten, l2t(64), q;
    mpfr_set_ui(ten, 10, MPFR_RNDN);
    for (const Rc &rc : kRc) {
        mpfr_set_ui(l2t, 10, MPFR_RNDN);
        mpfr_log2(l2t, l2t, rc.rnd);
        mpfr_div(q, ten, l2t, MPFR_RNDN);  // exact enough at the working precision
        EXPECT_EQ(eval(tenreal_log, x, rc.cw), ref::rounded(q, rc.rnd)) << rc.name;
    }
}

TEST_F(ElementaryRoundingControl, NaturalLogarithmDividesByTheUnitsLog2OfE) {
    const Ext80 x = tt::from_ld(0x1p-1000L);
    Mp e, l2e(64), q, num;
    mpfr_set_si(num, -1000, MPFR_RNDN);
    for (const Rc &rc : kRc) {
        mpfr_set_ui(e, 1, MPFR_RNDN);
        mpfr_exp(e, e, MPFR_RNDN);
        mpfr_log2(l2e, e, rc.rnd);
        mpfr_div(q, num, l2e, MPFR_RNDN);
        EXPECT_EQ(eval(tenreal_ln, x, rc.cw), ref::rounded(q, rc.rnd)) << rc.name;
    }
}

TEST_F(ElementaryRoundingControl, PrecisionControlRoundsTheResult) {
    const Ext80 two = tt::from_ld(2);
    Mp s;
    mpfr_set_ui(s, 2, MPFR_RNDN);
    mpfr_sqrt(s, s, MPFR_RNDN);
    EXPECT_EQ(eval(tenreal_sqrt, two, 0x027F), ref::rounded(s, MPFR_RNDN, 53));
    EXPECT_EQ(eval(tenreal_sqrt, two, 0x007F), ref::rounded(s, MPFR_RNDN, 24));
    EXPECT_EQ(eval(tenreal_sqrt, two, 0x0B7F), ref::rounded(s, MPFR_RNDU));
}

}  // namespace

namespace {

// 2^(scale * c), c = log2(base) rounded to 64 bits in direction c_rnd;
// the product is exact for a power-of-two scale.
void two_to_scaled_log(mpfr_ptr out, unsigned base, long scale, mpfr_rnd_t c_rnd) {
    Mp c(64), b;
    if (base == 0) {
        mpfr_set_ui(b, 1, MPFR_RNDN);
        mpfr_exp(b, b, MPFR_RNDN);  // e, to the working precision
    } else {
        mpfr_set_ui(b, base, MPFR_RNDN);
    }
    mpfr_log2(c, b, c_rnd);
    mpfr_mul_si(out, c, scale, MPFR_RNDN);
    mpfr_exp2(out, out, MPFR_RNDN);
}

TEST_F(ElementaryRoundingControl, TenToTheXUsesTheStoredNearestLog2Of10) {
    // x = 4096 makes x * log2(10) exact, so the constant shows directly: one
    // ulp of it moves the result by some 5000 ulps.
    const Ext80 x = tt::from_ld(4096);
    Mp expect;
    two_to_scaled_log(expect, 10, 4096, MPFR_RNDN);
    for (const Rc &rc : kRc) {
        EXPECT_LE(ref::ulp_error(eval(tenreal_pow10, x, rc.cw), expect), 1.5) << rc.name;
    }
}

TEST_F(ElementaryRoundingControl, EToTheXUsesTheUnitsLog2OfE) {
    // FLDL2E follows the rounding control: under each direction the result
    // is 2^(4096 * log2(e) rounded that way).
    const Ext80 x = tt::from_ld(4096);
    for (const Rc &rc : kRc) {
        Mp expect;
        two_to_scaled_log(expect, 0, 4096, rc.rnd);
        EXPECT_LE(ref::ulp_error(eval(tenreal_exp, x, rc.cw), expect), 1.5) << rc.name;
    }
}

}  // namespace
