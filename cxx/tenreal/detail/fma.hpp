// SPDX-License-Identifier: MIT
/*
 * fma for ext80 and reg80 (part of <tenreal/cmath.hpp>): x * y + z rounded
 * once, correctly, to the precision and in the direction of the caller's
 * control word (with the 15-bit exponent range, and below 2^-16382 to the
 * multiples of 2^-16445 that fit that precision), as one x87 operation
 * delivering that result would round.
 *
 * Method.  Zeros, infinities, NaNs and unsupported encodings give the
 * unit's own (x * y) + z (tenreal_emul, tenreal_eadd), whose product is then
 * exact, so the sum is the only rounding; z = +-0 with x, y finite and not
 * zero gives tenreal_emul(x, y) (x * y + z is the product, so one FMUL
 * rounds it, and its sign is the product's); x, y finite and not zero with
 * z infinite or a NaN gives z + z (z, quieted if signalling).  Otherwise the
 * exact value is formed in integers: the 128-bit product of the
 * significands (tenreal_ui64x64to128) and z's significand placed in a
 * 256-bit window whose top bit is one above the larger operand's, so the
 * exact sum or difference fits whenever the operands overlap; an operand
 * more than 127 bits below the other is shifted in with its lost bits ORed
 * into the window's last bit: its bits then all lie below bit 127 and the
 * sum's top at bit 253 or 254, so the sum and the exact value agree on every
 * bit from 127 up (a carry or a borrow runs through the bits between) and
 * both have bits below, which is all that any rounding at bit 190 or above
 * looks at.  An exact zero gives z + (-z) by
 * tenreal_eadd (the zero of the caller's rounding direction).  Then, with E
 * the exponent of the sum's top bit:
 *  - E >= 16384: the sum overflows in every direction; tenreal_emul of the
 *    largest finite value (with the sum's sign) by 2 rounds an overflowing
 *    exact product, which gives the caller's overflow response and flags.
 *  - -16317 <= E < 16384: with hi the top 64 bits of the sum (truncated),
 *    u its last place and r = sum - hi in [0, u), tenreal_eadd(hi, lo) with
 *    lo = 0, u/4, u/2 or 3u/4 for r = 0, 0 < r < u/2, r = u/2, r > u/2.  Every
 *    rounding boundary of a precision of at most 64 bits lies on the grid
 *    of u/2, and hi + lo lies on the same side of each as the sum, so the
 *    addition rounds as the sum would, with its flags and traps; lo is a
 *    normal number down to E = -16317.
 *  - E < -16317: the sum is rounded here, to the precision's last place or
 *    2^-16445 whichever is coarser, in the caller's direction, and the
 *    flags are raised by tenreal_raise_exception as the unit would raise
 *    them: precision when inexact, underflow when the result is tiny after
 *    rounding (rounded to the precision with an unbounded exponent, below
 *    2^-16382) and inexact, or tiny and underflow unmasked.
 * A denormal operand raises the denormal-operand flag first, as an x87
 * multiplication would.
 */
#ifndef TENREAL_DETAIL_FMA_HPP
#define TENREAL_DETAIL_FMA_HPP

#include <bit>
#include <cstdint>

#include "tenreal/value.hpp"

namespace tenreal {
namespace detail {

// A 256-bit unsigned integer, least significant word first.
struct wide256 {
    uint64_t w[4] = {0, 0, 0, 0};

    bool is_zero() const noexcept { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool bit(int i) const noexcept { return i >= 0 && i < 256 && ((w[i / 64] >> (i % 64)) & 1); }
    // Index of the top set bit (-1 for zero).
    int top() const noexcept {
        for (int i = 3; i >= 0; --i)
            if (w[i]) return 64 * i + 63 - std::countl_zero(w[i]);
        return -1;
    }
    // Any bit below i set.
    bool any_below(int i) const noexcept {
        if (i <= 0) return false;
        if (i >= 256) return !is_zero();
        for (int k = 0; k < i / 64; ++k)
            if (w[k]) return true;
        return (i % 64) && (w[i / 64] & ((uint64_t{1} << (i % 64)) - 1));
    }
    // 64 bits starting at bit i (bits beyond the ends read as 0).
    uint64_t word_at(int i) const noexcept {
        uint64_t r = 0;
        for (int k = 0; k < 64; ++k)
            if (bit(i + k)) r |= uint64_t{1} << k;
        return r;
    }
};

inline wide256 shifted_left(const wide256 &a, int s) noexcept {
    wide256 r;
    const int words = s / 64, bits = s % 64;
    for (int i = 3; i >= words; --i) {
        uint64_t v = a.w[i - words] << bits;
        if (bits && i - words - 1 >= 0) v |= a.w[i - words - 1] >> (64 - bits);
        r.w[i] = v;
    }
    return r;
}
// Right shift with the shifted-out bits ORed into bit 0.
inline wide256 shifted_right_sticky(const wide256 &a, int s) noexcept {
    if (s <= 0) return shifted_left(a, -s);
    wide256 r;
    if (s >= 256) {
        r.w[0] = a.is_zero() ? 0 : 1;
        return r;
    }
    const bool sticky = a.any_below(s);
    const int words = s / 64, bits = s % 64;
    for (int i = 0; i + words < 4; ++i) {
        uint64_t v = a.w[i + words] >> bits;
        if (bits && i + words + 1 < 4) v |= a.w[i + words + 1] << (64 - bits);
        r.w[i] = v;
    }
    if (sticky) r.w[0] |= 1;
    return r;
}
inline wide256 place(const wide256 &a, int s) noexcept { return s >= 0 ? shifted_left(a, s) : shifted_right_sticky(a, -s); }
inline int compare(const wide256 &a, const wide256 &b) noexcept {
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}
inline wide256 sum(const wide256 &a, const wide256 &b) noexcept {
    wide256 r;
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t s = a.w[i] + b.w[i];
        const uint64_t c1 = s < a.w[i];
        r.w[i] = s + carry;
        carry = c1 | (r.w[i] < s);
    }
    return r;
}
inline wide256 difference(const wide256 &a, const wide256 &b) noexcept {  // a >= b
    wide256 r;
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t d = a.w[i] - b.w[i];
        const uint64_t b1 = a.w[i] < b.w[i];
        r.w[i] = d - borrow;
        borrow = b1 | (d < borrow);
    }
    return r;
}

// The significand m (integer bit at 63 for normal numbers) and exponent e of
// a finite non-zero value m * 2^e.
struct unpacked {
    bool negative;
    uint64_t m;
    int e;
};
inline unpacked unpack(const Ext80 &x) noexcept {
    const uint16_t se = sign_exponent_of(x);
    const int biased = se & exponent_mask;
    return {(se & sign_bit) != 0, significand_of(x), (biased ? biased : 1) - exponent_bias - 63};
}

// s rounded at bit k (keeping bits k and up) in the direction rc for a value
// of the given sign: the kept bits as an integer (at most 65 bits: the
// carry in bit 64 reported) and whether anything was dropped.
struct rounded {
    uint64_t m;
    bool carry;  // the result is 2^64 (m is 0 then)
    bool inexact;
};
inline rounded round_at(const wide256 &s, int k, bool negative, uint32_t rc) noexcept {
    if (k <= 0) return {shifted_left(s, -k).w[0], false, false};
    const uint64_t kept = s.word_at(k);
    const bool half = s.bit(k - 1);
    const bool below = s.any_below(k - 1);
    const bool inexact = half || below;
    bool up = false;
    switch (rc) {
    case TENREAL_CW_RC_NEAREST:
        up = half && (below || (kept & 1));
        break;
    case TENREAL_CW_RC_UP:
        up = inexact && !negative;
        break;
    case TENREAL_CW_RC_DOWN:
        up = inexact && negative;
        break;
    default:
        break;
    }
    const uint64_t m = kept + (up ? 1 : 0);
    return {m, up && m == 0, inexact};
}

inline int precision_bits(uint32_t cw) noexcept {
    switch (cw & TENREAL_CW_PC) {
    case TENREAL_CW_PC_24:
        return 24;
    case TENREAL_CW_PC_53:
        return 53;
    default:
        return 64;
    }
}

inline int clz64(uint64_t v) noexcept { return std::countl_zero(v); }

// x * y + z for finite, non-zero operands (see the file comment).
inline Ext80 fma_finite(const Ext80 &x, const Ext80 &y, const Ext80 &z) noexcept {
    const unpacked a = unpack(x), b = unpack(y), c = unpack(z);
    if ((sign_exponent_of(x) & exponent_mask) == 0 || (sign_exponent_of(y) & exponent_mask) == 0 ||
        (sign_exponent_of(z) & exponent_mask) == 0)
        raise_flags(TENREAL_SW_DE);
    UInt128 product;
    tenreal_ui64x64to128(a.m, b.m, &product);
    wide256 p;
    p.w[0] = product.w[0] | (uint64_t{product.w[1]} << 32);
    p.w[1] = product.w[2] | (uint64_t{product.w[3]} << 32);
    // both at their top bit: the product's at 127, z's at 63
    const int lp = 127 - p.top();
    p = shifted_left(p, lp);
    const int ep = a.e + b.e - lp, top_p = ep + 127;
    wide256 zw;
    const int lz = clz64(c.m);
    zw.w[0] = c.m << lz;
    const int ez = c.e - lz, top_z = ez + 63;
    const bool negative_p = a.negative != b.negative;

    const int top = top_p > top_z ? top_p : top_z;
    const int base = top - 254;  // the window's bit i weighs 2^(base + i)
    const wide256 wp = place(p, ep - base), wz = place(zw, ez - base);
    wide256 s;
    bool negative;
    if (negative_p == c.negative) {
        s = sum(wp, wz);
        negative = negative_p;
    } else {
        const int order = compare(wp, wz);
        if (order == 0) {  // an exact zero: the caller's direction decides its sign
            Ext80 minus_z, r;
            tenreal_echsign(&z, &minus_z);
            tenreal_eadd(&z, &minus_z, &r);
            return r;
        }
        s = order > 0 ? difference(wp, wz) : difference(wz, wp);
        negative = order > 0 ? negative_p : c.negative;
    }
    const int h = s.top();
    const int e = base + h;  // the sum is in [2^e, 2^(e+1))
    const uint16_t sign = negative ? sign_bit : 0;

    if (e >= 16384) {
        Ext80 largest = make_bits(static_cast<uint16_t>(sign | 0x7FFE), ~uint64_t{0}), r;
        tenreal_emul(&largest, &tnr_const_2, &r);
        return r;
    }
    if (e >= -16317) {
        const uint64_t hi_m = s.word_at(h - 63);
        const bool g = s.bit(h - 64), st = s.any_below(h - 64);
        const Ext80 hi = make_bits(static_cast<uint16_t>(sign | (e + exponent_bias)), hi_m);
        Ext80 lo = make_bits(sign, 0), r;
        if (g && st)
            lo = make_bits(static_cast<uint16_t>(sign | (e - 64 + exponent_bias)), 0xC000000000000000ull);
        else if (g)
            lo = make_bits(static_cast<uint16_t>(sign | (e - 64 + exponent_bias)), integer_bit);
        else if (st)
            lo = make_bits(static_cast<uint16_t>(sign | (e - 65 + exponent_bias)), integer_bit);
        tenreal_eadd(&hi, &lo, &r);
        return r;
    }

    // A small or tiny result, rounded here.
    const uint32_t cw = tenreal_storecw();
    const int pbits = precision_bits(cw);
    const uint32_t rc = cw & TENREAL_CW_RC;
    // tininess after rounding, with an unbounded exponent
    const int q_unbounded = e - pbits + 1;
    const rounded ru = round_at(s, q_unbounded - base, negative, rc);
    const bool grew = ru.carry || (pbits < 64 && (ru.m >> pbits) != 0);  // rounded up to 2^(e+1)
    const bool reaches_normal = grew ? e + 1 >= -16382 : e >= -16382;
    const bool tiny = !reaches_normal;
    // the result itself
    const int q = q_unbounded > -16445 ? q_unbounded : -16445;
    const rounded rr = round_at(s, q - base, negative, rc);
    Ext80 result;
    if (rr.carry) {
        result = make_bits(static_cast<uint16_t>(sign | (q + 64 + exponent_bias)), integer_bit);  // 2^(q+64)
    } else if (rr.m == 0) {
        result = make_bits(sign, 0);
    } else {
        const int l = clz64(rr.m);
        const int biased = q - l + 63 + exponent_bias;
        if (biased >= 1)
            result = make_bits(static_cast<uint16_t>(sign | biased), rr.m << l);
        else
            result = make_bits(sign, rr.m << (q + 16445));
    }
    uint32_t flags = 0;
    if (rr.inexact) flags |= TENREAL_SW_PE;
    if (tiny && (rr.inexact || !(cw & TENREAL_CW_UM))) flags |= TENREAL_SW_UE;
    if (flags) raise_flags(flags);
    return result;
}

inline Ext80 fma_bits(const Ext80 &x, const Ext80 &y, const Ext80 &z) noexcept {
    auto finite_nonzero = [](const Ext80 &v) {
        return is_number_bits(v) && ((sign_exponent_of(v) & exponent_mask) != 0 || significand_of(v) != 0);
    };
    Ext80 r;
    if (!finite_nonzero(x) || !finite_nonzero(y)) {
        Ext80 p;
        tenreal_emul(&x, &y, &p);
        tenreal_eadd(&p, &z, &r);
        return r;
    }
    if (!is_number_bits(z)) {
        tenreal_eadd(&z, &z, &r);
        return r;
    }
    if ((sign_exponent_of(z) & exponent_mask) == 0 && significand_of(z) == 0) {
        tenreal_emul(&x, &y, &r);
        return r;
    }
    return fma_finite(x, y, z);
}

}  // namespace detail

// fma(x, y, z) (defined): x * y + z rounded once, correctly, under the
// caller's control word (see the comment at the top of this part).
template <class A, class B, class C>
    requires detail::operands<A, B> && detail::operands<detail::common<A, B>, C>
inline auto fma(const A &x, const B &y, const C &z) noexcept {
    using T = detail::common<detail::common<A, B>, C>;
    const T tx(x), ty(y), tz(z);
    return T::from_bits(detail::fma_bits(tx.bits(), ty.bits(), tz.bits()));
}

}  // namespace tenreal

#endif  // TENREAL_DETAIL_FMA_HPP
