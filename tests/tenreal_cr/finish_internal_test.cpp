// SPDX-License-Identifier: MIT
// The finishing step and the delivery helpers of the core against the MPFR
// model of the unit: exact 128-bit values in every range the step has a
// construction for (the FADD range, its scaled band at the bottom of the
// normal range, the FMUL/FDIV ranges below the normals and above the
// largest value, and beyond), in every class (64-bit points, 65-bit
// midpoints, cells, the top cells of a binade, the tininess boundary), under
// all 12 pairs, masked and unmasked; the refusal when the error bound leaves
// the rounding open; and the special results.
#include <random>

#include "core/finish.h"
#include "core/operand.h"
#include "core/wide.h"
#include "cr_driver.h"

namespace {

// Truth of (-1)^neg m 2^(exp - 127).  Out of reach of one instruction
// (|z| < 2^-32763 or |z| >= 2^32765) finish() delivers the unit's response
// to an inexact value of that size (finish.h): the truth is then a value a
// little above z.
void truth_of(bool neg, const tcr::Wide &v, crt::Truth &t) {
    mpfr_set_prec(t.z, 130);
    mpz_t m;
    mpz_init(m);
    const uint64_t words[2] = {v.m.lo, v.m.hi};
    mpz_import(m, 2, -1, sizeof(uint64_t), 0, 0, words);
    EXPECT_EQ(mpfr_set_z_2exp(t.z, m, long(v.exp) - 127, MPFR_RNDN), 0);
    if (v.exp < -32763 || v.exp > 32764) mpfr_nextabove(t.z);
    if (neg) mpfr_neg(t.z, t.z, MPFR_RNDN);
    mpz_clear(m);
}

std::string text(bool neg, const tcr::Wide &v) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%c%016llX%016llX*2^(%d-127)", neg ? '-' : '+', (unsigned long long)v.m.hi,
                  (unsigned long long)v.m.lo, v.exp);
    return buf;
}

const void *module() { return reinterpret_cast<const void *>(&tcr::deliver_bits); }

// Significands of every class: random, the 64-bit points, the 65-bit
// midpoints, cells next to both, and the top of the binade.
tcr::U128 significand(std::mt19937_64 &rng, unsigned kind) {
    const uint64_t hi = rng() | (1ull << 63);
    const uint64_t top = ~0ull;
    switch (kind % 10) {
    case 0: return {hi, rng()};
    case 1: return {hi, 0};                                  // 64-bit point
    case 2: return {hi, 1ull << 63};                         // 65-bit midpoint
    case 3: return {hi, 1 + (rng() & 0xFF)};                 // just above a point
    case 4: return {hi, (1ull << 63) - 1 - (rng() & 0xFF)};  // just below a midpoint
    case 5: return {hi, (1ull << 63) + 1 + (rng() & 0xFF)};  // just above a midpoint
    case 6: return {top, rng()};                             // the top cells
    case 7: return {top, (1ull << 63) * (rng() & 1)};        // the top points
    case 8: return {1ull << 63, rng() & 0xFF};               // the bottom of the binade
    default: return {hi | 0x7FFFFFFFFFull, rng()};
    }
}

using CoreFinish = FpuTest;

TEST_F(CoreFinish, ExactValuesInEveryRangeAndClass) {
    crt::Checker c("finish", module());
    std::mt19937_64 rng(11);
    // exponent ranges: FADD, the band, below the normals, above the largest
    // value, beyond the reach of one instruction
    const int ranges[][2] = {{-16317, 16383}, {-10, 10}, {16380, 16383}, {-16320, -16315}, {-16382, -16318},
                             {-16384, -16383}, {-16447, -16385}, {-16520, -16448}, {-32763, -32700},
                             {16384, 16390}, {32700, 32764}, {-40000, -32764}, {32765, 40000}};
    const long n = crt::random_count(60) + 20;
    for (long i = 0; i < n; ++i) {
        for (const auto &r : ranges) {
            const bool neg = (rng() & 1) != 0;
            const tcr::Wide v{significand(rng, unsigned(rng())), r[0] + int(rng() % uint64_t(r[1] - r[0] + 1))};
            crt::Truth t;
            truth_of(neg, v, t);
            c.check(text(neg, v), t, [&](Ext80 *dst) { EXPECT_TRUE(tcr::finish(neg, v, 0, dst)); });
        }
    }
}

TEST_F(CoreFinish, EveryClassAtTheEdgesOfTheConstructions) {
    crt::Checker c("finish", module());
    std::mt19937_64 rng(12);
    const int edges[] = {-32764, -32763, -32762, -16448, -16447, -16446, -16445, -16384, -16383, -16382,
                         -16381, -16318, -16317, -16316, 16383, 16384, 16385, 32764, 32765};
    for (int e : edges)
        for (unsigned kind = 0; kind < 10; ++kind)
            for (int neg = 0; neg < 2; ++neg) {
                const tcr::Wide v{significand(rng, kind), e};
                crt::Truth t;
                truth_of(neg != 0, v, t);
                c.check(text(neg != 0, v), t, [&](Ext80 *dst) { EXPECT_TRUE(tcr::finish(neg != 0, v, 0, dst)); });
            }
}

TEST_F(CoreFinish, DecidesExactlyWhenTheBoundStaysInOneCell) {
    crt::Checker c("finish", module());
    std::mt19937_64 rng(13);
    const Ext80 sentinel = tt::ext(0x1234, 0x1111);
    const long n = crt::random_count(60) * 4;
    for (long i = 0; i < n; ++i) {
        const uint64_t f = (rng() >> 1) & ((1ull << 63) - 1);
        const uint64_t err = 1 + (rng() >> (1 + rng() % 63));
        const tcr::Wide v{{rng() | (1ull << 63), (rng() & (1ull << 63)) | f}, int(rng() % 200) - 100};
        const bool decides = err < (1ull << 62) && f > err && f + err < (1ull << 63);
        if (decides) {
            // every value within err rounds like the cell's midpoint
            tcr::Wide mid = v;
            mid.m.lo = (v.m.lo & (1ull << 63)) | (1ull << 62);
            crt::Truth t;
            truth_of(false, mid, t);
            c.check(text(false, v), t, [&](Ext80 *dst) { EXPECT_TRUE(tcr::finish(false, v, err, dst)); }, true);
        } else {
            tt::fpu_init();
            Ext80 dst = sentinel;
            EXPECT_FALSE(tcr::finish(false, v, err, &dst)) << text(false, v) << " err " << err;
            EXPECT_EQ(dst, sentinel);
            EXPECT_EQ(tt::fpu_flags(), 0);
        }
    }
}

TEST_F(CoreFinish, SpecialResultsRaiseWhatTheirInstructionRaises) {
    crt::Checker c("special results", module());
    struct Case {
        const char *what;
        Ext80 value;
        uint16_t flags;
        Ext80 *(*deliver)(Ext80 *);
    };
    const Case cases[] = {
        {"+1/0", tt::pos_inf(), TENREAL_SW_ZE, [](Ext80 *d) { return tcr::deliver_zero_divide(false, d); }},
        {"-1/0", tt::neg_inf(), TENREAL_SW_ZE, [](Ext80 *d) { return tcr::deliver_zero_divide(true, d); }},
        {"0/0", tt::indefinite(), TENREAL_SW_IE, [](Ext80 *d) { return tcr::deliver_invalid(d); }},
        {"bits", tt::one(), 0, [](Ext80 *d) { return tcr::deliver_bits(d, 0x3FFF, 1ull << 63); }},
    };
    for (const Case &k : cases) {
        crt::Truth t;
        t.set_special(k.value, k.flags);
        c.check(k.what, t, [&](Ext80 *dst) { k.deliver(dst); });
    }
    // overflow and underflow beyond every precision: as an inexact value
    // of that size would
    for (int neg = 0; neg < 2; ++neg) {
        crt::Truth big, small;
        mpfr_set_ui_2exp(big.z, 3, 20000, MPFR_RNDN);
        mpfr_nextabove(big.z);
        mpfr_set_ui_2exp(small.z, 3, -20000, MPFR_RNDN);
        mpfr_nextabove(small.z);
        if (neg) {
            mpfr_neg(big.z, big.z, MPFR_RNDN);
            mpfr_neg(small.z, small.z, MPFR_RNDN);
        }
        c.check("overflow", big, [&](Ext80 *dst) { tcr::deliver_overflow(neg != 0, dst); });
        c.check("underflow", small, [&](Ext80 *dst) { tcr::deliver_underflow(neg != 0, dst); });
    }
    // NaN and unsupported operands
    const Ext80 nans[] = {tt::qnan(0x55), tt::qnan(0x66, true), tt::snan(0x55), tt::snan(0x66, true),
                          tt::ext(0x4001, 0x4000000000000000ull), tt::ext(0x7FFF, 0x4000000000000001ull)};
    for (const Ext80 &x : nans) {
        crt::Truth t;
        ASSERT_TRUE(crt::nan_truth(x, t));
        c.check("nan " + tt::hex(x), t, [&](Ext80 *dst) { tcr::deliver_nan(&x, dst); });
        for (const Ext80 &y : {tt::one(), tt::qnan(0x77), tt::snan(0x44, true)}) {
            crt::Truth t2;
            ASSERT_TRUE(crt::nan_truth2(x, y, t2));
            c.check("nan2 " + tt::hex(x) + " " + tt::hex(y), t2, [&](Ext80 *dst) { tcr::deliver_nan2(&x, &y, dst); });
        }
    }
    // the denormal operand flag, then an exact result
    for (const Ext80 &d : {tt::ext(0, 1), tt::ext(0x8000, 0x7FFFFFFFFFFFFFFFull), tt::ext(0, 0x8000000000000001ull)}) {
        crt::Truth t;
        t.set_special(tt::one(), 0);
        t.denormal_operand = true;
        c.check("denormal " + tt::hex(d), t, [&](Ext80 *dst) {
            tcr::raise_denormal(&d);
            tcr::deliver_bits(dst, 0x3FFF, 1ull << 63);
        });
    }
}

TEST(CoreOperand, DecodesEveryKindAsTheUnitSeesIt) {
    struct Case {
        Ext80 x;
        tcr::Kind kind;
        int32_t exp;
        uint64_t sig;
    };
    const Case cases[] = {
        {tt::pos_zero(), tcr::Kind::zero, 0, 0},
        {tt::neg_zero(), tcr::Kind::zero, 0, 0},
        {tt::one(), tcr::Kind::normal, 0, 1ull << 63},
        {tt::ext(0x0001, 1ull << 63), tcr::Kind::normal, -16382, 1ull << 63},
        {tt::ext(0x0000, 1), tcr::Kind::denormal, -16445, 1ull << 63},
        {tt::ext(0x8000, 0x4000000000000000ull), tcr::Kind::denormal, -16383, 1ull << 63},
        {tt::ext(0x0000, 0x8000000000000001ull), tcr::Kind::denormal, -16382, 0x8000000000000001ull},
        {tt::pos_inf(), tcr::Kind::infinity, 0x7FFF, 1ull << 63},
        {tt::qnan(5), tcr::Kind::qnan, 0x7FFF, 0xC000000000000005ull},
        {tt::snan(5), tcr::Kind::snan, 0x7FFF, 0x8000000000000005ull},
        {tt::ext(0x3FFF, 0x4000000000000000ull), tcr::Kind::unsupported, 0x3FFF, 0x4000000000000000ull},
        {tt::ext(0x7FFF, 0), tcr::Kind::unsupported, 0x7FFF, 0},
        {tt::ext(0x7FFF, 0x4000000000000000ull), tcr::Kind::unsupported, 0x7FFF, 0x4000000000000000ull},
        {tt::ext(0x1234, 0), tcr::Kind::unsupported, 0x1234, 0},
    };
    for (const Case &c : cases) {
        const tcr::Operand o = tcr::decode(&c.x);
        EXPECT_EQ(int(o.kind), int(c.kind)) << tt::hex(c.x);
        EXPECT_EQ(o.negative, (tt::se_of(c.x) & 0x8000) != 0) << tt::hex(c.x);
        if (o.kind == tcr::Kind::zero) continue;
        EXPECT_EQ(o.exp, c.exp) << tt::hex(c.x);
        EXPECT_EQ(o.sig, c.sig) << tt::hex(c.x);
    }
}

TEST(CoreWide, ProductsAndShiftsAgainstMpz) {
    std::mt19937_64 rng(14);
    auto mpz_of = [](mpz_t z, tcr::U128 v) {
        const uint64_t w[2] = {v.lo, v.hi};
        mpz_import(z, 2, -1, sizeof(uint64_t), 0, 0, w);
    };
    auto u128_of = [](const mpz_t z) {
        uint64_t w[4] = {0, 0, 0, 0};
        size_t count = 0;
        mpz_export(w, &count, -1, sizeof(uint64_t), 0, 0, z);
        return tcr::U128{w[1], w[0]};
    };
    mpz_t a, b, p, q;
    mpz_inits(a, b, p, q, static_cast<mpz_ptr>(nullptr));
    for (int i = 0; i < 20000; ++i) {
        const tcr::U128 x{rng() >> (rng() % 64), rng()}, y{rng() >> (rng() % 64), rng()};
        mpz_of(a, x);
        mpz_of(b, y);
        mpz_mul(p, a, b);
        mpz_fdiv_q_2exp(q, p, 128);
        EXPECT_TRUE(tcr::equal(tcr::mul128_hi(x, y), u128_of(q)));
        mpz_set_ui(b, 0);
        mpz_import(b, 1, -1, sizeof(uint64_t), 0, 0, &y.lo);
        mpz_mul(p, a, b);
        mpz_fdiv_q_2exp(q, p, 64);
        EXPECT_TRUE(tcr::equal(tcr::mul128x64_hi(x, y.lo), u128_of(q)));
        const tcr::U128 m = tcr::mul64(x.lo, y.lo);
        mpz_set_ui(a, 0);
        mpz_import(a, 1, -1, sizeof(uint64_t), 0, 0, &x.lo);
        mpz_mul(p, a, b);
        EXPECT_TRUE(tcr::equal(m, u128_of(p)));
        EXPECT_EQ(tcr::mulhi64(x.lo, y.lo), m.hi);
        const unsigned s = unsigned(rng() % 128);
        mpz_of(a, x);
        mpz_fdiv_q_2exp(q, a, s);
        bool sticky = false;
        EXPECT_TRUE(tcr::equal(tcr::shr_sticky(x, s, &sticky), u128_of(q)));
        EXPECT_EQ(sticky, !mpz_divisible_2exp_p(a, s));
        mpz_mul_2exp(q, a, s);
        mpz_fdiv_r_2exp(q, q, 128);
        EXPECT_TRUE(tcr::equal(tcr::shl(x, s), u128_of(q)));
    }
    mpz_clears(a, b, p, q, static_cast<mpz_ptr>(nullptr));
}

}  // namespace
