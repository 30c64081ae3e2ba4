// SPDX-License-Identifier: MIT
// tenreal_cr_pow against MPFR under all 12 precision and rounding pairs
// (cr_driver.h): the special values of C99 Annex F (MPFR's mpfr_pow follows
// them; the NaN rules are the unit's), every kind of exact result (integer
// powers, powers of two, 2^k-th roots, signs), the range's edges, results
// next to 1, searched hard cases, and random arguments (TENREAL_CR_RANDOM
// per pair; a CI-sized count by default).
#include <string>
#include <vector>

#include "cr_driver.h"
#include "mpfr_ext.h"
#include "pair_cases.h"
#include "tenreal_cr.h"

namespace {

bool is_denormal(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) != 0; }
bool is_zero(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) == 0; }
bool is_nan_or_odd(const Ext80 &x) {
    const unsigned e = tt::se_of(x) & 0x7FFF;
    const uint64_t s = tt::sig_of(x);
    return (e != 0 && !(s & 0x8000000000000000ull)) || (e == 0x7FFF && (s << 1) != 0);
}
bool signals(const Ext80 &x) {
    const unsigned e = tt::se_of(x) & 0x7FFF;
    const uint64_t s = tt::sig_of(x);
    return (e != 0 && !(s & 0x8000000000000000ull)) || (e == 0x7FFF && (s << 1) != 0 && !(s & 0x4000000000000000ull));
}

// An infinity or a finite Ext80 as MPFR (exactly).
void mpfr_any(mpfr_ptr v, const Ext80 &x) {
    if ((tt::se_of(x) & 0x7FFF) == 0x7FFF) {
        mpfr_set_inf(v, (tt::se_of(x) & 0x8000) ? -1 : 1);
        return;
    }
    crt::mpfr_of(v, x);  // signed zeros too
}

void truth(const Ext80 &x, const Ext80 &y, crt::Truth &t) {
    const bool any_denormal = is_denormal(x) || is_denormal(y);
    if (!signals(x) && !signals(y) && (is_zero(y) || tt::same_bits(x, tt::one()))) {
        t.set_special(tt::one(), 0);
        t.denormal_operand = any_denormal;
        return;
    }
    if (is_nan_or_odd(x) || is_nan_or_odd(y)) {
        crt::nan_truth2(x, y, t);
        return;
    }
    tt::Mp a(64), b(64), r(96);
    mpfr_any(a, x);
    mpfr_any(b, y);
    mpfr_clear_flags();
    const int ternary = mpfr_pow(r, a, b, MPFR_RNDZ);
    if (mpfr_nan_p(r)) {  // domain error: IE alone
        t.set_special(tt::indefinite(), TENREAL_SW_IE);
        return;
    }
    t.denormal_operand = any_denormal;
    const bool rneg = mpfr_signbit(r) != 0;
    if (mpfr_divby0_p()) {
        t.set_special(rneg ? tt::neg_inf() : tt::pos_inf(), TENREAL_SW_ZE);
        return;
    }
    if (mpfr_overflow_p() || mpfr_underflow_p()) {
        // beyond even MPFR's range: any z as far out with the same exactness
        // stands for it; exact only for |x| = 2^g with g y an integer
        tt::Mp g(64), gy(200);
        mpfr_abs(g, a, MPFR_RNDN);
        const bool two_power = mpfr_cmp_ui_2exp(g, 1, mpfr_get_exp(g) - 1) == 0;
        mpfr_set_si(g, mpfr_get_exp(g) - 1, MPFR_RNDN);
        mpfr_mul(gy, g, b, MPFR_RNDN);
        const bool exact = two_power && mpfr_integer_p(gy);
        const long e = mpfr_overflow_p() ? (1L << 24) : -(1L << 24);
        mpfr_set_ui_2exp(t.z, 1, e, MPFR_RNDN);
        if (!exact) {  // 2^e (1 + 2^-100): no precision holds it
            tt::Mp u(8);
            mpfr_set_ui_2exp(u, 1, e - 100, MPFR_RNDN);
            mpfr_add(t.z, t.z, u, MPFR_RNDN);
        }
        if (rneg) mpfr_neg(t.z, t.z, MPFR_RNDN);
        return;
    }
    if (mpfr_inf_p(r) || mpfr_zero_p(r)) {  // exact special results of infinite or zero operands
        t.set_special(mpfr_inf_p(r) ? (rneg ? tt::neg_inf() : tt::pos_inf()) : (rneg ? tt::neg_zero() : tt::pos_zero()), 0);
        return;
    }
    crt::exact_from_toward_zero(t.z, r, ternary);
}

void check(crt::Checker &c, const Ext80 &x, const Ext80 &y, bool all_masks) {
    crt::Truth t;
    truth(x, y, t);
    if (all_masks) c.binary(tenreal_cr_pow, x, y, t);
    else c.check("x=" + tt::hex(x) + " y=" + tt::hex(y), t, [&](Ext80 *dst) { tenreal_cr_pow(&x, &y, dst); }, true);
}

Ext80 value(long double v) { return tt::from_ld(v); }
Ext80 negated(const Ext80 &x) { return tt::ext(uint16_t(tt::se_of(x) ^ 0x8000), tt::sig_of(x)); }
Ext80 scaled(uint64_t v, int e) {  // v 2^e, normal
    const int lz = __builtin_clzll(v);
    return tt::ext(uint16_t(e + 63 - lz + 16383), v << lz);
}

class CrPow : public FpuTest {
protected:
    void SetUp() override {
        FpuTest::SetUp();
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_set_emin(mpfr_get_emin_min());
    }
};

TEST_F(CrPow, SpecialValues) {
    const std::vector<Ext80> xs = {
        tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(), tt::one(), value(-1.0L), value(0.5L),
        value(-0.5L), value(2.0L), value(-2.0L), value(3.0L), value(-3.0L), value(2.5L), value(-2.5L),
        value(0x1p70L), value(-0x1p70L), value(0x1.8p63L), tt::ext(0x0000, 1), tt::ext(0x8000, 0x4000000000000000ull),
        tt::qnan(0x1234), tt::qnan(3, true), tt::snan(0x99), tt::default_nan(), tt::indefinite(),
        tt::ext(0x3FFF, 0x4000000000000000ull), tt::ext(0x7FFF, 0), value(0x1p-16382L), value(-0x1.fffffffffffffffep16383L),
    };
    crt::Checker c("pow special", reinterpret_cast<const void *>(tenreal_cr_pow));
    for (const Ext80 &x : xs)
        for (const Ext80 &y : xs) check(c, x, y, true);
}

TEST_F(CrPow, ExactResults) {
    crt::Checker c("pow exact", reinterpret_cast<const void *>(tenreal_cr_pow));
    std::mt19937_64 rng(21);
    // odd integers to integer powers: exact up to 65 bits (the last ones
    // 64-bit midpoints or beyond), inexact just past
    for (uint64_t a : {3ull, 5ull, 7ull, 9ull, 11ull, 15ull, 255ull, 1023ull, 65535ull, 4294967295ull, 0xFFFFFFFFFFFFFFFFull})
        for (int n = 1; n <= 45; ++n) {
            const Ext80 x = scaled(a, static_cast<int>(rng() % 60) - 30);
            check(c, x, value(n), n % 7 == 1);
            check(c, negated(x), value(n), false);
        }
    // powers of two to any power that makes the exponent an integer, into
    // the denormals and beyond the range
    for (int g : {1, -1, 2, 3, -5, 12, 64, -100, 1000, -16382, 16383, -16445})
        for (const Ext80 &y : {value(1.0L), value(-1.0L), value(2.0L), value(0.5L), value(-0.25L), value(3.0L), value(16.5L),
                               value(-16445.0L), value(0x1p-10L), value(1e10L), value(-7.0L), value(0.125L)}) {
            const Ext80 x = g >= -16382 ? tt::ext(uint16_t(g + 16383), 0x8000000000000000ull) : tt::ext(0, 1);
            check(c, x, y, true);
            check(c, negated(x), y, false);
        }
    // 2^k-th roots: (c^(2^k) 2^(2^k j))^(b / 2^k)
    for (int k = 1; k <= 6; ++k)
        for (uint64_t cc : {3ull, 5ull, 7ull, 13ull, 255ull}) {
            uint64_t a = cc;
            bool fits = true;
            for (int i = 0; i < k && fits; ++i) {
                if (a > 0xFFFFFFFFull) fits = false;
                else a *= a;
            }
            if (!fits) continue;
            for (uint64_t b : {1ull, 3ull, 5ull, 11ull, 40ull + 1}) {
                const Ext80 x = scaled(a, (1 << k) * (static_cast<int>(rng() % 20) - 10));
                const Ext80 y = tt::from_ld(static_cast<long double>(b) / static_cast<long double>(1 << k));
                check(c, x, y, b == 3);
                check(c, x, negated(y), false);
            }
        }
    // x = -1 and +-1 to huge integers
    for (const Ext80 &y : {value(0x1p63L), value(-0x1p63L), value(0x1.fffffffffffffffep63L), value(-3.0L), value(0x1p16383L)}) {
        check(c, value(-1.0L), y, true);
        check(c, value(1.0L), y, false);
    }
}

TEST_F(CrPow, RangeEdges) {
    crt::Checker c("pow range", reinterpret_cast<const void *>(tenreal_cr_pow));
    std::mt19937_64 rng(22);
    // y log2 x near 16384 (overflow), -16382 (tininess), -16445 and below,
    // and 2^15 (where the fast path delivers over/underflow directly)
    for (long double t : {16383.0L, 16383.99L, 16384.0L, 16384.01L, -16381.99L, -16382.0L, -16382.01L, -16444.0L,
                          -16445.0L, -16446.0L, -16447.5L, 32767.9L, 32768.1L, -32768.1L, 1e6L, -1e6L})
        for (int i = 0; i < 8; ++i) {
            const Ext80 x = crt::random_normal(rng, -3, 3, 0);
            tt::Mp lx(64), yv(64), xv(64);
            crt::mpfr_of(xv, x);
            mpfr_log2(lx, xv, MPFR_RNDN);
            mpfr_set_ld(yv, t, MPFR_RNDN);
            mpfr_div(yv, yv, lx, MPFR_RNDN);
            const Ext80 y = tt::ext_of(yv);
            check(c, x, y, i == 0);
            // nudge y by a unit either way
            check(c, x, tt::ext(tt::se_of(y), tt::sig_of(y) + 1), false);
            check(c, x, tt::ext(tt::se_of(y), tt::sig_of(y) - 1), false);
        }
}

TEST_F(CrPow, NextToOne) {
    // results within 2^-60 of 1 and much closer: x near 1 or y tiny
    crt::Checker c("pow near 1", reinterpret_cast<const void *>(tenreal_cr_pow));
    std::mt19937_64 rng(23);
    for (int i = 0; i < 400; ++i) {
        const Ext80 x = i % 2 ? crt::random_normal(rng, -5, 5, 0)
                              : tt::ext(0x3FFF, 0x8000000000000000ull | (rng() >> (1 + rng() % 63)));
        const Ext80 y = crt::random_normal(rng, -140, -40);
        check(c, x, y, i % 16 == 0);
    }
}

TEST_F(CrPow, SearchedHardCases) {
    crt::Checker c("pow searched", reinterpret_cast<const void *>(tenreal_cr_pow));
    const auto pairs = crt::read_pairs("pow_hard.txt");
    EXPECT_GT(pairs.size(), 100u);
    for (size_t k = 0; k < pairs.size(); ++k) check(c, pairs[k].first, pairs[k].second, k % 8 == 0);
}

TEST_F(CrPow, PublishedHardCases) {
    // CORE-MATH's powl.wc: worst cases for y = 2^-5 and 1.5 2^-4, special
    // and extremal pairs (tests/tenreal_cr/data/README.md)
    crt::Checker c("pow powl.wc", reinterpret_cast<const void *>(tenreal_cr_pow));
    const auto pairs = crt::read_pairs("powl.wc");
    EXPECT_GT(pairs.size(), 250u);
    for (size_t k = 0; k < pairs.size(); ++k) check(c, pairs[k].first, pairs[k].second, k % 4 == 0);
}

TEST_F(CrPow, Random) {
    const long n = crt::random_count(3000);
    std::mt19937_64 rng(20250108);
    crt::Checker c("pow random", reinterpret_cast<const void *>(tenreal_cr_pow));
    for (long k = 0; k < n; ++k) {
        Ext80 x, y;
        switch (k % 4) {
        case 0:  // any x, y keeping y log2 x within the range
            x = crt::random_normal(rng, -16382, 16383, 0);
            y = crt::random_normal(rng, -20, 3);
            break;
        case 1:  // moderate x and y
            x = crt::random_normal(rng, -10, 10, 0);
            y = crt::random_normal(rng, -10, 12);
            break;
        case 2:  // negative x to integer powers
            x = crt::random_normal(rng, -8, 8, 1);
            y = value(static_cast<long double>(static_cast<int64_t>(rng() % 4001) - 2000));
            break;
        default:  // denormal x, or y past the range
            x = k % 8 == 3 ? tt::ext(0, rng() >> (rng() % 63)) : crt::random_normal(rng, -100, 100, 0);
            y = crt::random_normal(rng, -16, 16);
            break;
        }
        check(c, x, y, k % 16 == 0);
    }
}

}  // namespace
