// SPDX-License-Identifier: MIT
// 128-bit unsigned fixed-point helpers for the circular functions' fast
// paths: plain integer arithmetic on the core's 64 x 64 -> 128 product
// (core/wide.h, portable to i686), with the truncating 128 x 128 product and
// the shifts of any count these kernels use.  Nothing here touches the x87
// or MXCSR.  (A type of its own, not tcr::U128, so that argument-dependent
// lookup never mixes the two sets of shifts.)
#pragma once

#include <cstdint>

#include "../core/wide.h"

namespace tenreal_cr {

struct U128 {
    uint64_t hi, lo;
};

// The full product a * b: the core's (native on x86-64, 32-bit halves on
// i686).
inline U128 mul64(uint64_t a, uint64_t b) {
    const tcr::U128 p = tcr::mul64(a, b);
    return {p.hi, p.lo};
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
