// SPDX-License-Identifier: MIT
// 128-bit unsigned fixed-point helpers for the circular functions' fast
// paths: plain integer arithmetic, portable to i686 (where GCC has no
// __int128) through 32-bit halves.  Nothing here touches the x87 or MXCSR.
#pragma once

#include <cstdint>

namespace tenreal_cr {

struct U128 {
    uint64_t hi, lo;
};

// The same product through 32-bit halves (what i686 runs; tested against
// the native product on x86-64).
inline U128 mul64_portable(uint64_t a, uint64_t b) {
    const uint64_t al = static_cast<uint32_t>(a), ah = a >> 32;
    const uint64_t bl = static_cast<uint32_t>(b), bh = b >> 32;
    const uint64_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
    const uint64_t mid = (ll >> 32) + static_cast<uint32_t>(lh) + static_cast<uint32_t>(hl);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | static_cast<uint32_t>(ll)};
}

// The full product a * b.
inline U128 mul64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
    return mul64_portable(a, b);
#endif
}

inline uint64_t mulhi64(uint64_t a, uint64_t b) { return mul64(a, b).hi; }

inline U128 add(U128 a, U128 b) {
    const uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo), lo};
}

inline U128 sub(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }

inline bool less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

// floor(a * b / 2^128) less at most 3: the dropped partial products
// a.lo * b.lo and the low halves of the two cross products are each below
// one unit.  So a*b/2^128 - 3 < mulhi(a, b) <= a*b/2^128.
inline U128 mulhi(U128 a, U128 b) {
    U128 r = mul64(a.hi, b.hi);
    r = add(r, U128{0, mulhi64(a.hi, b.lo)});
    return add(r, U128{0, mulhi64(a.lo, b.hi)});
}

inline U128 shr(U128 a, int n) {  // 0 <= n
    if (n == 0) return a;
    if (n >= 128) return {0, 0};
    if (n >= 64) return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

inline U128 shl(U128 a, int n) {  // 0 <= n < 128
    if (n == 0) return a;
    if (n >= 64) return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

inline int clz64(uint64_t v) { return v ? __builtin_clzll(v) : 64; }
inline int clz128(U128 a) { return a.hi ? clz64(a.hi) : 64 + clz64(a.lo); }

}  // namespace tenreal_cr
