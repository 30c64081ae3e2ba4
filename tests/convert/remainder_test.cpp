// SPDX-License-Identifier: MIT
// Remainders.  Besides the listed cases, random normal operands are checked
// against an exact integer computation: with a = A * 2^ea and b = B * 2^eb
// (A, B the 64-bit significands), A * 2^(ea - eb) mod B is found by
// doubling modulo B, which also gives the low bit of the quotient for the
// round-to-nearest-even form.
#include <algorithm>
#include <cstdint>

#include "fpu_test.h"
#include "operands.h"

namespace {

using tt::ext;

constexpr uint16_t IE = 0x01, DE = 0x02;

Ext80 v(long double x) { return tt::from_ld(x); }  // exact for the literals used here

// The nearest Ext80 to 10^4000: significand and biased exponent worked out
// with exact integer arithmetic (10^4000 = 0xD1BA8323FE558C61... * 2^13224).
const Ext80 kTenTo4000 = ext(0x3FFF + 63 + 13224, 0xD1BA8323FE558C61ull);

struct Exact {
    bool negative;
    uint64_t magnitude;  // times 2^scale
    int scale;
};

int unbiased_scale(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) - 16383 - 63; }

// The remainder of two finite normal numbers, exactly.
Exact exact_remainder(const Ext80 &a, const Ext80 &b, bool nearest) {
    const uint64_t A = tt::sig_of(a), B = tt::sig_of(b);
    const bool neg = tt::se_of(a) & 0x8000;
    const int k = unbiased_scale(a) - unbiased_scale(b);
    if (k < 0) {
        // |a| < |b|; with k = -1 the quotient may round up to 1.
        if (nearest && k == -1 && A > B) return {!neg, B - (A - B), unbiased_scale(a)};
        return {neg, A, unbiased_scale(a)};
    }
    uint64_t r = A % B;
    bool odd = (A / B) & 1;
    for (int i = 0; i < k; ++i) {  // r = 2r mod B, the bit shifted out included
        const bool carry = r >> 63;
        r <<= 1;
        odd = carry || r >= B;
        if (odd) r -= B;
    }
    if (nearest && (r > B - r || (r == B - r && odd))) return {!neg, B - r, unbiased_scale(b)};
    return {neg, r, unbiased_scale(b)};
}

Ext80 to_ext(const Exact &e) {
    const uint16_t sign = e.negative ? 0x8000 : 0;
    if (e.magnitude == 0) return ext(sign, 0);
    uint64_t s = e.magnitude;
    const int scale = e.scale;
    int biased = scale + 16383 + 63;
    while (!(s >> 63) && biased > 1) {
        s <<= 1;
        --biased;
    }
    if (!(s >> 63)) biased = 0;  // denormal
    return ext(static_cast<uint16_t>(sign | biased), s);
}

using Remainder = FpuTest;

struct Case {
    Ext80 a, b, fmod, ieee;
};

TEST_F(Remainder, ListedCases) {
    const Case cases[] = {
        {v(7), v(3), v(1), v(1)},
        {v(-7), v(3), v(-1), v(-1)},
        {v(8), v(3), v(2), v(-1)},
        {v(7.5L), v(5), v(2.5L), v(-2.5L)},
        {v(7), v(-3), v(1), v(1)},
        {v(6), v(4), v(2), v(-2)},  // tie: quotient 1.5 goes to 2
        {v(10), v(4), v(2), v(2)},  // tie: quotient 2.5 goes to 2
        {v(-9), v(3), v(-0.0L), v(-0.0L)},
        {v(2), v(7), v(2), v(2)},
        {v(5), v(7), v(5), v(-2)},
        {v(3), tt::pos_inf(), v(3), v(3)},
        {v(-0.0L), v(3), v(-0.0L), v(-0.0L)},
    };
    for (const Case &c : cases) {
        Ext80 a = c.a, d1, d2;
        EXPECT_EQ(tenreal_fmod(&a, &c.b), &a);
        EXPECT_EQ(a, c.fmod) << c.a << " % " << c.b;
        a = c.a;
        EXPECT_EQ(tenreal_fmod_ieee(&a, &c.b), &a);
        EXPECT_EQ(a, c.ieee) << c.a << " % " << c.b;
        EXPECT_EQ(tenreal_efmod(&c.a, &c.b, &d1), &d1);
        EXPECT_EQ(tenreal_efmod_ieee(&c.a, &c.b, &d2), &d2);
        EXPECT_EQ(d1, c.fmod);
        EXPECT_EQ(d2, c.ieee);
        EXPECT_EQ(tt::fpu_flags(), 0);
    }
}

TEST_F(Remainder, ByTen) {
    const Case cases[] = {
        {v(23), {}, v(3), v(3)},
        {v(27), {}, v(7), v(-3)},
        {v(25), {}, v(5), v(5)},  // tie: quotient 2.5 goes to 2
        {v(35), {}, v(5), v(-5)}, // tie: quotient 3.5 goes to 4
        {v(-123.5L), {}, v(-3.5L), v(-3.5L)},
    };
    for (const Case &c : cases) {
        Ext80 a = c.a, d;
        EXPECT_EQ(tenreal_fmod10(&a), &a);
        EXPECT_EQ(a, c.fmod) << c.a;
        a = c.a;
        EXPECT_EQ(tenreal_fmod10_ieee(&a), &a);
        EXPECT_EQ(a, c.ieee) << c.a;
        EXPECT_EQ(tenreal_efmod10(&c.a, &d), &d);
        EXPECT_EQ(d, c.fmod);
        EXPECT_EQ(tenreal_efmod10_ieee(&c.a, &d), &d);
        EXPECT_EQ(d, c.ieee);
    }
}

TEST_F(Remainder, HugeDividendsComplete) {
    // 10^4000 is a multiple of 3 in its Ext80 form too: its significand is.
    Ext80 a = kTenTo4000;
    tenreal_fmod(&a, &tnr_const_3);
    EXPECT_EQ(a, v(0));
    for (const Ext80 &b : {tnr_const_7, v(0.1L), v(3.25L), tnr_const_min, v(-1e-300L)}) {
        Ext80 t, n;
        tenreal_efmod(&kTenTo4000, &b, &t);
        tenreal_efmod_ieee(&kTenTo4000, &b, &n);
        EXPECT_EQ(t, to_ext(exact_remainder(kTenTo4000, b, false))) << b;
        EXPECT_EQ(n, to_ext(exact_remainder(kTenTo4000, b, true))) << b;
    }
    // The largest exponent difference there is.
    Ext80 t;
    tenreal_efmod(&tnr_const_max, &tnr_const_min, &t);
    EXPECT_EQ(t, to_ext(exact_remainder(tnr_const_max, tnr_const_min, false)));
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Remainder, RandomNormalOperandsAreExact) {
    tc::Operands ops(0xF00D);
    for (int i = 0; i < 3000; ++i) {
        const Ext80 b = ops.normal(1, 0x7FFE);
        const int spread = (i % 4 == 0) ? 0x7FFE : 200;
        const int lo = std::max(1, (tt::se_of(b) & 0x7FFF) - 3);
        const int hi = std::min(0x7FFE, lo + spread);
        const Ext80 a = ops.normal(static_cast<uint16_t>(lo), static_cast<uint16_t>(hi));
        Ext80 t, n;
        tenreal_efmod(&a, &b, &t);
        tenreal_efmod_ieee(&a, &b, &n);
        ASSERT_EQ(t, to_ext(exact_remainder(a, b, false))) << a << " % " << b;
        ASSERT_EQ(n, to_ext(exact_remainder(a, b, true))) << a << " % " << b;
        ASSERT_EQ(tt::fpu_flags(), 0) << a << " % " << b;
    }
}

TEST_F(Remainder, InvalidCasesGiveTheIndefinite) {
    struct Bad {
        Ext80 a, b, expected;
        uint16_t flags;
    } cases[] = {
        {v(5), v(0), tt::indefinite(), IE},
        {v(5), v(-0.0L), tt::indefinite(), IE},
        {tt::pos_inf(), v(3), tt::indefinite(), IE},
        {tt::neg_inf(), tt::pos_inf(), tt::indefinite(), IE},
        {ext(0x3FFF, 0x4000000000000000ull), v(3), tt::indefinite(), IE},  // unnormal
        {tt::snan(42), v(3), tt::qnan(42), IE},
        {v(3), tt::snan(42, true), tt::qnan(42, true), IE},
        {tt::qnan(7), v(3), tt::qnan(7), 0},
        {ext(0x0000, 5), v(3), ext(0x0000, 5), DE},  // denormal dividend
    };
    for (const Bad &c : cases) {
        for (int form = 0; form < 2; ++form) {
            Ext80 dst;
            if (form == 0) tenreal_efmod(&c.a, &c.b, &dst);
            else tenreal_efmod_ieee(&c.a, &c.b, &dst);
            EXPECT_EQ(dst, c.expected) << c.a << " % " << c.b;
            EXPECT_EQ(tt::fpu_flags(), c.flags) << c.a << " % " << c.b;
            tt::fpu_clear();
        }
    }
}

TEST_F(Remainder, DestinationMayBeTheDivisor) {
    Ext80 a = v(17), b = v(5);
    tenreal_efmod(&a, &b, &b);
    EXPECT_EQ(b, v(2));
}

TEST_F(Remainder, UnmaskedInvalidTrapsWithoutStoring) {
    Ext80 a = v(5), dst = tt::ext(0x1234, 1);
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(0x0320);
            tenreal_efmod(&a, &tnr_const_0, &dst);
        },
        &trap));
    EXPECT_EQ(trap.flags, IE);
    EXPECT_EQ(dst, tt::ext(0x1234, 1));
}

}  // namespace
