// SPDX-License-Identifier: MIT
// The circular functions' building blocks against MPFR: the exact argument
// reduction (random, worst-case and
// tiny arguments), the sine/cosine and inverse-tangent kernels (every table
// index), the reciprocal and square root, each within its stated bound.
#include <gtest/gtest.h>

#include "reduce/reduce.h"
#include "trig/atan_kernel.h"
#include "trig/sincos_kernel.h"
#include "trig/wide_ops.h"
#include "trig_ref.h"

namespace {

using namespace trig_test;

// The reduction's exact result with MPFR: quadrant, sign and |y| of
// x 2/pi = 4j + q + y.
struct ExactReduction {
    // The integer nearest x 2/pi, modulo 4. For x = 5 the product is 3.183, so q = 3 and y =
    // 0.183; for x = 4 it is 2.546, so q = 3 again, with yneg set and |y| = 0.454.
    unsigned q;
    bool yneg;
    mpfr_t y;  // |y|
    explicit ExactReduction(const Arg &a) {
        // An exponent of 16383 puts up to 16384 bits of x 2/pi before the point, and subtracting k
        // cancels them; the other 2600 are there so that y keeps its accuracy even when x lies
        // very close to a multiple of pi/2.
        const mpfr_prec_t prec = 16384 + 2600;
        mpfr_t x, t, k;
        mpfr_inits2(prec, x, t, k, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(y, 2600);
        // The sign is dropped, so q and yneg describe |x|; the reductions under test are handed
        // only significand and exponent too.
        set_arg(x, Arg{false, a.m, a.ex});
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_ui_div(t, 2, t, MPFR_RNDN);
        mpfr_mul(t, t, x, MPFR_RNDN);
        // Rounding to nearest, not down, is what keeps |y| at most 1/2 and lets y be negative.
        mpfr_rint(k, t, MPFR_RNDN);
        mpfr_sub(t, t, k, MPFR_RNDN);
        yneg = mpfr_sgn(t) < 0;
        mpfr_abs(y, t, MPFR_RNDN);
        // k mod 4 by way of the fraction of k/4: 7 gives 1.75, then 0.75, then 3. k itself can
        // have thousands of bits, far too many for mpfr_get_si.
        mpfr_div_2ui(k, k, 2, MPFR_RNDN);
        mpfr_frac(k, k, MPFR_RNDN);
        mpfr_mul_2ui(k, k, 2, MPFR_RNDN);
        q = static_cast<unsigned>(mpfr_get_si(k, MPFR_RNDN)) & 3u;
        mpfr_clears(x, t, k, static_cast<mpfr_ptr>(nullptr));
    }
    // y's limbs belong to this object, so an early return from a failed ASSERT still frees them; a
    // copy would share the limbs and free them twice.
    ~ExactReduction() { mpfr_clear(y); }
};

// Compares the fast reduction of |a| with ExactReduction. A failing ASSERT leaves only this
// helper, so the caller's loop goes on to its next argument.
void check_fast_reduction(const Arg &a) {
    ExactReduction ex(a);
    Reduced r;
    // An Arg is worth m 2^(ex-63), hence the exponent passed with the integer significand.
    reduce_fast(a.m, a.ex - 63, r);
    ASSERT_EQ(r.q, ex.q) << describe(a);
    ASSERT_EQ(r.yneg, ex.yneg) << describe(a);
    ASSERT_TRUE(r.y.hi >> 63) << describe(a);
    // |y| = y 2^-(128+k): the Wide of exponent -(k+1)
    const Wide wy = {r.y.hi, r.y.lo, -(r.k + 1)};
    // The unit is the last of y's 128 significant bits, so the bound is relative to y however much
    // cancelled.
    ASSERT_LT(wide_error(wy, ex.y), 1.01) << describe(a);
}

TEST(TrigKernel, FastReductionRandom) {
    Gen g(2);
    const long n = random_count(3000);
    for (long i = 0; i < n; i++) {
        // A third each: the whole range from 1/2 up, moderate arguments, and arguments below 1.
        const int kind = i % 3;
        const Arg a = kind == 0 ? g.arg(-1, 16383) : kind == 1 ? g.arg(-1, 80) : g.arg(-64, -1);
        check_fast_reduction(a);
    }
}

TEST(TrigKernel, FastReductionWorstCases) {
    const std::vector<Arg> worst = worst_reductions();
    // An unreadable data file yields an empty list, with which the loop below would pass without
    // testing anything; the neighbours also index the first 20 entries.
    ASSERT_GE(worst.size(), 100u);
    for (const Arg &a : worst) check_fast_reduction(a);
    // and their neighbours, one unit either side
    for (size_t i = 0; i < 20; i++) {
        check_fast_reduction({false, worst[i].m + 1, worst[i].ex});
        check_fast_reduction({false, worst[i].m - 1, worst[i].ex});
    }
}

TEST(TrigKernel, FastReductionNearMultiplesBelow2048) {
    // the binary80 numbers nearest n pi/2 for every n up to 1303 (|x| < 2^11,
    // the one-product reduction), with their neighbours, and every exponent
    // boundary of that path
    mpfr_t v, t;
    mpfr_inits2(400, v, t, static_cast<mpfr_ptr>(nullptr));
    // 1303 pi/2 is 2046.75, still below 2^11, while 1304 pi/2 is 2048.3.
    for (long n = 1; n <= 1303; n++) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_si(v, v, n, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        const long e = mpfr_get_exp(v);  // v in [2^(e-1), 2^e)
        // Scales v into [2^63, 2^64), so that rounding to an integer gives the binary80
        // significand. For n = 1, v = 1.5708 has e = 1, is scaled by 2^63, and is passed on below
        // with exponent e - 1 = 0.
        mpfr_mul_2si(t, v, 64 - e, MPFR_RNDN);
        mpfr_rint(t, t, MPFR_RNDN);
        // the 64-bit significand in two halves (unsigned long is 32 bits on i686)
        mpfr_t h;
        mpfr_init2(h, 400);
        mpfr_div_2ui(h, t, 32, MPFR_RNDN);
        mpfr_floor(h, h);
        const uint64_t hi = mpfr_get_ui(h, MPFR_RNDN);
        mpfr_mul_2ui(h, h, 32, MPFR_RNDN);
        mpfr_sub(h, t, h, MPFR_RNDN);
        const uint64_t mm = (hi << 32) | mpfr_get_ui(h, MPFR_RNDN);
        mpfr_clear(h);
        // ~0 is minus one modulo 2^64: the value itself, then one unit above and one below.
        for (uint64_t d : {0ull, 1ull, ~0ull}) {
            const uint64_t mv = mm + d;
            // A significand whose top bit was lost in the wrap or the step down is not a
            // normalized argument, so it is skipped.
            if (!(mv >> 63)) continue;
            check_fast_reduction({false, mv, static_cast<int>(e - 1)});
        }
    }
    mpfr_clears(v, t, static_cast<mpfr_ptr>(nullptr));
    Gen g(7);
    // Runs past exponent 10, the last one below 2^11, so both sides of the switch of path are
    // covered.
    for (int ex = -2; ex <= 12; ex++)
        for (uint64_t m : {1ull << 63, ~0ull, g.bits() | (1ull << 63)}) check_fast_reduction({false, m, ex});
}

TEST(TrigKernel, AccurateReduction) {
    Gen g(3);
    std::vector<Arg> args = worst_reductions();
    args.resize(40);
    for (int i = 0; i < 200; i++) args.push_back(g.arg(-64, 16383, false));
    for (const Arg &a : args) {
        ExactReduction ex(a);
        // An Fx of n words has one integer word and n - 1 fraction words, so these give 384, 640
        // and 1152 fraction bits, all well within the reference's 2600.
        for (int n : {7, 11, 19}) {
            Fx y;
            const unsigned q = reduce_accurate(a.m, a.ex - 63, n, y);
            // Asserted before e is initialized, so the early return leaks nothing.
            ASSERT_EQ(q, ex.q) << describe(a);
            mpfr_t e;
            mpfr_init2(e, 2600);
            mpfr_set(e, ex.y, MPFR_RNDN);
            // Unlike the fast reduction, this one returns y with its sign, so the sign goes back
            // onto the reference.
            if (ex.yneg) mpfr_neg(e, e, MPFR_RNDN);
            EXPECT_LT(fx_error(y, e), 2.0) << describe(a) << " n=" << n;
            mpfr_clear(e);
        }
    }
}

// sin and cos of pi/2 |y| from the fast kernel, against MPFR, for a reduced
// argument given exactly.
void check_sincos_fast(const Reduced &r) {
    Wide s, c;
    uint64_t es, ec;
    sincos_fast(r, &s, &es, &c, &ec);
    mpfr_t y, e;
    mpfr_inits2(400, y, e, static_cast<mpfr_ptr>(nullptr));
    set_wide(y, Wide{r.y.hi, r.y.lo, -(r.k + 1)});
    mpfr_const_pi(e, MPFR_RNDN);
    mpfr_mul(y, y, e, MPFR_RNDN);
    mpfr_div_2ui(y, y, 1, MPFR_RNDN);
    mpfr_sin(e, y, MPFR_RNDN);
    // es and ec count half units in the last place here, hence the factor 0.5; the accurate
    // kernel's bounds are compared in whole units.
    EXPECT_LT(wide_error(s, e), 0.5 * static_cast<double>(es)) << r.y.hi << " k=" << r.k;
    mpfr_cos(e, y, MPFR_RNDN);
    EXPECT_LT(wide_error(c, e), 0.5 * static_cast<double>(ec)) << r.y.hi << " k=" << r.k;
    mpfr_clears(y, e, static_cast<mpfr_ptr>(nullptr));
}

TEST(TrigKernel, SinCosFastEveryTableIndex) {
    Gen g(4);
    // y = i/256 + t for every i, t at 0, random and just below 2^-8
    for (unsigned i = 1; i <= 128; i++)
        for (int j = 0; j < 40; j++) {
            // i in the top byte of a 128-bit fraction is i/256; i = 128 is 1/2, the largest |y| a
            // reduction leaves.
            U128 yf = {static_cast<uint64_t>(i) << 56, 0};
            if (j == 1) yf = sub(yf, U128{0, 1});
            if (j >= 2) yf = add(yf, U128{g.bits() >> (8 + (j % 50)), g.bits()});
            // Anything above 1/2 is outside the reduced range, so the last index is approached
            // only from below.
            if (i == 128 && j != 0) yf = sub(U128{1ull << 63, 0}, U128{g.bits() >> 10, g.bits()});
            const int z = clz128(yf);
            // k is the count of leading zeros: i = 1 has 7, and its normalized fraction 1/2 times
            // 2^-7 is 1/256 again. One unit less (j = 1) has 8 and so falls in the small branch.
            Reduced r{0, false, z, lshift(yf, z)};
            check_sincos_fast(r);
        }
    // the small branch: k = 8 .. 200
    for (int k = 8; k < 200; k++) {
        Reduced r{0, false, k, {g.bits() | (1ull << 63), g.bits()}};
        check_sincos_fast(r);
    }
}

TEST(TrigKernel, SinCosAccurateBound) {
    Gen g(5);
    for (int i = 0; i < 300; i++) {
        const int n = i % 3 == 0 ? 7 : i % 3 == 1 ? 11 : 19;
        Fx y = fx_zero(n);
        // The top word stays zero, so y starts in [0, 1); the shift by at least one then brings it
        // below 1/2.
        for (int w = 0; w < n - 1; w++) y.w[w] = g.bits();
        y = fx_shr(y, 1 + static_cast<int>(g.bits() % (i % 2 ? 80 : 4)));  // |y| < 1/2
        // With a nonzero scale, y stands for y 2^-scale, which lets a fixed-point number carry a
        // tiny argument without losing its leading bits.
        const int scale = i % 5 == 0 ? static_cast<int>(g.bits() % 3000) : 0;
        Fx s, c;
        uint64_t es, ec;
        sincos_accurate(y, 0, scale, &s, &es, &c, &ec);
        mpfr_t r, e;
        mpfr_inits2(64 * n + 200, r, e, static_cast<mpfr_ptr>(nullptr));
        set_fx(r, y);
        mpfr_div_2ui(r, r, scale, MPFR_RNDN);
        mpfr_const_pi(e, MPFR_RNDN);
        mpfr_mul(r, r, e, MPFR_RNDN);
        mpfr_div_2ui(r, r, 1, MPFR_RNDN);
        mpfr_sin(e, r, MPFR_RNDN);
        // Only the sine comes back multiplied by 2^scale; the cosine, near 1 for a tiny argument,
        // is compared as it is.
        mpfr_mul_2ui(e, e, scale, MPFR_RNDN);
        EXPECT_LT(fx_error(s, e), static_cast<double>(es));
        mpfr_cos(e, r, MPFR_RNDN);
        EXPECT_LT(fx_error(c, e), static_cast<double>(ec));
        mpfr_clears(r, e, static_cast<mpfr_ptr>(nullptr));
    }
}

TEST(TrigKernel, ReciprocalAndRoot) {
    Gen g(6);
    mpfr_t d, e;
    mpfr_inits2(400, d, e, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i < 30000; i++) {
        U128 D = {g.bits() | (1ull << 63), g.bits()};
        // The ends first: d = 1/2 exactly, the largest d below 1, and 1/2 + 2^-64.
        if (i < 3) D = i == 0 ? U128{1ull << 63, 0} : i == 1 ? U128{~0ull, ~0ull} : U128{(1ull << 63) | 1, 0};
        // next to the ends of the root's range (its estimate capped there)
        if (i % 7 == 3) D = {~(g.bits() >> (g.bits() % 64)), g.bits()};
        if (i % 7 == 4) D = {(1ull << 63) | (g.bits() >> (1 + g.bits() % 63)), g.bits()};
        // The patterns above can clear the top bit, and D must stay normalized, in [1/2, 1).
        D.hi |= 1ull << 63;
        const U128 R = recip(D);
        set_wide(d, Wide{D.hi, D.lo, -1});
        mpfr_ui_div(e, 1, d, MPFR_RNDN);
        // R 2^-126: as a Wide of exponent 1 (R may be below 2^127 just under 1/d = 2)
        mpfr_t r;
        mpfr_init2(r, 400);
        set_wide(r, Wide{R.hi, R.lo, 1});
        mpfr_div(r, r, e, MPFR_RNDN);
        mpfr_sub_ui(r, r, 1, MPFR_RNDN);
        EXPECT_LT(std::fabs(mpfr_get_d(r, MPFR_RNDN)), std::ldexp(1.0, -118)) << D.hi;
        mpfr_clear(r);
        // square root of a Wide with a random exponent parity
        const Wide w = {D.hi, D.lo, static_cast<int>(g.bits() % 21) - 10};
        uint64_t es;
        const Wide s = wsqrt(w, 0, es);
        // d is reused for the root's argument, so the reciprocal's check has to be finished by
        // here.
        set_wide(d, w);
        mpfr_sqrt(e, d, MPFR_RNDN);
        EXPECT_LT(wide_error(s, e), static_cast<double>(es)) << D.hi;
    }
    mpfr_clears(d, e, static_cast<mpfr_ptr>(nullptr));
}

TEST(TrigKernel, ReciprocalRootStartEveryInterval) {
    // rsqrt64 within 2^-58.8 relative on every 1/64 interval of [1/4, 1):
    // both ends, the midpoint and its neighbours, random points
    Gen g(11);
    mpfr_t f, e;
    mpfr_inits2(200, f, e, static_cast<mpfr_ptr>(nullptr));
    for (uint64_t j = 16; j < 64; j++)
        for (int k = 0; k < 60; k++) {
            const uint64_t base = j << 58;
            uint64_t top = base | (g.bits() >> 6);
            if (k == 0) top = base;
            if (k == 1) top = base + (1ull << 58) - 1;
            // k - 3 is -1, 0 or 1; the -1 wraps in the unsigned sum and gives the point just below
            // the midpoint.
            if (k == 2 || k == 3 || k == 4) top = base + (1ull << 57) + static_cast<uint64_t>(k - 3);
            const uint64_t r = rsqrt64(top);
            set_u64(f, top);
            mpfr_mul_2si(f, f, -64, MPFR_RNDN);
            mpfr_sqrt(f, f, MPFR_RNDN);  // sqrt(f)
            set_u64(e, r);
            // r has 62 fraction bits: 1/sqrt(f) reaches 2 at f = 1/4, which is 2^63 and still fits
            // the word.
            mpfr_mul_2si(e, e, -62, MPFR_RNDN);
            mpfr_mul(e, e, f, MPFR_RNDN);  // r sqrt(f) ~ 1
            mpfr_sub_ui(e, e, 1, MPFR_RNDN);
            EXPECT_LT(std::fabs(mpfr_get_d(e, MPFR_RNDN)), std::ldexp(1.0, -58) / std::pow(2.0, 0.8)) << top;
        }
    mpfr_clears(f, e, static_cast<mpfr_ptr>(nullptr));
}

TEST(TrigKernel, MultiwordReciprocalAndRoot) {
    Gen g(7);
    for (int i = 0; i < 300; i++) {
        const int n = 4 + i % 30;
        Fx b = fx_zero(n);
        for (int w = 0; w < n - 1; w++) b.w[w] = g.bits();
        // Word n - 2 is the highest fraction word, so its top bit is worth 1/2.
        b.w[n - 2] |= 1ull << 63;  // [1/2, 1)
        if (i % 2) b = fx_shl(b, 1);  // [1, 2)
        mpfr_t x, e;
        mpfr_inits2(64 * n + 200, x, e, static_cast<mpfr_ptr>(nullptr));
        set_fx(x, b);
        mpfr_ui_div(e, 1, x, MPFR_RNDN);
        EXPECT_LT(fx_error(fx_recip(b), e), 6.0) << n;
        // Odd i has b in [1, 2) and needs one more shift than even i; together with the next line
        // the root's argument covers [1/4, 1).
        Fx f = fx_shr(b, i % 2 ? 2 : 1);  // [1/4, 1/2) or [1/4, 1/2)
        if (i % 3 == 0) f = fx_shr(fx_shl(b, 0), i % 2 ? 1 : 0);  // [1/2, 1)
        set_fx(x, f);
        mpfr_rec_sqrt(e, x, MPFR_RNDN);
        EXPECT_LT(fx_error(fx_rsqrt(f), e), 8.0) << n;
        mpfr_clears(x, e, static_cast<mpfr_ptr>(nullptr));
    }
}

// Checks both forms of the fast arctangent on one z: atan_wide's error is in units relative to its
// result, atan_fixed's in the constant unit 2^-128.
void check_atan_fast(const Wide &z) {
    mpfr_t x, e;
    mpfr_inits2(400, x, e, static_cast<mpfr_ptr>(nullptr));
    set_wide(x, z);
    mpfr_atan(e, x, MPFR_RNDN);
    uint64_t ew, ef;
    const Wide w = atan_wide(z, 0, ew);
    EXPECT_LT(wide_error(w, e), static_cast<double>(ew)) << z.hi << " " << z.exp;
    const U128 a = atan_fixed(z, 0, ef);
    EXPECT_LT(wide_error(Wide{a.hi, a.lo, 127 - 128}, e) , static_cast<double>(ef)) << z.hi << " " << z.exp;
    mpfr_clears(x, e, static_cast<mpfr_ptr>(nullptr));
}

TEST(TrigKernel, AtanFastEveryTableIndex) {
    Gen g(8);
    for (unsigned i = 2; i <= 256; i++)
        for (int j = 0; j < 12; j++) {
            // z near i/256 (either side), in Q0.128
            U128 zf = {static_cast<uint64_t>(i) << 56, 0};
            // 1 does not fit in 128 fraction bits, so the last index starts at the largest value
            // below it and only moves down; 1 itself is tested after the loop.
            if (i == 256) zf = {~0ull, ~0ull};
            // d is below 2^-9, half the spacing of the points i/256, so i/256 remains the nearest
            // of them to z.
            const U128 d = {g.bits() >> (9 + j % 40), g.bits()};
            zf = (j & 1) || i == 256 ? sub(zf, d) : add(zf, d);
            const int z = clz128(zf);
            const U128 n = lshift(zf, z);
            // For z = 2/256 the leading zeros are 6 and the exponent is -7, as 2^-7 = 2/256.
            check_atan_fast(Wide{n.hi, n.lo, -1 - z});
        }
    check_atan_fast(Wide{1ull << 63, 0, 0});  // 1
    for (int ex = -12; ex > -300; ex--) check_atan_fast(Wide{g.bits() | (1ull << 63), g.bits(), ex});
}

TEST(TrigKernel, AtanAccurateBound) {
    Gen g(9);
    for (int i = 0; i < 200; i++) {
        const int n = 5 + i % 20;
        Fx z = fx_zero(n);
        for (int w = 0; w < n - 1; w++) z.w[w] = g.bits();
        int scale = 0;
        if (i % 3 == 0) {
            z = fx_shr(z, 1);  // < 1/2
            // As with the sine, z stands for z 2^-scale and the result comes back multiplied by
            // 2^scale, so the reference is scaled up before the comparison.
            scale = 1 + static_cast<int>(g.bits() % 500);
        } else if (i % 3 == 1) {
            z = fx_shr(z, static_cast<int>(g.bits() % 3));
        } else if (i % 9 == 2) {
            // Exactly 1, the upper end of the arguments tried here, which random fraction words
            // cannot produce.
            z = fx_int(n, 1);
        }
        uint64_t err;
        const Fx a = atan_accurate(z, 0, scale, err);
        mpfr_t x, e;
        mpfr_inits2(64 * n + 200, x, e, static_cast<mpfr_ptr>(nullptr));
        set_fx(x, z);
        mpfr_div_2ui(x, x, scale, MPFR_RNDN);
        mpfr_atan(e, x, MPFR_RNDN);
        mpfr_mul_2ui(e, e, scale, MPFR_RNDN);
        EXPECT_LT(fx_error(a, e), static_cast<double>(err)) << n << " " << scale;
        mpfr_clears(x, e, static_cast<mpfr_ptr>(nullptr));
    }
}

}  // namespace
