// SPDX-License-Identifier: MIT
// Signed multiword fixed point for the accurate paths of the circular,
// hyperbolic and inverse functions, over the core's multiword numbers
// (core/mp.h): n 64-bit words, least significant first, the top word the
// integer part, here read in two's complement, so that a value is
// sum w[i] 2^(64 (i - (n - 1))).  One "unit" is the weight of the last
// word's bit, 2^(-64 (n - 1)).  The core's operations do the work (its sums
// and differences are the same bits in two's complement); this file adds
// the signs (negation, signed products and quotients, the arithmetic
// shift), constants, bit access and the reciprocal.  Plain integer
// arithmetic, nothing on the x87 or MXCSR.
//
// Error conventions: add, sub and neg are exact (the integer part must not
// overflow); mul truncates the magnitude of the exact product (error below
// one unit); mul_small is exact; div_small truncates the magnitude (error
// below one unit).
#pragma once

#include <cstdint>

#include "../core/mp.h"
#include "u128.h"

namespace tenreal_cr {

using Fx = tcr::Mp;
inline constexpr int kFxMax = tcr::kMpMaxWords;

inline Fx fx_zero(int n) {
    Fx r;
    tcr::mp_zero(r, n);
    return r;
}

inline Fx fx_int(int n, int64_t v) {
    Fx r = fx_zero(n);
    r.w[n - 1] = static_cast<uint64_t>(v);
    return r;
}

// The fraction words of a table (most significant first, `count` of them)
// after the integer part `ip`; words past the table are zero.
inline Fx fx_from_table(int n, int64_t ip, const uint64_t *be, int count) {
    Fx r = fx_zero(n);
    r.w[n - 1] = static_cast<uint64_t>(ip);
    for (int i = 0; i < n - 1 && i < count; i++) r.w[n - 2 - i] = be[i];
    return r;
}

inline bool fx_negative(const Fx &a) { return static_cast<int64_t>(a.w[a.n - 1]) < 0; }

inline bool fx_is_zero(const Fx &a) { return tcr::mp_is_zero(a); }

inline Fx fx_add(const Fx &a, const Fx &b) {
    Fx r;
    tcr::mp_add(r, a, b);
    return r;
}

inline Fx fx_sub(const Fx &a, const Fx &b) {
    Fx r;
    tcr::mp_sub(r, a, b);
    return r;
}

inline Fx fx_neg(const Fx &a) { return fx_sub(fx_zero(a.n), a); }

inline Fx fx_abs(const Fx &a) { return fx_negative(a) ? fx_neg(a) : a; }

// |a| |b| truncated, for non-negative a and b (|a b| < 2^63).
inline Fx fx_mul_pos(const Fx &a, const Fx &b) {
    Fx r;
    tcr::mp_mul(r, a, b);
    return r;
}

inline Fx fx_mul(const Fx &a, const Fx &b) {
    const bool na = fx_negative(a), nb = fx_negative(b);
    Fx r = fx_mul_pos(na ? fx_neg(a) : a, nb ? fx_neg(b) : b);
    return na != nb ? fx_neg(r) : r;
}

// a k exactly, for non-negative a (the product must fit).
inline Fx fx_mul_small(const Fx &a, uint32_t k) {
    Fx r;
    tcr::mp_mul_u64(r, a, k);
    return r;
}

// a / d with the magnitude truncated, 0 < d < 2^32, any sign of a.
inline Fx fx_div_small(const Fx &a, uint32_t d) {
    const bool na = fx_negative(a);
    Fx r;
    tcr::mp_div_u64(r, na ? fx_neg(a) : a, d);
    return na ? fx_neg(r) : r;
}

// a 2^-k (arithmetic shift, truncating toward minus infinity), 0 <= k.
inline Fx fx_shr(const Fx &a, int k) {
    const int n = a.n, ws = k / 64, bs = k % 64;
    const uint64_t fill = fx_negative(a) ? ~0ull : 0;
    Fx r;
    r.n = n;
    for (int i = 0; i < n; i++) {
        const int j = i + ws;
        const uint64_t lo = j < n ? a.w[j] : fill;
        const uint64_t hi = j + 1 < n ? a.w[j + 1] : fill;
        r.w[i] = bs ? (lo >> bs) | (hi << (64 - bs)) : lo;
    }
    return r;
}

// Position of the leading one bit of a non-negative a, counted from bit 0
// of word 0; -1 for zero.
inline int fx_lead(const Fx &a) {
    for (int i = a.n - 1; i >= 0; i--)
        if (a.w[i]) return 64 * i + 63 - clz64(a.w[i]);
    return -1;
}

// Bit `pos` of a (0 = least significant).
inline unsigned fx_bit(const Fx &a, int pos) {
    return static_cast<unsigned>(a.w[pos / 64] >> (pos % 64)) & 1u;
}

// 64 bits of a starting at bit pos upwards (bits below 0 read as 0).
inline uint64_t fx_bits64(const Fx &a, int pos) {
    const int wi = pos >= 0 ? pos / 64 : (pos - 63) / 64;
    const int bs = pos - 64 * wi;
    const uint64_t lo = wi >= 0 && wi < a.n ? a.w[wi] : 0;
    const uint64_t hi = wi + 1 >= 0 && wi + 1 < a.n ? a.w[wi + 1] : 0;
    return bs ? (lo >> bs) | (hi << (64 - bs)) : lo;
}

}  // namespace tenreal_cr

namespace tenreal_cr {

// a 2^k exactly (the value must fit), 0 <= k.
inline Fx fx_shl(const Fx &a, int k) {
    Fx r;
    tcr::mp_shl(r, a, static_cast<unsigned>(k));
    return r;
}

// 1/b for 1/2 <= b < 2 (b's error not included): below 1/b, within 6 units.
//   Start: 1/b to 6 bits below from the top word; Newton steps
//   r' = r + r (1 - b r) square the relative error (from below) and add
//   below 4 units (two truncated products, the second scaled by r < 2); so
//   after enough steps to pass the width, the error is below 4 + (the
//   square of the previous, itself below 2^-64(n-1)/2 ... ) < 6 units.
inline Fx fx_recip(const Fx &b) {
    const int n = b.n;
    // 60-bit start from the top 64 bits of b (b = B 2^-62 in Q2.62)
    const uint64_t B = (b.w[n - 1] << 62) | (b.w[n - 2] >> 2);
    const uint64_t d32 = (B >> 32) + 1;  // B / 2^32 < d32 <= 2^31 ...
    // 1/b = 2^62 / B, in Q2.62 that is 2^124 / B ~ 2^92 / d32
    uint64_t r0 = (~0ull / d32) << 28;   // from below, ~30 bits
    Fx r = fx_zero(n);
    r.w[n - 1] = r0 >> 62;
    r.w[n - 2] = r0 << 2;
    const Fx one = fx_int(n, 1);
    for (int bits = 28; bits < 64 * (n - 1) + 4; bits *= 2) {
        const Fx e = fx_sub(one, fx_mul(b, r));
        r = fx_add(r, fx_mul(r, e));
    }
    // one more step absorbs the rounding of the last
    const Fx e = fx_sub(one, fx_mul(b, r));
    return fx_add(r, fx_mul(r, e));
}

}  // namespace tenreal_cr
