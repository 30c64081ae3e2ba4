// SPDX-License-Identifier: MIT
// Exact argument reduction for the circular functions: x = m 2^s (a 64-bit
// integer significand m with its top bit set, any binary80 exponent) is
// written as  x 2/pi = 4 j + q + y  with an integer j, the quadrant q in
// 0..3 and |y| <= 1/2 (so sin x = sin(pi/2 (q + y)) ...), by a Payne-Hanek
// style product of m and a window of the bits of 2/pi, in integer
// arithmetic.  Also the exact reduction of pi-scaled arguments (sinpi ...).
//
// This file's interface is used by the circular functions and their tests.
//
// Why a window suffices.  Write 2/pi = sum_{i>=1} b_i 2^-i.  The bits with
// i <= s - 2 contribute m b_i 2^(s-i), a multiple of 4: they change only j.
// So only the bits from i0 = max(1, s - 1) on matter; taking W words of them
// (the integer floor(frac(2^(i0-1) 2/pi) 2^(64W))) gives
//     x 2/pi mod 4 = m (window + d) 2^-qp,  0 <= d < 1,
//     qp = 64 W + i0 - 1 - s,
// so the computed value m window 2^-qp is below the exact one by less than
// m 2^-qp < 2^(64 - qp).
//
// How close y can come to 0.  tenreal_cr/tools/worst_reduction.py runs the
// continued fraction of frac(2^s 2/pi) for every exponent: over all binary80
// x with |x| >= 1/2, |x 2/pi - nearest integer| >= 2^-76.19 (the extreme is
// m = 0xf28ab66522546ee1, s = 10531).  With W = 5 words (the fast path),
// qp >= 318, so the error 2^(64 - qp) <= 2^-254 is at most 2^-177 relative
// to |y|: far below the 128 bits the fast kernels keep.  For 1 <= |x| <
// 2^11 the fast path takes W = 4 words from bit 1 on (s <= -53, so qp =
// 256 - s >= 309): an error below 2^-245, 2^-168 relative to |y|; below 1
// (reduce.cpp) three words.
#pragma once

#include <cstdint>

#include "mpfix.h"
#include "u128.h"

namespace tenreal_cr {

// |y| = y 2^-(128 + k) with y.hi's top bit set, y the truncation of the
// exact reduced value's magnitude (yneg: y < 0); quadrant q in 0..3.
// Bound: |exact |y| - y 2^-(128+k)| < 1.01 units of 2^-(128+k).
struct Reduced {
    unsigned q;
    bool yneg;
    int k;
    U128 y;
};

// x = m 2^s, m >= 2^63, s <= 16320, |x| >= 2^-64.
void reduce_fast(uint64_t m, int s, Reduced &r);

// The same reduction as a multiword fixed-point y in [-1/2, 1/2] of n words
// (1 < n <= kFxMax - 2), error below 2 units; returns the quadrant.
unsigned reduce_accurate(uint64_t m, int s, int n, Fx &y);

// The exact reduction of 2x mod 4 = q + y for the pi-scaled functions
// (sinpi x = sin(pi/2 2x)): y exact, in the same form as reduce_fast's
// (k large for tiny y); returns false when y = 0 (2x an integer), with the
// quadrant still set.
bool reduce_pi(uint64_t m, int s, Reduced &r);

}  // namespace tenreal_cr
