// SPDX-License-Identifier: MIT
#include "cr_model.h"

#include <cstdio>
#include <stdexcept>

namespace crt {

// Turns an exact MPFR value into the 80-bit result, flags and trap expected under one control
// word. expect_rounded rounds the value to the pair's precision, then takes an overflow, tiny or
// ordinary branch according to the rounded exponent; stored results pass through encode, and
// trap_or_not settles the trap. with_denormal_operand is applied afterwards, to an outcome already
// computed. exact_from_toward_zero and mpfr_of prepare the MPFR inputs. Values that break a stated
// precondition throw instead of yielding a wrong expectation.
const Pair kPairs[12] = {
    {64, TENREAL_CW_PC_64 | TENREAL_CW_RC_NEAREST, "64/nearest"}, {64, TENREAL_CW_PC_64 | TENREAL_CW_RC_DOWN, "64/down"},
    {64, TENREAL_CW_PC_64 | TENREAL_CW_RC_UP, "64/up"},           {64, TENREAL_CW_PC_64 | TENREAL_CW_RC_ZERO, "64/zero"},
    {53, TENREAL_CW_PC_53 | TENREAL_CW_RC_NEAREST, "53/nearest"}, {53, TENREAL_CW_PC_53 | TENREAL_CW_RC_DOWN, "53/down"},
    {53, TENREAL_CW_PC_53 | TENREAL_CW_RC_UP, "53/up"},           {53, TENREAL_CW_PC_53 | TENREAL_CW_RC_ZERO, "53/zero"},
    {24, TENREAL_CW_PC_24 | TENREAL_CW_RC_NEAREST, "24/nearest"}, {24, TENREAL_CW_PC_24 | TENREAL_CW_RC_DOWN, "24/down"},
    {24, TENREAL_CW_PC_24 | TENREAL_CW_RC_UP, "24/up"},           {24, TENREAL_CW_PC_24 | TENREAL_CW_RC_ZERO, "24/zero"},
};
const uint16_t kMaskModes[3] = {kAllMasked, kNoneMasked, kOnlyPrecisionMasked};

namespace {

mpfr_rnd_t mpfr_mode(const Pair &p) {
    switch (p.field & TENREAL_CW_RC) {
    case TENREAL_CW_RC_DOWN: return MPFR_RNDD;
    case TENREAL_CW_RC_UP: return MPFR_RNDU;
    case TENREAL_CW_RC_ZERO: return MPFR_RNDZ;
    default: return MPFR_RNDN;
    }
}

// Owns one mpfr_t, freed on return or throw. Copying is deleted because two owners would clear the
// same storage.
struct Mp {
    mpfr_t v;
    explicit Mp(mpfr_prec_t prec) { mpfr_init2(v, prec); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp &) = delete;
    Mp &operator=(const Mp &) = delete;
};

// The Ext80 of a value that is zero, infinite, or a multiple of 2^-16445
// of at most 64 significant bits and below 2^16384.
Ext80 encode(mpfr_srcptr r) {
    const uint16_t sign = mpfr_signbit(r) ? 0x8000 : 0;
    if (mpfr_zero_p(r)) return tt::ext(sign, 0);
    if (mpfr_inf_p(r)) return tt::ext(sign | 0x7FFF, 0x8000000000000000ull);
    // r = m 2^e exactly, with m having at most 64 bits once normalised
    Mp t(64);
    // A non-zero ternary value means bits were lost, so the caller passed a value that was not yet
    // rounded.
    if (mpfr_set(t.v, r, MPFR_RNDN) != 0) throw std::logic_error("encode: more than 64 bits");
    mpz_t m;
    mpz_init(m);
    long e = mpfr_get_z_2exp(m, t.v);
    mpz_abs(m, m);
    // normalise m to exactly 64 bits
    const long bits = long(mpz_sizeinbase(m, 2));
    mpz_mul_2exp(m, m, unsigned(64 - bits));
    e -= 64 - bits;
    // For r = 1, m is 2^63 and e is -63, giving the biased exponent 16383.
    long biased = e + 63 + 16383;
    if (biased <= 0) {
        // denormal: shift right to exponent 1 - 16383 - 63 = -16445
        const long shift = 1 - biased;
        // The smallest denormal, 2^-16445, has biased = -62 and shift = 63, which leaves m = 1.
        if (shift > 64) throw std::logic_error("encode: below the denormals");
        if (!mpz_divisible_2exp_p(m, unsigned(shift))) throw std::logic_error("encode: not on the denormal grid");
        mpz_fdiv_q_2exp(m, m, unsigned(shift));
        biased = 0;
    }
    if (biased >= 0x7FFF) throw std::logic_error("encode: too large");
    uint64_t sig = 0;
    mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, m);
    mpz_clear(m);
    return tt::ext(uint16_t(sign | biased), sig);
}

// The largest finite p-bit value, with a sign.
void largest(mpfr_ptr out, unsigned bits, bool negative) {
    // (1 - 2^-p) 2^16384
    mpfr_set_ui_2exp(out, 1, 16384, MPFR_RNDN);
    Mp ulp(8);
    // For 24 bits this subtracts 2^16360, leaving a significand of 24 one bits.
    mpfr_set_ui_2exp(ulp.v, 1, 16384 - long(bits), MPFR_RNDN);
    mpfr_sub(out, out, ulp.v, MPFR_RNDN);  // exact at out's precision (>= 64)
    if (negative) mpfr_neg(out, out, MPFR_RNDN);
}

Expect trap_or_not(Ext80 value, uint16_t flags, uint16_t masks) {
    // Flag and mask bits share positions, so a flag traps exactly when its mask bit is clear: PE
    // alone under mask 0x20 gives no trap.
    return Expect{value, flags, (flags & ~masks & 0x3F) != 0};
}

}  // namespace

Expect expect_rounded(mpfr_srcptr z, const Pair &p, uint16_t masks) {
    if (!mpfr_number_p(z) || mpfr_zero_p(z)) throw std::invalid_argument("expect_rounded: z must be finite, non-zero");
    const mpfr_rnd_t rnd = mpfr_mode(p);
    const bool negative = mpfr_signbit(z) != 0;
    Mp r(p.bits);
    const bool inexact = mpfr_set(r.v, z, rnd) != 0;  // MPFR's exponent range is far wider
    const uint16_t pe = inexact ? TENREAL_SW_PE : 0;

    // The test is on r, not z: under 24/nearest, 2^16384 - 2^16358 rounds up to 2^16384 and
    // overflows, while under 24/zero it stays finite.
    if (!crt::below_2exp(r.v, 16384)) {
        if (!(masks & TENREAL_CW_OM)) return Expect{tt::pos_zero(), uint16_t(TENREAL_SW_OE | pe), true};
        // masked: infinity, or the largest finite value toward zero
        const bool to_inf = rnd == MPFR_RNDN || (rnd == MPFR_RNDU && !negative) || (rnd == MPFR_RNDD && negative);
        Ext80 v;
        if (to_inf) {
            v = negative ? tt::neg_inf() : tt::pos_inf();
        } else {
            Mp big(64);
            largest(big.v, p.bits, negative);
            v = encode(big.v);
        }
        // With overflow masked but precision unmasked, PE still makes this a trap.
        return trap_or_not(v, TENREAL_SW_OE | TENREAL_SW_PE, masks);
    }
    if (crt::below_2exp(r.v, -16382)) {
        if (!(masks & TENREAL_CW_UM)) return Expect{tt::pos_zero(), uint16_t(TENREAL_SW_UE | pe), true};
        // masked: z rounded to a multiple of 2^(-16381 - p)
        const long q = -16381 - long(p.bits);
        Mp u(mpfr_get_prec(z) + 2);
        // Starts again from z, since rounding r a second time could give a different result.
        // Scaling by 2^-q makes the grid the integers; q is -16445 for 64 bits and -16405 for 24.
        mpfr_mul_2si(u.v, z, -q, MPFR_RNDN);  // exact
        Mp n(mpfr_get_prec(z) + 2);
        const bool dinexact = mpfr_rint(n.v, u.v, rnd) != 0;
        mpfr_mul_2si(n.v, n.v, q, MPFR_RNDN);
        // A tiny z can round to zero, and encode reads the sign bit even then.
        if (mpfr_zero_p(n.v)) mpfr_setsign(n.v, n.v, negative, MPFR_RNDN);
        const uint16_t f = dinexact ? uint16_t(TENREAL_SW_UE | TENREAL_SW_PE) : 0;
        return trap_or_not(encode(n.v), f, masks);
    }
    return trap_or_not(encode(r.v), pe, masks);
}

Expect expect_special(const Ext80 &value, uint16_t flags, uint16_t masks) { return trap_or_not(value, flags, masks); }

Expect with_denormal_operand(const Expect &e, uint16_t masks) {
    // An unmasked DE discards e entirely, its flags included.
    if (!(masks & TENREAL_CW_DM)) return Expect{tt::pos_zero(), TENREAL_SW_DE, true};
    // With DE masked, e keeps its own trap decision and only gains the flag.
    Expect r = e;
    r.flags |= TENREAL_SW_DE;
    return r;
}

void exact_from_toward_zero(mpfr_ptr z, mpfr_srcptr y, int ternary) {
    const mpfr_prec_t prec = mpfr_get_prec(y);
    if (prec < 66) throw std::invalid_argument("exact_from_toward_zero: too few bits");
    // mpfr_set_prec discards the old value, so z and y must be different variables.
    mpfr_set_prec(z, prec + 1);
    mpfr_set(z, y, MPFR_RNDN);
    if (ternary == 0) return;
    if (mpfr_zero_p(y)) throw std::invalid_argument("exact_from_toward_zero: a zero y is not toward zero");
    // half an ulp of y's precision, away from zero
    Mp h(8);
    // MPFR's exponent E puts |y| in [2^(E-1), 2^E), so one ulp is 2^(E-prec). For y = 1 at 66
    // bits, E is 1 and h is 2^-66.
    mpfr_set_ui_2exp(h.v, 1, mpfr_get_exp(y) - prec - 1, MPFR_RNDN);
    if (mpfr_signbit(y)) mpfr_neg(h.v, h.v, MPFR_RNDN);
    if (mpfr_add(z, z, h.v, MPFR_RNDN) != 0) throw std::logic_error("exact_from_toward_zero: not exact");
}

void mpfr_of(mpfr_ptr out, const Ext80 &x) {
    const uint16_t se = tt::se_of(x);
    const uint64_t sig = tt::sig_of(x);
    const int biased = se & 0x7FFF;
    if (biased == 0x7FFF) throw std::invalid_argument("mpfr_of: not finite");
    mpz_t m;
    mpz_init(m);
    mpz_import(m, 1, -1, sizeof sig, 0, 0, &sig);
    // Denormals use the exponent of biased 1, so a significand of 1 with biased 0 gives 2^-16445.
    const long e = (biased == 0 ? 1 : biased) - 16383 - 63;
    if (mpfr_get_prec(out) < 64) mpfr_set_prec(out, 64);
    mpfr_set_z_2exp(out, m, e, MPFR_RNDN);  // exact at 64 bits
    mpz_clear(m);
    // Negating last also turns a zero significand into -0.
    if (se & 0x8000) mpfr_neg(out, out, MPFR_RNDN);
}

std::string describe(const Expect &e) {
    char buf[96];
    // The value is left out on a trap because no result is stored then.
    if (e.trap)
        std::snprintf(buf, sizeof buf, "trap with flags %02X", e.flags);
    else
        std::snprintf(buf, sizeof buf, "%s flags %02X", tt::hex(e.value).c_str(), e.flags);
    return buf;
}

}  // namespace crt
