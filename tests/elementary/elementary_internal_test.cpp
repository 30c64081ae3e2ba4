// SPDX-License-Identifier: MIT
// Internal routines of the elementary functions: the huge-argument
// reduction shared with the toolkit, and the power's core, which the
// exported power wraps with its sign and zero cases.
#include <cmath>

#include "elementary/power.h"
#include "elementary/x87_seq.h"
#include "fpu_test.h"

namespace {

// Twice the nearest 64-bit pi is M * 2^-61 with this integer M.
constexpr uint64_t kTwoPiSig = 0xC90FDAA22168C235ull;

// 2^e mod (M * 2^-61), by doubling modulo M in integers: exact.
long double two_power_mod_two_pi(int e) {
    uint64_t r = 1;
    for (int i = 0; i < e + 61; ++i) r = r >= kTwoPiSig - r ? r - (kTwoPiSig - r) : r + r;
    return std::ldexp(static_cast<long double>(r), -61);
}

using ElementaryHugeReduction = FpuTest;

TEST_F(ElementaryHugeReduction, RemainderIsExactAndKeepsTheSign) {
    for (int e : {63, 64, 100, 1000, 16383}) {
        const long double expect = two_power_mod_two_pi(e);
        for (int sign : {1, -1}) {
            const long double x = sign * std::ldexp(1.0L, e);
            long double r;
            asm volatile("fldt %1" : "=t"(r) : "m"(x));  // through a register
            r = tnr::reduce_huge_argument(r);
            Ext80 got;
            asm volatile("fstpt %0" : "=m"(got) : "t"(r) : "st");
            EXPECT_EQ(got, tt::from_ld(sign * expect)) << e;
        }
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
}

using ElementaryPowerCore = FpuTest;

TEST_F(ElementaryPowerCore, NegativeBaseWithIntegralExponentIsTheCoreOfItsMagnitude) {
    struct {
        long double x, y;
        bool odd;
    } cases[] = {{-2, 3, true}, {-2, 2, false}, {-2, -3, true}, {-3.5L, 7, true},
                 {-0.75L, -10, false}, {-1.5L, 0x1p40L + 1, true}};
    for (const auto &c : cases) {
        const Ext80 x = tt::from_ld(c.x), y = tt::from_ld(c.y), m = tt::from_ld(-c.x);
        Ext80 p, core;
        tenreal_pow(&x, &y, &p);
        tnr::pow_core(&m, &y, &core);
        const Ext80 expect = c.odd ? tt::ext(tt::se_of(core) | 0x8000, tt::sig_of(core)) : core;
        EXPECT_EQ(p, expect) << static_cast<double>(c.x) << "^" << static_cast<double>(c.y);
    }
}

TEST_F(ElementaryPowerCore, DestinationMayBeAnArgument) {
    const Ext80 x0 = tt::from_ld(-2), y0 = tt::from_ld(5);
    Ext80 expect;
    tenreal_pow(&x0, &y0, &expect);
    Ext80 x = x0, y = y0;
    tenreal_pow(&x, &y, &x);
    EXPECT_EQ(x, expect);
    x = x0;
    tenreal_pow(&x, &y, &y);
    EXPECT_EQ(y, expect);
}

}  // namespace
