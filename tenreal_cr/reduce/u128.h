// SPDX-License-Identifier: MIT
// 128-bit unsigned fixed-point arithmetic of the circular and hyperbolic
// functions' fast paths: the core's (core/wide.h: U128, the 64 x 64 -> 128
// product, sums, comparisons, leading zeros), and the two operations those
// paths need beyond it: the truncated 128 x 128 product of three partial
// products, and shifts by any count.  Nothing here touches the x87 or
// MXCSR.
#pragma once

#include <cstdint>

#include "../core/wide.h"

namespace tenreal_cr {

using tcr::add;
using tcr::clz128;
using tcr::less;
using tcr::mul128x64_hi;
using tcr::mul64;
using tcr::mulhi64;
using tcr::sub;
using tcr::U128;

// floor(a * b / 2^128) less at most 3: the dropped partial products
// a.lo * b.lo and the low halves of the two cross products are each below
// one unit.  So a*b/2^128 - 3 < mulhi(a, b) <= a*b/2^128.
inline U128 mulhi(U128 a, U128 b) {
    U128 r = mul64(a.hi, b.hi);
    r = add(r, U128{0, mulhi64(a.hi, b.lo)});
    return add(r, U128{0, mulhi64(a.lo, b.hi)});
}

// a >> n and a << n for any n >= 0 (zero from 128 on).
inline U128 rshift(U128 a, int n) { return n >= 128 ? U128{0, 0} : tcr::shr(a, static_cast<unsigned>(n)); }
inline U128 lshift(U128 a, int n) { return n >= 128 ? U128{0, 0} : tcr::shl(a, static_cast<unsigned>(n)); }

// Leading zeros of a 64-bit word, 64 for zero.
inline int clz64(uint64_t v) { return v ? static_cast<int>(tcr::clz64(v)) : 64; }

}  // namespace tenreal_cr
