// SPDX-License-Identifier: MIT
// fma against MPFR: x * y + z rounded once as the unit rounds under each of
// the twelve precision and rounding controls (precision p, the 15-bit
// exponent, below 2^-16382 the multiples of 2^-16445 that fit p bits), with
// the flags that rounding implies (precision when inexact, underflow when
// tiny after rounding and inexact, overflow), for random operands of every
// magnitude, exact cases, exact cancellations and cases at and next to the
// rounding boundaries; unmasked, a trap exactly when a flag is due.
// TENREAL_CXX_FMA_COUNT sets the random operands per control word (default
// 3000; the full run uses 1000000).
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mpfr_ext.h"
#include "tenreal/cmath.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

int sample_count() {
    const char *s = std::getenv("TENREAL_CXX_FMA_COUNT");
    return s ? std::atoi(s) : 3000;
}

struct Expected {
    Ext80 bits;
    uint16_t flags;  // IE..PE, DE not included
    bool tiny;
};

void set_ext(mpfr_ptr r, const Ext80 &e) {
    const uint16_t se = tt::se_of(e);
    const int biased = se & 0x7FFF;
    mpfr_set_ui(r, 0, MPFR_RNDN);
    const uint64_t sig = tt::sig_of(e);
    mpfr_set_ui(r, static_cast<unsigned long>(sig >> 32), MPFR_RNDN);
    mpfr_mul_2ui(r, r, 32, MPFR_RNDN);
    mpfr_add_ui(r, r, static_cast<unsigned long>(sig & 0xFFFFFFFFu), MPFR_RNDN);
    mpfr_mul_2si(r, r, (biased ? biased : 1) - 16383 - 63, MPFR_RNDN);
    if (se & 0x8000) mpfr_neg(r, r, MPFR_RNDN);
}

mpfr_rnd_t mode_of(uint16_t rc) {
    return rc == TENREAL_CW_RC_DOWN ? MPFR_RNDD : rc == TENREAL_CW_RC_UP ? MPFR_RNDU : rc == TENREAL_CW_RC_ZERO ? MPFR_RNDZ
                                                                                                                 : MPFR_RNDN;
}

// The 10 bytes of a finite value that fits them (a normal number, or a
// multiple of 2^-16445 below 2^-16382), or of a zero.
Ext80 bits_of(mpfr_srcptr v) {
    if (mpfr_zero_p(v)) return tt::ext(mpfr_signbit(v) ? 0x8000 : 0, 0);
    tt::Mp t(64);
    mpfr_set(t, v, MPFR_RNDN);
    const long e = mpfr_get_exp(t);  // v = m * 2^e, m in [1/2, 1)
    if (e - 1 >= -16382) return tt::ext_of(t);
    // denormal: the significand counts units of 2^-16445
    tt::Mp u(64);
    mpfr_mul_2si(u, t, 16445, MPFR_RNDN);
    mpfr_abs(u, u, MPFR_RNDN);
    const uint64_t sig = mpfr_get_uj(u, MPFR_RNDN);
    return tt::ext(mpfr_signbit(v) ? 0x8000 : 0, sig);
}

// The unit's rounding of v to p bits in direction rc, v being the exact
// value or its rounding to odd at 200 bits (which rounds to 66 bits or
// fewer exactly as the exact value does, and inexactly when that is).
Expected unit_rounding(mpfr_srcptr v, int p, uint16_t rc) {
    Expected out{};
    const mpfr_rnd_t mode = mode_of(rc);
    const bool negative = mpfr_signbit(v) != 0;
    // rounded to p bits with an unbounded exponent: tininess and overflow
    tt::Mp unbounded(p);
    mpfr_set(unbounded, v, mode);
    const long eu = mpfr_get_exp(unbounded);  // in [2^(eu-1), 2^eu)
    if (eu - 1 >= 16384) {
        out.flags = TENREAL_SW_OE | TENREAL_SW_PE;
        const bool to_infinity = rc == TENREAL_CW_RC_NEAREST || (rc == TENREAL_CW_RC_UP && !negative) ||
                                 (rc == TENREAL_CW_RC_DOWN && negative);
        if (to_infinity) {
            out.bits = tt::ext(negative ? 0xFFFF : 0x7FFF, 0x8000000000000000ull);
        } else {
            const uint64_t largest = p == 64 ? ~uint64_t{0} : ~uint64_t{0} << (64 - p);
            out.bits = tt::ext(negative ? 0xFFFE : 0x7FFE, largest);
        }
        return out;
    }
    out.tiny = eu - 1 < -16382;
    const long ev = mpfr_get_exp(v);
    const long bits_above_grid = ev + 16445;  // bits from v's top down to 2^-16445
    tt::Mp result(64);
    int ternary;
    if (ev - 1 >= -16382 || bits_above_grid >= p) {
        tt::Mp r(p);
        ternary = mpfr_set(r, v, mode);
        mpfr_set(result, r, MPFR_RNDN);
    } else {
        tt::Mp scaled(220), r(220);
        mpfr_mul_2si(scaled, v, 16445, MPFR_RNDN);  // the grid becomes the integers
        ternary = mpfr_rint(r, scaled, mode);
        mpfr_mul_2si(result, r, -16445, MPFR_RNDN);
        mpfr_setsign(result, result, negative, MPFR_RNDN);  // a zero keeps the sign of the exact value
    }
    out.bits = bits_of(result);
    if (ternary != 0) out.flags |= TENREAL_SW_PE;
    if (out.tiny && ternary != 0) out.flags |= TENREAL_SW_UE;
    return out;
}

// x * y + z for finite non-zero operands, by MPFR: the exact value rounded
// to odd at 200 bits, then as the unit rounds.
Expected reference(const Ext80 &x, const Ext80 &y, const Ext80 &z, int p, uint16_t rc) {
    tt::Mp a(64), b(64), c(64), v(200);
    set_ext(a, x);
    set_ext(b, y);
    set_ext(c, z);
    const int ternary = mpfr_fma(v, a, b, c, MPFR_RNDZ);
    if (mpfr_zero_p(v) && ternary == 0) {  // an exact zero: +0, or -0 rounding downward
        Expected out{};
        out.bits = tt::ext(rc == TENREAL_CW_RC_DOWN ? 0x8000 : 0, 0);
        return out;
    }
    if (ternary != 0) {  // round to odd: the odd neighbour
        mpz_t m;
        mpz_init(m);
        const long e = mpfr_get_z_2exp(m, v);
        if (mpz_even_p(m)) {
            if (mpz_sgn(m) < 0)
                mpz_sub_ui(m, m, 1);
            else
                mpz_add_ui(m, m, 1);
        }
        mpfr_set_z_2exp(v, m, e, MPFR_RNDN);  // exact: m still fits 200 bits
        mpz_clear(m);
    }
    return unit_rounding(v, p, rc);
}

std::vector<uint16_t> control_fields() {
    std::vector<uint16_t> v;
    for (uint16_t pc : {TENREAL_CW_PC_24, TENREAL_CW_PC_53, TENREAL_CW_PC_64})
        for (uint16_t rc : {TENREAL_CW_RC_NEAREST, TENREAL_CW_RC_DOWN, TENREAL_CW_RC_UP, TENREAL_CW_RC_ZERO})
            v.push_back(static_cast<uint16_t>(pc | rc));
    return v;
}
int precision_of(uint16_t cw) {
    const uint16_t pc = cw & TENREAL_CW_PC;
    return pc == TENREAL_CW_PC_24 ? 24 : pc == TENREAL_CW_PC_53 ? 53 : 64;
}

bool is_denormal(const Ext80 &e) { return (tt::se_of(e) & 0x7FFF) == 0 && tt::sig_of(e) != 0; }

struct Triple {
    Ext80 x, y, z;
};

std::string show(const Triple &t) { return tt::hex(t.x) + " * " + tt::hex(t.y) + " + " + tt::hex(t.z); }

// Checks one triple under one control word, masked and unmasked, for both
// types.
void check(const Triple &t, uint16_t fields) {
    const int p = precision_of(fields);
    const uint16_t rc = fields & TENREAL_CW_RC;
    const Expected want = reference(t.x, t.y, t.z, p, rc);
    uint16_t want_flags = want.flags;
    if (is_denormal(t.x) || is_denormal(t.y) || is_denormal(t.z)) want_flags |= TENREAL_SW_DE;
    const ext80 x = ext80::from_bits(t.x), y = ext80::from_bits(t.y), z = ext80::from_bits(t.z);
    // masked
    tt::fpu_load_control(static_cast<uint16_t>(fields | TENREAL_CW_MASKS));
    tt::fpu_clear();
    const ext80 r = fma(x, y, z);
    const uint16_t flags = tt::fpu_flags();
    ASSERT_EQ(r.bits(), want.bits) << show(t) << " under " << std::hex << fields;
    ASSERT_EQ(flags, want_flags) << show(t) << " under " << std::hex << fields;
    tt::fpu_clear();
    const reg80 g = fma(reg80(x), reg80(y), z);
    const Ext80 g_bits = g.bits();
    ASSERT_EQ(g_bits, want.bits) << show(t) << " (reg80) under " << std::hex << fields;
    ASSERT_EQ(tt::fpu_flags(), want_flags) << show(t) << " (reg80) under " << std::hex << fields;
    // unmasked: a trap exactly when a flag is due (underflow also for an
    // exact tiny result), for one of the causes due
    tt::fpu_init();
    uint32_t due = want_flags | (want.tiny ? TENREAL_SW_UE : 0);
    tenreal_guard_trap trap{};
    volatile uint16_t sink = 0;
    const bool trapped = tt::guarded(
        [&] {
            tt::fpu_load_control(fields);
            const ext80 q = fma(x, y, z);
            sink = q.sign_exponent();
        },
        &trap);
    tt::fpu_init();
    (void)sink;
    ASSERT_EQ(trapped, due != 0) << show(t) << " unmasked under " << std::hex << fields;
    if (trapped) {
        const uint32_t raised = trap.flags & ~TENREAL_SW_DE;
        ASSERT_NE(trap.flags & due, 0u) << show(t) << " unmasked under " << std::hex << fields;
        ASSERT_EQ(raised & ~due, 0u) << show(t) << " unmasked under " << std::hex << fields << ": flags " << trap.flags;
    }
}

// A random finite non-zero value: all 64 significand bits random, the
// exponent in [lo, hi] (biased; 0 gives a denormal).
Ext80 random_value(std::mt19937_64 &gen, int lo, int hi) {
    const int biased = lo + static_cast<int>(gen() % static_cast<uint64_t>(hi - lo + 1));
    const uint16_t sign = (gen() & 1) ? 0x8000 : 0;
    if (biased <= 0) {
        uint64_t sig = gen() >> (1 + gen() % 63);
        return tt::ext(sign, sig ? sig : 1);
    }
    return tt::ext(static_cast<uint16_t>(sign | biased), gen() | 0x8000000000000000ull);
}

// Triples of a few kinds: like magnitudes (cancellation), z far above or
// below the product, results near the bottom of the range and in the
// denormals, and near overflow.
Triple random_triple(std::mt19937_64 &gen, int kind) {
    switch (kind % 6) {
    case 0: {
        const Ext80 x = random_value(gen, 16383 - 40, 16383 + 40), y = random_value(gen, 16383 - 40, 16383 + 40);
        const int ez = (tt::se_of(x) & 0x7FFF) + (tt::se_of(y) & 0x7FFF) - 16383 + static_cast<int>(gen() % 5) - 2;
        return {x, y, random_value(gen, ez, ez)};
    }
    case 1: {
        const Ext80 x = random_value(gen, 16383 - 20, 16383 + 20), y = random_value(gen, 16383 - 20, 16383 + 20);
        const int shift = 60 + static_cast<int>(gen() % 140);
        const int ez = (tt::se_of(x) & 0x7FFF) + (tt::se_of(y) & 0x7FFF) - 16383 + ((gen() & 1) ? shift : -shift);
        return {x, y, random_value(gen, ez, ez)};
    }
    case 2:
        return {random_value(gen, 1, 200), random_value(gen, 16383 - 16300, 16383 - 16150), random_value(gen, 0, 300)};
    case 3:
        return {random_value(gen, 0, 16383), random_value(gen, 1, 16383 - 16000), random_value(gen, 0, 40)};
    case 4:
        return {random_value(gen, 32700 - 16383, 32766 - 16383 + 16383), random_value(gen, 16383, 16383 + 80),
                random_value(gen, 32000, 32766)};
    default:
        return {random_value(gen, 0, 32766), random_value(gen, 0, 32766), random_value(gen, 0, 32766)};
    }
}

// x * y + z next to and at a rounding boundary: z cancels the product's
// upper 64 bits but for a few units, so that the sum's bits below its 64th
// (and below the 53rd and 24th) are those of the product's low half.
Triple boundary_triple(std::mt19937_64 &gen) {
    const uint64_t a = gen() | 0x8000000000000000ull, b = gen() | 0x8000000000000000ull;
    // the 128-bit product, high and low words (by 32-bit halves)
    const uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFFu, b1 = b >> 32, b0 = b & 0xFFFFFFFFu;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const uint64_t prod_high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    const uint64_t prod_low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    const int top = (prod_high >> 63) ? 127 : 126;
    const uint64_t high = top == 127 ? prod_high : (prod_high << 1) | (prod_low >> 63);
    const uint64_t keep = gen() % 5;                  // units of the high part left over
    const uint64_t zsig = high - keep;                // z = -(high - keep) at the product's scale
    const int ex = 16383, ey = 16383 + static_cast<int>(gen() % 7) - 3;
    // the product's value is a * b * 2^(ex - 16383 - 63 + ey - 16383 - 63)
    const int prod_lsb = (ex - 16383 - 63) + (ey - 16383 - 63);
    const int z_lsb = prod_lsb + (top - 63);
    int shift = 0;
    uint64_t zm = zsig;
    while (zm && !(zm >> 63)) {
        zm <<= 1;
        ++shift;
    }
    const int zbiased = z_lsb - shift + 63 + 16383;
    const uint16_t sign = (gen() & 1) ? 0x8000 : 0;
    return {tt::ext(sign, a), tt::ext(static_cast<uint16_t>(ey), b),
            tt::ext(static_cast<uint16_t>((sign ^ 0x8000) | zbiased), zm ? zm : 0x8000000000000000ull)};
}

using CxxFma = FpuTest;

TEST_F(CxxFma, RandomOperandsAreCorrectlyRoundedUnderEveryControlWord) {
    std::mt19937_64 gen(20270105);
    const int n = sample_count();
    for (uint16_t fields : control_fields())
        for (int i = 0; i < n; ++i) {
            const Triple t = random_triple(gen, i);
            check(t, fields);
            if (HasFatalFailure()) return;
        }
}

TEST_F(CxxFma, BoundaryCasesAreCorrectlyRoundedUnderEveryControlWord) {
    std::mt19937_64 gen(77);
    const int n = sample_count() / 3 + 100;
    for (uint16_t fields : control_fields())
        for (int i = 0; i < n; ++i) {
            check(boundary_triple(gen), fields);
            if (HasFatalFailure()) return;
        }
}

TEST_F(CxxFma, ExactCasesAndCancellations) {
    const Ext80 one = tt::one(), two = tt::ext(0x4000, 0x8000000000000000ull), three = tt::ext(0x4000, 0xC000000000000000ull);
    const Ext80 third = tt::ext(0x3FFD, 0xAAAAAAAAAAAAAAABull), minus_one = tt::ext(0xBFFF, 0x8000000000000000ull);
    const Ext80 max = tt::ext(0x7FFE, 0xFFFFFFFFFFFFFFFFull), minus_max = tt::ext(0xFFFE, 0xFFFFFFFFFFFFFFFFull);
    const Ext80 min_normal = tt::ext(0x0001, 0x8000000000000000ull), half = tt::ext(0x3FFE, 0x8000000000000000ull);
    const Triple cases[] = {
        {two, three, one},                        // 7, exact
        {third, three, minus_one},                // 3 * (1/3 rounded) - 1: the rounding error, exact
        {three, third, minus_one},
        {two, three, tt::ext(0xC001, 0xC000000000000000ull)},  // 6 - 6: an exact zero
        {max, two, minus_max},                    // 2 max - max = max, the product beyond the range
        {max, two, max},                          // overflows
        {min_normal, half, tt::ext(0x0000, 0x0000000000000001ull)},  // denormal results
        {min_normal, min_normal, tt::ext(0x0000, 0x4000000000000000ull)},
        {min_normal, min_normal, tt::ext(0x8000, 0x0000000000000001ull)},
        {tt::ext(0x0000, 0x0000000000000001ull), half, tt::ext(0x0000, 0x0000000000000001ull)},
        {tt::ext(0x0000, 0x8000000000000001ull), one, tt::ext(0x0000, 0x0000000000000001ull)},  // pseudo-denormal
        // exact tiny results from normal operands (underflow traps when unmasked)
        {tt::ext(16383 - 16000, 0x8000000000000000ull), tt::ext(16383 - 381, 0x8000000000000000ull),
         tt::ext(0x8001, 0xC000000000000000ull)},                                  // 2^-16381 - 1.5 2^-16382
        {tt::ext(16383 - 8191, 0xC000000000000000ull), tt::ext(16383 - 8191, 0x8000000000000000ull),
         tt::ext(0x8001, 0x8000000000000000ull)},                                  // 1.5 2^-16382 - 2^-16382
    };
    for (const Triple &t : cases)
        for (uint16_t fields : control_fields()) {
            check(t, fields);
            if (HasFatalFailure()) return;
        }
}

// Zeros, infinities and NaNs: the unit's (x * y) + z, z + z, or x * y.
TEST_F(CxxFma, SpecialOperandsAreTheUnitsProductAndSum) {
    const Ext80 specials[] = {tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(), tt::qnan(0x123), tt::snan(5),
                              tt::one(), tt::ext(0xC000, 0xC000000000000000ull), tt::ext(0x0000, 0x12345ull),
                              tt::ext(0x4005, 0)};
    for (const Ext80 &x : specials)
        for (const Ext80 &y : specials)
            for (const Ext80 &z : specials)
                for (uint16_t fields : control_fields()) {
                    const auto finite_nonzero = [](const Ext80 &v) {
                        const int b = tt::se_of(v) & 0x7FFF;
                        return b != 0x7FFF && (b == 0 ? tt::sig_of(v) != 0 : (tt::sig_of(v) >> 63) != 0);
                    };
                    if (finite_nonzero(x) && finite_nonzero(y) && finite_nonzero(z)) continue;
                    tt::fpu_load_control(static_cast<uint16_t>(fields | TENREAL_CW_MASKS));
                    tt::fpu_clear();
                    Ext80 want;
                    const int bz = tt::se_of(z) & 0x7FFF;
                    const bool z_number = bz != 0x7FFF && (bz == 0 || (tt::sig_of(z) >> 63));
                    if (!finite_nonzero(x) || !finite_nonzero(y)) {
                        Ext80 product;
                        tenreal_emul(&x, &y, &product);
                        tenreal_eadd(&product, &z, &want);
                    } else if (!z_number) {
                        tenreal_eadd(&z, &z, &want);
                    } else {
                        tenreal_emul(&x, &y, &want);
                    }
                    const uint16_t want_flags = tt::fpu_flags();
                    tt::fpu_clear();
                    const ext80 r = fma(ext80::from_bits(x), ext80::from_bits(y), ext80::from_bits(z));
                    ASSERT_EQ(r.bits(), want) << show({x, y, z});
                    ASSERT_EQ(tt::fpu_flags(), want_flags) << show({x, y, z});
                }
    // the sign of a zero product: +0 * 5 + -0 is +0, -0 rounding downward
    tt::fpu_load_control(TENREAL_CW_MASKED);
    EXPECT_EQ(fma(ext80(0.0), ext80(5), ext80(-0.0)).bits(), tt::pos_zero());
    tt::fpu_load_control(TENREAL_CW_MASKED | TENREAL_CW_RC_DOWN);
    EXPECT_EQ(fma(ext80(0.0), ext80(5), ext80(-0.0)).bits(), tt::neg_zero());
}

}  // namespace
