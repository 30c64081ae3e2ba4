// SPDX-License-Identifier: MIT
// Floating-point style operations on Wide values (128-bit significands) for
// the fast paths, with their error bounds.  A bound of E units on a Wide v
// means |exact - v| <= E 2^(v.exp - 127); as v >= 2^v.exp, that is a
// relative error below E 2^-127.
#pragma once

#include <cstdint>

#include "approx.h"
#include "atan_table.h"

namespace tenreal_cr {

// 1/d for d = D 2^-128 in [1/2, 1) (D.hi's top bit set), as R 2^-126
// (R < 2^127 + 2^126), relative error below 2^-118.9.
//   A 32-bit start: d32 = floor(D 2^-96) + 1 overestimates 2^32 d by less
//   than 2^-31 relative, so r0 = floor((2^64 - 1)/d32) 2^30 is 1/d 2^62 less
//   at most 2^-30.4 relative.  A Newton step r' = r + r (1 - d r) turns a
//   relative error e into e^2 (1/d (1 - e) -> 1/d (1 - e^2)); in 64-bit
//   fixed point it adds below 2^-61 in either direction (a few units of
//   2^-62 from the truncations): |e1| < 2^-59.5; in 128-bit (three units of
//   2^-126 each in d r and in r e) |e2| < 2^-119 + 2^-123.
inline U128 recip(U128 d) {
    const uint64_t x = d.hi;
    const uint64_t d32 = (x >> 32) + 1;
    uint64_t r = (~0ull / d32) << 30;                 // 1/d in Q2.62, from below
    const uint64_t t = mulhi64(x, r);                 // d r in Q2.62, <= 2^62
    r += mulhi64(r, (1ull << 62) - t) << 2;           // Newton in 64 bits
    const U128 R = {r, 0};                            // Q2.126
    const U128 T = mulhi(d, R);                       // d r, Q2.126
    // 1 - d r, of either sign (the 64-bit step's truncations may leave r
    // a little above 1/d)
    const U128 one = {1ull << 62, 0};
    if (less(T, one)) return add(R, lshift(mulhi(R, sub(one, T)), 2));
    return sub(R, lshift(mulhi(R, sub(T, one)), 2));
}

// a / b for Wide a and b with bounds ea, eb: the quotient and its bound.
// The product with 1/b (3 units of 2^-126 relative to a result >= 2^-125
// of its scale, i.e. 12 units of 2^-127), the reciprocal's 2^-118.9 (< 280
// units) and the operands' relative errors, doubled for the normalisation
// of a result in [1/2, 2).
inline Wide wdiv(const Wide &a, uint64_t ea, const Wide &b, uint64_t eb, uint64_t &err) {
    const U128 r = recip(U128{b.hi, b.lo});
    const U128 p = mulhi(U128{a.hi, a.lo}, r);  // (a/b) 2^126 in mantissa terms
    // a = A 2^(a.exp - 127), b = B 2^(b.exp - 127): a/b = (A/B)
    // 2^(a.exp - b.exp), A/B = p 2^-126.
    uint64_t unused;
    const Wide q = normalize(p, a.exp - b.exp - 126, 0, unused);
    err = 2 * (ea + eb + 12 + 280);
    return q;
}

// 1/sqrt(f) for f = top 2^-64 in [1/4, 1), in Q2.62, within 2^-58.8
// relative.
//   The start: the quadratic Taylor polynomial of f's 1/64 interval at its
//   midpoint (kRsqrtQuad: within 2^-15.6 relative, its coefficients'
//   rounding and the products' truncations adding below 2^-60), then two
//   Newton steps r' = r (3 - f r^2)/2, which turn a relative error e into
//   -1.5 e^2 - 0.5 e^3 (2^-30.6, then 2^-60.6) and add their own
//   truncations: f r and f r^2 floored (within 2^-62 and 4 2^-62, times
//   r/2 <= 1) and the result floored (2^-61): below 2^-59.4 each.  So
//   |r/rho - 1| < 2^-60.6 + 2^-59.4 < 2^-58.8.
inline uint64_t rsqrt64(uint64_t top) {
    const uint64_t *c = kRsqrtQuad[(top >> 58) - 16];
    const uint64_t m = ((top >> 58) << 58) | (1ull << 57);  // the midpoint
    const bool below = top < m;
    const uint64_t d = (below ? m - top : top - m) << 6;  // |d| 2^70 (|d| <= 2^-7)
    const uint64_t lin = mulhi64(c[1], d) >> 5;          // a1 |d| in Q2.62
    const uint64_t quad = mulhi64(c[2], mulhi64(d, d)) >> 10;  // a2 d^2
    uint64_t r = (below ? c[0] + lin : c[0] - lin) + quad;
    for (int i = 0; i < 2; i++) {
        const uint64_t fr = mulhi64(top, r);
        const uint64_t frr = mulhi64(fr, r) << 2;
        r = mulhi64(r, (3ull << 62) - frr) << 1;
    }
    return r;
}

// sqrt(w) for a Wide w with bound ew: the root and its bound, ew + 16384.
//   w = f 2^E with f = F 2^-128 in [1/2, 1) (or F 2^-129 in [1/4, 1/2) to
//   make E even: the dropped bit is 2^-126 relative, one unit of the root).
//   r = rsqrt64(F's top word): within 2^-58.8 (9.2 2^-62) of rho =
//   1/sqrt(f) (f's top word is below f by 2^-62 relative at most, 2^-63 in
//   the root).  Then one step of Heron's iteration with r for 1/(2 sigma):
//     sigma = floor(F_hi r 2^-64) 2^-62, at most 1 - 2^-62, = sqrt(f)
//       (1 + eta), |eta| <= (9.2 + 1 (f's top word) + 2 (the floor) + 1
//       (the cap)) 2^-62 = 13.2 2^-62;
//     D = f - sigma^2, exactly (|D| <= 26.5 2^-62: 128-bit, either sign);
//     s = sigma + D r / 2, the product floored (within 2 u = 2^-127).
//   Heron's exact step sigma + D / (2 sigma) is within f eta^2 / (2 sigma)
//   <= eta^2 < 2785 u of sqrt f; r instead of 1/sigma adds |D|/2
//   |r - 1/sigma| <= 13.25 2^-62 rho (9.2 + 13.2) 2^-62 < 9460 u.  So s is
//   within 12250 u of sqrt f in [1/2, 1): as many units of the root's last
//   bit; w's own relative error ew 2^-127 adds below ew units (halved by
//   the root).  (s is kept in [2^127, 2^128): a value beyond, possible
//   within the bound next to either end, stands at the end, nearer the
//   root.)
inline Wide wsqrt(const Wide &w, uint64_t ew, uint64_t &err) {
    int E = w.exp + 1;
    U128 F = {w.hi, w.lo};
    if (E & 1) {
        F = rshift(F, 1);
        E += 1;
    }
    const uint64_t r = rsqrt64(F.hi);
    uint64_t sigma = mulhi64(F.hi, r);                    // sqrt(f) 2^62
    if (sigma >> 62) sigma = (1ull << 62) - 1;
    const U128 sq = lshift(mul64(sigma, sigma), 4);        // sigma^2 2^128
    const bool dneg = less(F, sq);
    const U128 c = lshift(mul128x64_hi(dneg ? sub(sq, F) : sub(F, sq), r), 1);  // |D| r / 2, 2^-128 units
    const U128 s0 = {sigma << 2, 0};                      // sigma 2^128
    U128 s = dneg ? sub(s0, c) : add(s0, c);
    if (!dneg && less(s, s0)) s = {~0ull, ~0ull};
    if (!(s.hi >> 63)) s = {1ull << 63, 0};
    err = ew + 16384;
    return {s.hi, s.lo, E / 2 - 1};
}

// a * b for Wide values: 3 units of 2^-128 in a product >= 2^-2 of its
// scale, and the operands' relative errors, doubled for the normalisation.
inline Wide wmul(const Wide &a, uint64_t ea, const Wide &b, uint64_t eb, uint64_t &err) {
    const U128 p = mulhi(U128{a.hi, a.lo}, U128{b.hi, b.lo});
    uint64_t unused;
    const Wide q = normalize(p, a.exp + b.exp - 126, 0, unused);
    err = 2 * (ea + eb + 1) + 6 * 2;
    return q;
}

// a + b for positive Wide values: the smaller one shifted into the
// larger's scale (truncated: below one unit), the sum renormalised (a carry
// costs one more unit).  Bound: ea + eb (scaled) + 2.
inline Wide wadd(const Wide &a, uint64_t ea, const Wide &b, uint64_t eb, uint64_t &err) {
    const bool swap = a.exp < b.exp;
    const Wide &x = swap ? b : a, &y = swap ? a : b;
    const uint64_t ex = swap ? eb : ea, ey = swap ? ea : eb;
    const int d = x.exp - y.exp;
    const U128 ys = rshift(U128{y.hi, y.lo}, d);
    const uint64_t eys = d >= 64 ? 1 : (ey >> d) + 1;
    U128 s = add(U128{x.hi, x.lo}, ys);
    if (less(s, U128{x.hi, x.lo})) {  // carry: the sum is in [2^128, 2^129)
        s = rshift(s, 1);
        s.hi |= 1ull << 63;
        err = (ex + eys) / 2 + 2;
        return {s.hi, s.lo, x.exp + 1};
    }
    err = ex + eys + 1;
    return {s.hi, s.lo, x.exp};
}

// a - b for positive Wide values with a > b by more than their bounds:
// the difference renormalised, its bound scaled by the normalising shift.
inline Wide wsub(const Wide &a, uint64_t ea, const Wide &b, uint64_t eb, uint64_t &err) {
    const int d = a.exp - b.exp;  // >= 0
    const U128 bs = rshift(U128{b.hi, b.lo}, d);
    const uint64_t ebs = d >= 64 ? 1 : (eb >> d) + 1;
    const U128 diff = sub(U128{a.hi, a.lo}, bs);
    return normalize(diff, a.exp - 127, ea + ebs + 1, err);
}

}  // namespace tenreal_cr
