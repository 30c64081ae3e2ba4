// SPDX-License-Identifier: MIT
// Composition of a value from a sign flag, a 64-bit mantissa, a base and an
// exponent.
#include <cstdint>

#include "reference.h"

namespace {

using tt::ext;

constexpr uint16_t IE = 0x01, ZE = 0x04, OE = 0x08;

Ext80 v(long double x) { return tt::from_ld(x); }
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

Ext80 fval(int32_t neg, uint64_t m, uint32_t base, int32_t e) {
    Ext80 d = garbage();
    EXPECT_EQ(tenreal_fval(neg, m, base, e, &d), &d);
    return d;
}

using Compose = FpuTest;

TEST_F(Compose, ExactCompositions) {
    EXPECT_EQ(fval(1, 0, 10, 5), tt::neg_zero());
    EXPECT_EQ(fval(0, 0, 10, 5), tt::pos_zero());
    // Base 1: the mantissa itself, every bit of it.
    EXPECT_EQ(fval(0, ~0ull, 1, 1000), ext(0x403E, ~0ull));
    EXPECT_EQ(fval(1, ~0ull, 1, -7), ext(0xC03E, ~0ull));
    // Powers of two are exact, down into the denormals.
    EXPECT_EQ(fval(0, 3, 2, -1000), ext(0x3FFF - 1000 + 1, 0xC000000000000000ull));
    EXPECT_EQ(fval(0, 1, 2, -16445), ext(0x0000, 1));
}

TEST_F(Compose, TheResultIsTheProductOfTheMantissaAndTheRoundedPower) {
    // Powers of 10 and of other bases come from the logarithmic powers and
    // need not be exact; the result is one rounding of the exact mantissa
    // times the power as delivered, and close to the exact value.
    const struct {
        int32_t neg;
        uint64_t m;
        uint32_t base;
        int32_t e;
        long double exact;
    } cases[] = {{0, 12345, 10, -2, 123.45L}, {0, 7, 10, 3, 7000}, {0, 5, 3, 4, 405},
                 {1, 1, 7, 2, -49}, {0, 0xFFFFFFFFFFFull, 10, 20, 0xFFFFFFFFFFFp0L * 1e20L}};
    for (const auto &c : cases) {
        Ext80 b = v(c.base), e = v(c.e), p;
        if (c.base == 10)
            tenreal_pow10(&e, &p);
        else
            tenreal_pow(&b, &e, &p);
        tr::Big ref = tr::from_ext(p);
        mpfr_mul(ref, ref, tr::Big(static_cast<long double>(c.m)), MPFR_RNDN);  // m is exact in 64 bits
        if (c.neg) mpfr_neg(ref, ref, MPFR_RNDN);
        const Ext80 d = fval(c.neg, c.m, c.base, c.e);
        EXPECT_EQ(d, tr::nearest(ref)) << c.exact;
        EXPECT_LE(tr::ulp_error(d, tr::Big(c.exact)), 16) << c.exact;
    }
}

TEST_F(Compose, RangeAndDomain) {
    tt::fpu_clear();
    EXPECT_EQ(fval(0, 1, 10, 5000), tt::pos_inf());
    EXPECT_TRUE(tt::fpu_flags() & OE);
    tt::fpu_clear();
    EXPECT_EQ(fval(0, 3, 0, 4), tt::pos_zero());
    EXPECT_EQ(tt::fpu_flags() & (IE | ZE), 0);
    for (int32_t e : {0, -3}) {
        tt::fpu_clear();
        const Ext80 d = fval(0, 3, 0, e);
        EXPECT_EQ(tt::se_of(d) & 0x7FFF, 0x7FFF) << e;
        EXPECT_NE(tt::sig_of(d) << 1, 0u) << e << " a NaN";
        EXPECT_TRUE(tt::fpu_flags() & IE) << e;
    }
}

}  // namespace
