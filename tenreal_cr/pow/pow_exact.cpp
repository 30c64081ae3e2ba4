// SPDX-License-Identifier: MIT
// pow's exact cases (see pow_exact.h).
//
// Write |x| = a 2^g and |y| = b 2^h with a, b odd. |x|^y is a dyadic
// rational exactly when x^(1/2^k) is one for the k with y = +-b/2^k (k =
// -h > 0; for integer y it always is): by Bezout, 1 = u b + v 2^k, so
// x^(1/2^k) = (x^(b/2^k))^u x^v. Then:
// - a = 1: |x|^y = 2^(g y), on the grid iff g y is an integer (else
//   2^(g y) is irrational);
// - a > 1, y > 0 an integer: a^y 2^(g y), on the grid iff a^y < 2^65, which
//   needs y <= 41 (3^41 < 2^65 < 3^42: pow(3, 41) is a 64-bit midpoint);
// - a > 1, y = b / 2^k: a must be c^(2^k) (c odd > 1, so 2^k <= 40 as
//   3^64 > 2^64: k <= 5) and 2^k must divide g; then |x|^y = c^b 2^(g b /
//   2^k), on the grid iff c^b < 2^65 (b <= 41);
// - a > 1, y < 0: |x|^y has the odd denominator a^|y| (or c^b): never on
//   the grid.
// These are all the points of the grid pow can hit: any other result is
// irrational or a dyadic rational with more than 65 significant bits.

#include "pow_exact.h"

namespace tenreal_cr::powk {

namespace {

// floor(sqrt(v)) for v < 2^64, exactly.
uint64_t isqrt(uint64_t v) {
    uint64_t r = 0;
    for (int b = 31; b >= 0; --b) {
        const uint64_t t = r | (uint64_t{1} << b);
        if (t * t <= v) r = t;  // t < 2^32: t * t does not overflow
    }
    return r;
}

// c^e for odd c, when it stays below 2^65 (false otherwise).
bool small_power(uint64_t c, uint64_t e, w::U128 *out) {
    w::U128 p{0, 1};
    for (uint64_t i = 0; i < e; ++i) {
        // p < 2^65 and c < 2^64: the product fits 129 bits; stop once past 2^65
        const w::U128 lo = w::mul64(p.lo, c);
        const uint64_t hi = p.hi * c;  // p.hi <= 1
        if (p.hi > 1 || hi > 1 || lo.hi > 1 || (hi != 0 && lo.hi + hi > 1)) return false;
        p = w::U128{lo.hi + hi, lo.lo};
        if (p.hi > 1) return false;
    }
    *out = p;
    return true;
}

}  // namespace

bool pow_exact(uint64_t mx, int32_t ex, uint64_t my, int32_t ey, bool y_neg, Exact *out) {
    const int tzx = __builtin_ctzll(mx), tzy = __builtin_ctzll(my);
    const uint64_t a = mx >> tzx, b = my >> tzy;
    const int64_t g = static_cast<int64_t>(ex) - 63 + tzx;  // |x| = a 2^g
    const int64_t h = static_cast<int64_t>(ey) - 63 + tzy;  // |y| = b 2^h
    if (a == 1) {
        // 2^(g y): g y = +-g b 2^h
        if (g == 0) {
            *out = Exact{w::U128{0, 1}, 0, false};  // |x| = 1
            return true;
        }
        const uint64_t ag = static_cast<uint64_t>(g < 0 ? -g : g);
        if (h < 0 && (h < -63 || __builtin_ctzll(ag) < -h)) return false;  // g y not an integer
        const bool neg = (g < 0) != y_neg;
        // |g y| = ag b 2^h: beyond 2^40 it is far out of range whatever its exact value
        const int bits = 64 - __builtin_clzll(ag) + 64 - __builtin_clzll(b) + static_cast<int>(h);
        if (bits > 40) {
            *out = Exact{w::U128{0, 1}, neg ? -1 : 1, true};
            return true;
        }
        const int64_t gy = h >= 0 ? static_cast<int64_t>(ag * b) << h : static_cast<int64_t>((ag >> -h) * b);
        *out = Exact{w::U128{0, 1}, neg ? -gy : gy, false};
        return true;
    }
    if (y_neg) return false;
    uint64_t c = a, e = 0;
    int64_t gc = g;  // |x|^(1/2^k) = c 2^gc
    if (h >= 0) {
        if (h > 6 || (b << h) > 41) return false;
        e = b << h;
    } else {
        if (h < -5) return false;
        for (int64_t i = 0; i < -h; ++i) {
            const uint64_t r = isqrt(c);
            if (r * r != c || (gc & 1) != 0) return false;
            c = r;
            gc /= 2;
        }
        if (b > 41) return false;
        e = b;
    }
    w::U128 p;
    if (!small_power(c, e, &p)) return false;
    *out = Exact{p, gc * static_cast<int64_t>(e), false};
    return true;
}

}  // namespace tenreal_cr::powk
