// SPDX-License-Identifier: MIT
// The circular functions beyond the instructions' range and the two-output
// sine and cosine.  From 2^63 up the argument is reduced exactly modulo
// twice the unit's pi (the FLDPI value, which follows the rounding
// control), so f(x) is f of that exact remainder, derived here with MPFR.
// Below 2^63 the unit reduces by itself, with a more precise pi.
#include <cmath>

#include "fpu_test.h"
#include "mpfr_ref.h"

namespace {

using ref::Mp;
using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);

constexpr uint16_t kMasked = 0x037F, kDown = 0x077F, kUp = 0x0B7F, kZero = 0x0F7F;

// x minus a whole multiple of 2 pi', pi' the unit's pi under rounding rnd;
// the remainder of two 64-bit values is itself a 64-bit value.
Ext80 remainder_by_two_pi(const Ext80 &x, mpfr_rnd_t rnd) {
    Mp pi(64), mx, r(64);
    mpfr_const_pi(pi, rnd);
    mpfr_mul_2ui(pi, pi, 1, MPFR_RNDN);
    ref::set(mx, x);
    EXPECT_EQ(mpfr_fmod(r, mx, pi, MPFR_RNDN), 0) << "remainder not exact";
    return ref::rounded(r);
}

Ext80 eval(Unary f, const Ext80 &x, uint16_t cw = kMasked) {
    tt::fpu_load_control(cw);
    Ext80 r;
    f(&x, &r);
    tt::fpu_load_control(kMasked);
    return r;
}

long double true_value(int (*m)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const Ext80 &x) {
    Mp mx, mr;
    ref::set(mx, x);
    m(mr, mx, MPFR_RNDN);
    return mpfr_get_ld(mr, MPFR_RNDN);
}

const Ext80 kHuge[] = {
    tt::ext(0x403E, 1ull << 63),              // 2^63, the first refused
    tt::ext(0xC03E, 1ull << 63),              // -2^63
    tt::ext(0x403F, 1ull << 63),              // 2^64
    tt::ext(0xC03F, 1ull << 63),              // -2^64
    tt::ext(0x403F, 0xDEADBEEFCAFEF00Dull),   // between 2^64 and 2^65
    tt::ext(0x3FFF + 1000, 1ull << 63),       // 2^1000: many partial remainders
    tt::ext(0xBFFF + 16000, 0xC000000000000000ull),
    tt::ext(0x7FFE, ~0ull),                   // the largest finite value
};

struct Fn {
    const char *name;
    Unary f;
};
const Fn kCircular[] = {{"sin", tenreal_sin}, {"cos", tenreal_cos}, {"tan", tenreal_tan}};

using CircularHugeArgument = FpuTest;

TEST_F(CircularHugeArgument, IsReducedExactlyModuloTwiceTheUnitsPi) {
    for (const Ext80 &x : kHuge) {
        const Ext80 r = remainder_by_two_pi(x, MPFR_RNDN);
        for (const Fn &f : kCircular) EXPECT_EQ(eval(f.f, x), eval(f.f, r)) << f.name << " " << x;
        Ext80 s, c;
        tenreal_sincos(&x, &s, &c);
        EXPECT_EQ(s, eval(tenreal_sin, r)) << x;
        EXPECT_EQ(c, eval(tenreal_cos, r)) << x;
    }
}

TEST_F(CircularHugeArgument, ModulusFollowsTheRoundingControl) {
    // Toward minus infinity FLDPI gives the value below pi, which is not the
    // nearest one; the remainders differ, and so do the sines.
    const Ext80 x = tt::ext(0x403F, 1ull << 63);
    for (const auto &[cw, rnd] : {std::pair{kDown, MPFR_RNDD}, std::pair{kZero, MPFR_RNDZ},
                                  std::pair{kUp, MPFR_RNDU}}) {
        const Ext80 r = remainder_by_two_pi(x, rnd);
        for (const Fn &f : kCircular) EXPECT_EQ(eval(f.f, x, cw), eval(f.f, r, cw)) << f.name << cw;
    }
    EXPECT_FALSE(eval(tenreal_sin, x, kDown) == eval(tenreal_sin, x, kMasked));
}

TEST_F(CircularHugeArgument, TwoToThe64IsNotTheTrueSine) {
    // The exact remainder by twice a 64-bit pi is far from the true
    // reduction at this size: sin(2^64) is about 0.0236, the result 0.3128.
    const Ext80 x = tt::ext(0x403F, 1ull << 63);
    const long double got = tt::to_ld(eval(tenreal_sin, x));
    EXPECT_GT(std::fabs(got - true_value(mpfr_sin, x)), 0.25L);
    EXPECT_NEAR(static_cast<double>(got), 0.31282131450334766, 1e-15);
}

TEST_F(CircularHugeArgument, BelowTwoToThe63TheUnitReducesByItself) {
    // No software reduction: the unit's own, more precise pi gives a result
    // nearer the true value than the remainder by twice the 64-bit pi.
    const Ext80 below[] = {tt::ext(0x403D, 1ull << 63),  // 2^62
                           tt::ext(0x403D, ~0ull)};      // 2^63 - 0.5
    for (const Ext80 &x : below) {
        const Ext80 r = remainder_by_two_pi(x, MPFR_RNDN);
        const long double direct = tt::to_ld(eval(tenreal_sin, x));
        const long double reduced = tt::to_ld(eval(tenreal_sin, r));
        const long double truth = true_value(mpfr_sin, x);
        EXPECT_LT(std::fabs(direct - truth), std::fabs(reduced - truth)) << x;
        EXPECT_FALSE(tt::from_ld(direct) == tt::from_ld(reduced)) << x;
    }
}

TEST_F(CircularHugeArgument, InfinityIsInvalidInBothOutputs) {
    for (const Ext80 &x : {tt::pos_inf(), tt::neg_inf()}) {
        tt::fpu_clear();
        Ext80 s, c;
        tenreal_sincos(&x, &s, &c);
        EXPECT_EQ(s, tt::indefinite());
        EXPECT_EQ(c, tt::indefinite());
        EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE);
    }
}

using CircularSinCos = FpuTest;

// What the unit's own instructions give for x, under control word cw.
struct UnitCircular {
    Ext80 sin, cos, tan, sincos_sin, sincos_cos, atan;
};
UnitCircular unit_circular(const Ext80 &x, uint16_t cw) {
    UnitCircular u;
    tt::fpu_load_control(cw);
    asm volatile("fldt %1\n\tfsin\n\tfstpt %0" : "=m"(u.sin) : "m"(x));
    asm volatile("fldt %1\n\tfcos\n\tfstpt %0" : "=m"(u.cos) : "m"(x));
    asm volatile("fldt %1\n\tfptan\n\tfstp %%st(0)\n\tfstpt %0" : "=m"(u.tan) : "m"(x));
    asm volatile("fldt %2\n\tfsincos\n\tfstpt %1\n\tfstpt %0"
                 : "=m"(u.sincos_sin), "=m"(u.sincos_cos)
                 : "m"(x));
    asm volatile("fldt %1\n\tfld1\n\tfpatan\n\tfstpt %0" : "=m"(u.atan) : "m"(x));
    tt::fpu_load_control(kMasked);
    return u;
}

// Below 2^63 each function is its instruction, bit for bit, on whatever unit
// runs it (models differ in the last bit, and FSINCOS need not agree with
// FSIN and FCOS).
TEST_F(CircularSinCos, BelowTwoToThe63EachFunctionIsItsInstruction) {
    ref::Rng rng(42);
    for (int i = 0; i < 2000; ++i) {
        const Ext80 x = tt::from_ld(i % 2 ? rng.uniform(-100, 100) : rng.log_uniform(-70, 63, true));
        for (uint16_t cw : {kMasked, kDown, kUp, kZero}) {
            const UnitCircular u = unit_circular(x, cw);
            tt::fpu_load_control(cw);
            Ext80 s, c;
            tenreal_sincos(&x, &s, &c);
            tt::fpu_load_control(kMasked);
            ASSERT_EQ(s, u.sincos_sin) << x << " cw " << cw;
            ASSERT_EQ(c, u.sincos_cos) << x << " cw " << cw;
            ASSERT_EQ(eval(tenreal_sin, x, cw), u.sin) << x << " cw " << cw;
            ASSERT_EQ(eval(tenreal_cos, x, cw), u.cos) << x << " cw " << cw;
            ASSERT_EQ(eval(tenreal_tan, x, cw), u.tan) << x << " cw " << cw;
            ASSERT_EQ(eval(tenreal_atan, x, cw), u.atan) << x << " cw " << cw;
        }
    }
}

TEST_F(CircularSinCos, ArctangentOfTwoArgumentsIsFpatan) {
    ref::Rng rng(7);
    for (int i = 0; i < 2000; ++i) {
        const Ext80 y = tt::from_ld(rng.log_uniform(-100, 100, true));
        const Ext80 x = tt::from_ld(rng.log_uniform(-100, 100, true));
        for (uint16_t cw : {kMasked, kDown, kUp, kZero}) {
            Ext80 want, got;
            tt::fpu_load_control(cw);
            asm volatile("fldt %1\n\tfldt %2\n\tfpatan\n\tfstpt %0" : "=m"(want) : "m"(y), "m"(x));
            tenreal_atan2(&y, &x, &got);
            tt::fpu_load_control(kMasked);
            ASSERT_EQ(got, want) << y << " " << x << " cw " << cw;
        }
    }
}

TEST_F(CircularSinCos, OneBufferForBothOutputsKeepsTheSine) {
    for (const Ext80 &x : {tt::from_ld(0.5L), tt::ext(0x403F, 1ull << 63)}) {
        Ext80 both;
        tenreal_sincos(&x, &both, &both);
        EXPECT_EQ(both, eval(tenreal_sin, x)) << x;
    }
}

TEST_F(CircularSinCos, ArgumentMayShareAnOutputBuffer) {
    const Ext80 x0 = tt::from_ld(0.75L);
    Ext80 x = x0, s;
    tenreal_sincos(&x, &s, &x);
    EXPECT_EQ(s, eval(tenreal_sin, x0));
    EXPECT_EQ(x, eval(tenreal_cos, x0));
    x = x0;
    Ext80 c;
    tenreal_sincos(&x, &x, &c);
    EXPECT_EQ(x, eval(tenreal_sin, x0));
    EXPECT_EQ(c, eval(tenreal_cos, x0));
}

TEST_F(CircularSinCos, NanGoesToBothOutputs) {
    const Ext80 q = tt::qnan(0xFEED, true), s = tt::snan(0xBEEF);
    const Ext80 sq = tt::ext(tt::se_of(s), tt::sig_of(s) | 0x4000000000000000ull);
    Ext80 a, b;
    tenreal_sincos(&q, &a, &b);
    EXPECT_EQ(a, q);
    EXPECT_EQ(b, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    tenreal_sincos(&s, &a, &b);
    EXPECT_EQ(a, sq);
    EXPECT_EQ(b, sq);
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE);
    // with invalid unmasked both already hold the quiet NaN at the trap
    Ext80 c = tt::one(), d = tt::one();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(0x037E);
            tenreal_sincos(&s, &c, &d);
            asm volatile("fwait");
        },
        &trap));
    EXPECT_EQ(c, sq);
    EXPECT_EQ(d, sq);
}

}  // namespace
