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

// Under reduced precision the mantissa and the base still enter exactly, so
// the result is the exact mantissa times the power the unit delivers for
// the exact base, rounded once to the caller's precision and direction.
TEST_F(Compose, OneRoundingUnderEveryPrecisionAndRoundingControl) {
    const uint64_t mantissas[] = {0x8000000000000001ull, 0xFFFFFFFFFFFFFFFFull, 0x80000001ull,
                                  0xC0000000000003FFull, 0x7FFFFFFFFFFFFFFFull};
    const uint32_t bases[] = {3, 10, 2, 3252037897u, 0xFFFFFFFFu};
    const struct {
        uint16_t cw;
        mpfr_prec_t prec;
        mpfr_rnd_t rnd;
    } controls[] = {{0x007F, 24, MPFR_RNDN}, {0x0A7F, 53, MPFR_RNDU}, {0x067F, 53, MPFR_RNDD},
                    {0x0C7F, 24, MPFR_RNDZ}, {0x037F, 64, MPFR_RNDN}, {0x0B7F, 64, MPFR_RNDU}};
    for (const auto &c : controls) {
        for (uint64_t m : mantissas) {
            for (uint32_t base : bases) {
                for (int32_t e : {1, -1, 2}) {
                    // The power as the unit gives it for the exact base.
                    Ext80 b = ext(uint16_t(0x3FFF + 31 - __builtin_clz(base)), uint64_t(base) << (32 + __builtin_clz(base)));
                    Ext80 x = v(e), p, d = garbage();
                    tt::fpu_load_control(c.cw);
                    if (base == 2)
                        tenreal_pow2(&x, &p);
                    else if (base == 10)
                        tenreal_pow10(&x, &p);
                    else
                        tenreal_pow(&b, &x, &p);
                    tenreal_fval(0, m, base, e, &d);
                    tt::fpu_load_control(0x037F);
                    mpz_t z;
                    mpz_init(z);
                    tr::set_u64(z, m);
                    mpfr_t prod;
                    mpfr_init2(prod, c.prec);
                    mpfr_mul_z(prod, tr::from_ext(p), z, c.rnd);
                    const Ext80 expected = tt::from_ld(mpfr_get_ld(prod, MPFR_RNDN));
                    mpfr_clear(prod);
                    mpz_clear(z);
                    EXPECT_EQ(d, expected) << std::hex << c.cw << " " << m << " " << std::dec << base << "^" << e;
                }
            }
        }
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
