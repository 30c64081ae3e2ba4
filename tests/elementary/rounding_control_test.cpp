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

// log2(x) by the unit's FYL2X and one of its constants, both under control
// word cw: what the logarithms divide.  FYL2X is the unit's own (its last
// bit may differ between processor models, exact powers of two included
// under directed rounding), so the expected quotients start from it.
struct UnitLog {
    Ext80 log2x, constant;
};
UnitLog unit_log(const Ext80 &x, uint16_t cw, bool ten) {
    UnitLog u;
    tt::fpu_load_control(cw);
    asm volatile("fld1\n\tfldt %1\n\tfyl2x\n\tfstpt %0" : "=m"(u.log2x) : "m"(x));
    if (ten)
        asm volatile("fldl2t\n\tfstpt %0" : "=m"(u.constant));
    else
        asm volatile("fldl2e\n\tfstpt %0" : "=m"(u.constant));
    tt::fpu_load_control(kMasked);
    return u;
}

// The quotient log2(x) / c of the unit's values, rounded as the unit would.
Ext80 unit_quotient(const UnitLog &u, mpfr_rnd_t rnd) {
    Mp l(64), c(64), q(64);
    ref::set(l, u.log2x);
    ref::set(c, u.constant);
    mpfr_div(q, l, c, rnd);
    return ref::rounded(q, rnd);
}

TEST_F(ElementaryRoundingControl, LogarithmsDivideTheUnitsLog2ByItsConstant) {
    const Ext80 xs[] = {tt::from_ld(1024), tt::from_ld(0x1p-1000L), tt::from_ld(3),
                        tt::from_ld(0.1L), tt::from_ld(1e300L)};
    for (const Rc &rc : kRc) {
        for (const Ext80 &x : xs) {
            EXPECT_EQ(eval(tenreal_log, x, rc.cw), unit_quotient(unit_log(x, rc.cw, true), rc.rnd))
                << rc.name << " " << x;
            EXPECT_EQ(eval(tenreal_ln, x, rc.cw), unit_quotient(unit_log(x, rc.cw, false), rc.rnd))
                << rc.name << " " << x;
            EXPECT_EQ(eval(tenreal_log2, x, rc.cw), unit_log(x, rc.cw, false).log2x)
                << rc.name << " " << x;
        }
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
    mpfr_set_ui(b, base, MPFR_RNDN);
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
        // F2XM1 under 1.5 ulps in a directed mode, the addition of 1 one ulp
        EXPECT_LE(ref::ulp_error(eval(tenreal_pow10, x, rc.cw), expect), 2.5) << rc.name;
    }
}

TEST_F(ElementaryRoundingControl, EToTheXUsesTheUnitsLog2OfE) {
    // FLDL2E follows the rounding control: under each direction the result
    // is 2^(4096 * c), c the unit's log2(e) loaded that way.  The split adds
    // F2XM1's error (under 1.5 ulps in a directed mode, as documented) and
    // the rounding of 1 + (2^f - 1) (up to 1 ulp); a neighbouring constant
    // would be some 5000 ulps away.
    const Ext80 x = tt::from_ld(4096);
    for (const Rc &rc : kRc) {
        Mp c(64), expect;
        ref::set(c, unit_log(x, rc.cw, false).constant);
        mpfr_mul_si(expect, c, 4096, MPFR_RNDN);
        mpfr_exp2(expect, expect, MPFR_RNDN);
        EXPECT_LE(ref::ulp_error(eval(tenreal_exp, x, rc.cw), expect), 2.5) << rc.name;
    }
}

}  // namespace
