// SPDX-License-Identifier: MIT
// Powers of five as 128-bit significands, every one from the table of
// pow5_table.h (every 27th power) times a 64-bit power 5^r, r < 27: cut
// down for the reader, which needs a bound below, and rounded up for the
// writer, which needs one above.
#pragma once

#include <cstdint>

#include "intmath.h"
#include "pow5_table.h"

namespace numtext {

// 5^q ~ (hi 2^64 + lo) 2^b with 2^127 <= hi 2^64 + lo < 2^128.
struct Pow5 {
    uint64_t hi, lo;
    int b;
};

namespace detail {

// The entry of 5^q and the factor 5^r that it needs; M 2^b, M cut down.
inline Pow5 pow5_entry(int q, int *r) {
    const int from = q - kPow5TableFirst;  // >= 0 over the whole range
    const int a = from / kPow5TableStep;
    *r = from % kPow5TableStep;
    return {kPow5Table[a][0], kPow5Table[a][1], floor_log2_pow5(q - *r) - 127};
}

// The 192-bit product w2:w1:w0 of M and 5^r (r >= 1): at least 5 x 2^127,
// so w2 >= 2, and below 2^191.
struct Product {
    uint64_t w2, w1, w0;
};

inline Product times_pow5(uint64_t hi, uint64_t lo, int r) {
    const U128 a = mul64(lo, kPow5u64[r]), c = mul64(hi, kPow5u64[r]);
    const uint64_t w1 = a.hi + c.lo;
    return {c.hi + (w1 < a.hi ? 1 : 0), w1, a.lo};
}

}  // namespace detail

// 5^q from below, -4995 <= q <= 4994: M 2^b <= 5^q < (M + 3) 2^b, exact
// for q = 0, 27 and 54.  Less than a unit from cutting the product to 128
// bits, and the entry's shortfall of less than a unit scaled by 5^r /
// 2^shift < 2.
inline Pow5 pow5_below(int q) {
    int r;
    Pow5 g = detail::pow5_entry(q, &r);
    if (r == 0) return g;
    const detail::Product p = detail::times_pow5(g.hi, g.lo, r);
    const int sh = 64 - clz64(p.w2);  // 2 .. 63
    g.hi = (p.w2 << (64 - sh)) | (p.w1 >> sh);
    g.lo = (p.w1 << (64 - sh)) | (p.w0 >> sh);
    g.b += sh;
    return g;
}

// 5^q from above, -4995 <= q <= 4994: 5^q <= M 2^b, M at most 3 units above
// the true significand (one from the entry rounded up, one from rounding
// the product up, and the entry's unit scaled by 5^r / 2^shift < 2), and
// exact (M 2^b = 5^q) for 0 <= q <= 55, where 5^q fits in 128 bits.
inline Pow5 pow5_above(int q) {
    int r;
    Pow5 g = detail::pow5_entry(q, &r);
    // The entries are exact for 5^0, 5^27 and 5^54 only; the others round
    // up by one unit (no entry is all ones: tools/pow5_table.py --check).
    const unsigned entry = static_cast<unsigned>(q - r);
    if (entry != 0 && entry != 27 && entry != 54 && ++g.lo == 0) ++g.hi;
    if (r == 0) return g;
    const detail::Product p = detail::times_pow5(g.hi, g.lo, r);
    const int sh = 64 - clz64(p.w2);
    g.hi = (p.w2 << (64 - sh)) | (p.w1 >> sh);
    g.lo = (p.w1 << (64 - sh)) | (p.w0 >> sh);
    g.b += sh;
    if (p.w0 << (64 - sh)) {  // round up
        if (++g.lo == 0 && ++g.hi == 0) {
            g.hi = 1ull << 63;
            ++g.b;
        }
    }
    return g;
}

}  // namespace numtext
