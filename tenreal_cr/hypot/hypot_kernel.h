// SPDX-License-Identifier: MIT
// The hypot kernel of tenreal_cr: sqrt(x^2 + y^2) to 66 bits and a sticky
// bit, decided exactly (integer arithmetic, no floating point), inline so
// that the function compiles it into its own code.
//
// Method
// ------
// With d = ex - ey >= 0:
// - d >= 35: Y / X < 2^-34, so X < hypot = X sqrt(1 + (Y/X)^2) < X (1 +
//   2^-69): strictly above the grid point X and below a quarter of the
//   65-bit grid's step above it. The Approx is X plus one unit of the 128th
//   bit.
// - otherwise S = mx^2 + my^2 2^(-2d) (hypot = sqrt(S) 2^(ex - 63); S in
//   [2^126, 2^129)) is formed exactly as a 128-bit integer part and a
//   128-bit fraction, and T = 16 S (4 S when S >= 2^128) truncated to an
//   integer in [2^130, 2^132), the dropped bits kept as a sticky flag
//   (floor(sqrt) of T plus a fraction is floor(sqrt(T)), as (Y + 1)^2 is an
//   integer above T). Y = floor(sqrt(T)) has 66 bits; hypot = sqrt(T)
//   2^(ex - 65) (2^(ex - 64)).
//   As for the cube root: w ~ t^(-1/2) (t = T / 2^130 in [1, 4)) from the
//   table's line w0 (2^-17.42) and one step of the series t^(-1/2) = w0
//   (1 - e)^(-1/2) = w0 (1 + e/2 + 3e^2/8 + 5e^3/16 + ...), e = 1 - t w0^2
//   (|e| < 2 2^-17.42 (1.0001) < 2^-16.41), in 64-bit fixed point: t w0^2
//   loses under 2^-59 (w0^2's floor, 2^-62, times t < 4, and the second
//   floor, 2^-60), which moves w by under 2^-59 w0 (1/2 + |e|) < 2^-59.99;
//   the series' floors (e/2, e/4, e/16, e^2, the product) 5 units of 2^-64,
//   the last product's floor 2^-63, the tail sum_{k>=4} (35/128 ...) e^k <
//   0.2735 e^4 / (1 - |e|) < 2^-67.5: w within 2^-59.99 + 2^-61.4 +
//   2^-67.5 < 2^-59.5, below the 2^-57.5 the rest takes (the kernel test
//   measures 2^-60.1 at worst over every bin); y = t w 2^62 (8 y within 2^8.6 of sqrt(T)); D = T - 64
//   y^2 exactly; the correction D / (2 sqrt(T)) ~ D w 2^-129 within 2^-47.6
//   (2^-57 of it from w, 2^-48.8 from the dropped second-order term). When
//   the fraction of G = 8 y + correction is farther than 2^-37 from an
//   integer, Y = floor(G) with the sticky bit set is proven; else the sign of
//   T - Y1^2 for Y1 = round(G), exact, decides.
// v = Y | s lies strictly between the same 65-bit grid neighbours as the
// exact value, or is it.
#pragma once

#include <cstdint>

#include "../log/log_fast.h"
#include "../log/log_kernel.h"
#include "../cbrt/root_start.h"
#include "rsqrt_tables.h"

namespace tenreal_cr::hypotk {

using w::U128;

namespace detail {

// w0 2^63 from the table's line at M (the bin of p and M's top bits).
inline uint64_t start(uint64_t M, unsigned p) { return roots::line_start<kBits>(kStart, M, p); }

// w0 (W0 = w0 2^63) refined to t^(-1/2), t = M 2^(p - 63).
inline uint64_t refine(uint64_t W0, uint64_t M, unsigned p) {
    const uint64_t w2 = w::mulhi(W0, W0);         // w0^2 2^62
    const uint64_t rho = w::mulhi(w2, M) << p;    // t w0^2 2^61
    const int64_t E = static_cast<int64_t>((uint64_t{1} << 61) - rho) * 8;  // e 2^64, |E| < 2^47.6
    const int64_t e2 = logk::fast::mulhs(E, E);   // e^2 2^64
    const int64_t c = static_cast<int64_t>(uint64_t{3} << 61) + (E >> 2) + (E >> 4);  // 3/8 + 5e/16
    const int64_t q = (E >> 1) + logk::fast::mulhs(c, e2);                              // e/2 + e^2 (...)
    return W0 + static_cast<uint64_t>(logk::fast::mulhs(static_cast<int64_t>(W0), q));
}

// Sign of T - Y^2, T in three words (least significant first), Y < 2^67.
inline int compare_square(const uint64_t T[3], U128 Y) {
    const U128 ll = w::mul64(Y.lo, Y.lo), hl = w::mul64(Y.hi, Y.lo);
    const U128 mid = w::add(U128{0, ll.hi}, w::shl(hl, 1));
    const uint64_t sq[3] = {ll.lo, mid.lo, mid.hi + Y.hi * Y.hi};
    for (int i = 2; i >= 0; --i)
        if (T[i] != sq[i]) return T[i] > sq[i] ? 1 : -1;
    return 0;
}

}  // namespace detail

// sqrt(X^2 + Y^2) for X = mx 2^(ex - 63) >= Y = my 2^(ey - 63) > 0 (both
// significands normalised), as an Approx with err 0 lying in the same open
// interval between 65-bit grid neighbours as the exact value, or equal to
// it when that is on the grid.
inline logk::Approx hypot_class(uint64_t mx, int32_t ex, uint64_t my, int32_t ey) {
    const int32_t d = ex - ey;
    if (d >= 35) return logk::Approx{false, U128{mx, 1}, ex - 127, 0};
    // S = mx^2 + my^2 2^(-2d) (hypot = sqrt(S) 2^(ex - 63)): hh its part
    // above the units, ll the 128-bit fraction below, exactly
    const U128 xx = w::mul64(mx, mx), yy = w::mul64(my, my);
    const unsigned s2 = static_cast<unsigned>(2 * d);  // 0 .. 68
    const U128 hh = w::add(xx, w::shr(yy, s2));
    const U128 ll = s2 ? w::shl(yy, 128 - s2) : U128{0, 0};
    const bool carry = w::lt(hh, xx);  // S >= 2^128
    // T = 16 S in [2^130, 2^132) (or 4 S when S >= 2^128), three words,
    // the fraction's bits below T's last one kept as a sticky flag
    uint64_t T[3];
    bool sticky_in;
    int32_t scale;  // hypot = sqrt(T) 2^scale
    if (!carry) {
        T[0] = (hh.lo << 4) | (ll.hi >> 60);
        T[1] = (hh.hi << 4) | (hh.lo >> 60);
        T[2] = hh.hi >> 60;
        sticky_in = ((ll.hi << 4) | ll.lo) != 0;
        scale = ex - 65;
    } else {
        T[0] = (hh.lo << 2) | (ll.hi >> 62);
        T[1] = (hh.hi << 2) | (hh.lo >> 62);
        T[2] = 4 + (hh.hi >> 62);
        sticky_in = ((ll.hi << 2) | ll.lo) != 0;
        scale = ex - 64;
    }
    // t = T / 2^130 = m 2^p
    const unsigned p = T[2] >> 3 ? 1 : 0;  // T >= 2^131
    const uint64_t M = p ? (T[2] << 60) | (T[1] >> 4) : (T[2] << 61) | (T[1] >> 3);
    const uint64_t W = detail::refine(detail::start(M, p), M, p);
    const uint64_t y = w::mulhi(W, M) << p;  // sqrt(t) 2^62
    // D = T - 64 y^2 (|D| < 2^77)
    const U128 y2s = w::shl(w::mul64(y, y), 6);
    const uint64_t y2top = w::mul64(y, y).hi >> 58;
    const U128 Tl{T[1], T[0]};
    U128 D = w::sub(Tl, y2s);
    const uint64_t Dtop = T[2] - y2top - (w::lt(Tl, y2s) ? 1 : 0);
    const bool negd = (Dtop >> 63) != 0;
    if (negd) D = w::neg(D);
    const uint64_t dt = w::shr(D, 18).lo;                // |D| / 2^18
    const uint64_t g = w::mulhi(dt, W);                  // |correction| 2^47
    U128 G = w::shl(U128{0, y}, 50);                     // 8 y 2^47
    G = negd ? w::sub(G, U128{0, g}) : w::add(G, U128{0, g});
    const uint64_t frac = G.lo & ((uint64_t{1} << 47) - 1);
    constexpr uint64_t kMargin = uint64_t{1} << 10;
    U128 Y = w::shr(G, 47);
    bool sticky = true;
    if (frac < kMargin || frac > (uint64_t{1} << 47) - kMargin) {
        if (frac > kMargin) Y = w::add64(Y, 1);
        const int c = detail::compare_square(T, Y);
        if (c < 0) Y = w::sub(Y, U128{0, 1});
        sticky = c != 0 || sticky_in;
    }
    const U128 v = w::add64(Y, Y.lo & 1 ? 0 : (sticky ? 1 : 0));
    return logk::Approx{false, w::shl(v, 62), scale - 62, 0};
}

}  // namespace tenreal_cr::hypotk
