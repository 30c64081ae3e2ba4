// SPDX-License-Identifier: MIT
// Unsigned 128-bit integers for the kernels of the logarithm, root and power
// families: a pair of 64-bit words, with the 64 x 64 -> 128-bit product done
// by the compiler's unsigned __int128 where it has one (x86-64) and by four
// 32-bit products elsewhere (i686). Two's complement where a kernel needs a
// sign. Nothing here touches the floating-point units.
#pragma once

#include <cstdint>

namespace tenreal_cr::w {

struct U128 {
    uint64_t hi, lo;
};

inline U128 mul64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
    const uint64_t al = a & 0xFFFFFFFFu, ah = a >> 32, bl = b & 0xFFFFFFFFu, bh = b >> 32;
    const uint64_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
    const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
#endif
}

inline uint64_t mulhi(uint64_t a, uint64_t b) { return mul64(a, b).hi; }

inline U128 add(U128 a, U128 b) {
    const uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo), lo};
}
inline U128 sub(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }
inline U128 neg(U128 a) { return sub(U128{0, 0}, a); }
inline U128 add64(U128 a, uint64_t b) { return add(a, U128{0, b}); }
inline bool is_neg(U128 a) { return (a.hi >> 63) != 0; }
inline bool lt(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
inline bool is_zero(U128 a) { return (a.hi | a.lo) == 0; }

// Logical shifts by 0..127 (0 and >= 128 handled: >= 128 gives 0).
inline U128 shl(U128 a, unsigned n) {
    if (n == 0) return a;
    if (n >= 128) return {0, 0};
    if (n >= 64) return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}
inline U128 shr(U128 a, unsigned n) {
    if (n == 0) return a;
    if (n >= 128) return {0, 0};
    if (n >= 64) return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}
// Arithmetic shift (floor division by 2^n) of a two's complement value.
inline U128 sar(U128 a, unsigned n) {
    if (!is_neg(a)) return shr(a, n);
    return neg(add64(shr(sub(neg(a), U128{0, 1}), n), 1));  // -(floor((-a - 1) / 2^n) + 1)
}

inline int clz64(uint64_t x) { return __builtin_clzll(x); }  // x != 0
inline int clz(U128 a) { return a.hi ? clz64(a.hi) : 64 + clz64(a.lo); }  // a != 0

// a (128 bits) times b (64 bits): the 192-bit product as three words.
struct U192 {
    uint64_t w2, w1, w0;  // most significant first
};
inline U192 mul128x64(U128 a, uint64_t b) {
    const U128 l = mul64(a.lo, b), h = mul64(a.hi, b);
    const uint64_t w1 = h.lo + l.hi;
    return {h.hi + (w1 < h.lo), w1, l.lo};
}

// The top 128 bits of the 256-bit product a * b: floor(a * b / 2^128).
inline U128 mulhi128(U128 a, U128 b) {
    const U128 hh = mul64(a.hi, b.hi), hl = mul64(a.hi, b.lo), lh = mul64(a.lo, b.hi);
    const uint64_t ll_hi = mulhi(a.lo, b.lo);
    // middle column: hh.lo + hl.hi + lh.hi plus carries from hl.lo + lh.lo + ll_hi
    uint64_t c = hl.lo + lh.lo;
    unsigned carry = c < hl.lo;
    c += ll_hi;
    carry += c < ll_hi;
    U128 r{hh.hi, hh.lo};
    r = add64(r, hl.hi);
    r = add64(r, lh.hi);
    r = add64(r, carry);
    return r;
}

// Exact floor division of a 128-bit value by a small divisor (< 2^32).
inline U128 div_small(U128 a, uint32_t d) {
    uint64_t r = 0;
    uint32_t q[4];
    const uint32_t limbs[4] = {static_cast<uint32_t>(a.hi >> 32), static_cast<uint32_t>(a.hi),
                               static_cast<uint32_t>(a.lo >> 32), static_cast<uint32_t>(a.lo)};
    for (int i = 0; i < 4; ++i) {
        const uint64_t cur = (r << 32) | limbs[i];
        q[i] = static_cast<uint32_t>(cur / d);
        r = cur % d;
    }
    return {(static_cast<uint64_t>(q[0]) << 32) | q[1], (static_cast<uint64_t>(q[2]) << 32) | q[3]};
}

}  // namespace tenreal_cr::w
