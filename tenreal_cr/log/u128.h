// SPDX-License-Identifier: MIT
// The kernels' 128-bit integer arithmetic: the core's (core/wide.h) under
// the short names the logarithm, root and power kernels use, plus what
// those kernels need beyond it: shifts by any count, two's complement
// helpers, the 192-bit product of 128 and 64 bits and a short division.
// Portable to i686; nothing here touches the floating-point units.
#pragma once

#include <cstdint>

#include "core/wide.h"

namespace tenreal_cr::w {

using tcr::U128;
using tcr::add;
using tcr::add64;
using tcr::clz64;
using tcr::is_zero;
using tcr::mul64;
using tcr::sub;

inline uint64_t mulhi(uint64_t a, uint64_t b) { return tcr::mulhi64(a, b); }
inline U128 neg(U128 a) { return sub(U128{0, 0}, a); }
inline bool is_neg(U128 a) { return (a.hi >> 63) != 0; }
inline bool lt(U128 a, U128 b) { return tcr::less(a, b); }
inline int clz(U128 a) { return static_cast<int>(tcr::clz128(a)); }  // a != 0

// Logical shifts by any count (0 beyond 127).
inline U128 shl(U128 a, unsigned n) { return n >= 128 ? U128{0, 0} : tcr::shl(a, n); }
inline U128 shr(U128 a, unsigned n) { return n >= 128 ? U128{0, 0} : tcr::shr(a, n); }

// floor(a b / 2^128), exact.
inline U128 mulhi128(U128 a, U128 b) { return tcr::mul128_hi(a, b); }

// a (128 bits) times b (64 bits): the 192-bit product as three words.
struct U192 {
    uint64_t w2, w1, w0;  // most significant first
};
inline U192 mul128x64(U128 a, uint64_t b) {
    const U128 l = mul64(a.lo, b), h = mul64(a.hi, b);
    const uint64_t w1 = h.lo + l.hi;
    return {h.hi + (w1 < h.lo), w1, l.lo};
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
