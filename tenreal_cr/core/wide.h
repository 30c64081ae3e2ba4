// SPDX-License-Identifier: MIT
// Wide unsigned integer arithmetic for the correctly rounded functions,
// portable to i686 (where GCC has no 128-bit integer type) and inline.
//
// Shared by every function of tenreal_cr: the interface below is stable
// (extend it, do not rename).  Everything is exact integer arithmetic on
// unsigned values unless a comment says "truncated"; nothing here touches
// the x87 unit or MXCSR.
//
//   U128                  two 64-bit words, hi:lo
//   mul64(a, b)           the exact 128-bit product of two 64-bit words
//   mulhi64(a, b)         its high word (floor(a b / 2^64))
//   add, sub              modulo 2^128; add_carry / sub_borrow report the
//                         carry out / borrow out
//   shl, shr              shifts by 0..127 (shr_sticky also reports whether
//                         any 1 bit was shifted out)
//   clz64, clz128         leading zeros (of a non-zero value)
//   mul128_hi(a, b)       floor(a b / 2^128), exact (four products)
//   mul128x64_hi(a, b)    floor(a b / 2^64), a 128-bit, b 64-bit, exact
//   less, equal, is_zero  comparisons
#pragma once

#include <cstdint>

namespace tcr {

struct U128 {
    uint64_t hi;
    uint64_t lo;
};

constexpr U128 u128(uint64_t hi, uint64_t lo) { return U128{hi, lo}; }

#if defined(__SIZEOF_INT128__)
using native_u128 = unsigned __int128;
inline U128 from_native(native_u128 v) { return U128{uint64_t(v >> 64), uint64_t(v)}; }
inline native_u128 to_native(U128 v) { return (native_u128(v.hi) << 64) | v.lo; }

inline U128 mul64(uint64_t a, uint64_t b) { return from_native(native_u128(a) * b); }
inline uint64_t mulhi64(uint64_t a, uint64_t b) { return uint64_t((native_u128(a) * b) >> 64); }
inline U128 add(U128 a, U128 b) { return from_native(to_native(a) + to_native(b)); }
inline U128 sub(U128 a, U128 b) { return from_native(to_native(a) - to_native(b)); }
#else
// 32-bit limbs: four 32 x 32 -> 64 products.
inline U128 mul64(uint64_t a, uint64_t b) {
    const uint64_t a0 = uint32_t(a), a1 = a >> 32, b0 = uint32_t(b), b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // middle column: at most 3 (2^32 - 1) < 2^34, no overflow
    const uint64_t mid = (p00 >> 32) + uint32_t(p01) + uint32_t(p10);
    return U128{p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | uint32_t(p00)};
}
inline uint64_t mulhi64(uint64_t a, uint64_t b) { return mul64(a, b).hi; }
inline U128 add(U128 a, U128 b) {
    const uint64_t lo = a.lo + b.lo;
    return U128{a.hi + b.hi + (lo < a.lo), lo};
}
inline U128 sub(U128 a, U128 b) { return U128{a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }
#endif

inline U128 add64(U128 a, uint64_t b) { return add(a, U128{0, b}); }
inline U128 sub64(U128 a, uint64_t b) { return sub(a, U128{0, b}); }

inline bool equal(U128 a, U128 b) { return a.hi == b.hi && a.lo == b.lo; }
inline bool less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
inline bool is_zero(U128 a) { return (a.hi | a.lo) == 0; }

// a + b with the carry out in *carry (0 or 1).
inline U128 add_carry(U128 a, U128 b, unsigned *carry) {
    const U128 s = add(a, b);
    *carry = less(s, a) ? 1u : 0u;
    return s;
}
// a - b with the borrow out in *borrow (1 when b > a).
inline U128 sub_borrow(U128 a, U128 b, unsigned *borrow) {
    *borrow = less(a, b) ? 1u : 0u;
    return sub(a, b);
}

// Shifts by n in [0, 127].
inline U128 shl(U128 a, unsigned n) {
    if (n == 0) return a;
    if (n >= 64) return U128{a.lo << (n - 64), 0};
    return U128{(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}
inline U128 shr(U128 a, unsigned n) {
    if (n == 0) return a;
    if (n >= 64) return U128{0, a.hi >> (n - 64)};
    return U128{a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}
// a >> n for any n (0 for n >= 128), *sticky set when a 1 bit was dropped.
inline U128 shr_sticky(U128 a, unsigned n, bool *sticky) {
    if (n >= 128) {
        *sticky = !is_zero(a);
        return U128{0, 0};
    }
    const U128 r = shr(a, n);
    *sticky = !equal(shl(r, n), a);
    return r;
}

inline unsigned clz64(uint64_t a) { return unsigned(__builtin_clzll(a)); }  // a != 0
inline unsigned clz128(U128 a) { return a.hi ? clz64(a.hi) : 64 + clz64(a.lo); }  // a != 0

// floor(a * b / 2^64) for a 128-bit a and a 64-bit b (a 128-bit result).
inline U128 mul128x64_hi(U128 a, uint64_t b) {
    const U128 h = mul64(a.hi, b);
    return add64(h, mulhi64(a.lo, b));
}

// floor(a * b / 2^128), exact.
inline U128 mul128_hi(U128 a, U128 b) {
    const U128 hh = mul64(a.hi, b.hi);
    const U128 hl = mul64(a.hi, b.lo);
    const U128 lh = mul64(a.lo, b.hi);
    const uint64_t ll = mulhi64(a.lo, b.lo);
    // the column of 2^64: hl.lo + lh.lo + ll < 3 * 2^64; its high word is
    // the carry into the column of 2^128
    const U128 col = add(add(U128{0, hl.lo}, U128{0, lh.lo}), U128{0, ll});
    return add(add(hh, U128{0, hl.hi}), add(U128{0, lh.hi}, U128{0, col.hi}));
}

}  // namespace tcr
