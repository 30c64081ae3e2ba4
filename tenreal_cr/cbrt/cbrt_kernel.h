// SPDX-License-Identifier: MIT
// The cube root kernel of tenreal_cr: the 66 leading bits of cbrt(x) and
// whether any bit beyond them is set, decided exactly (integer arithmetic,
// no floating point), inline so that the function compiles it into its
// own code.
//
// Method
// ------
// x = M 2^(E-63), E = 3q + r (r in {0, 1, 2}); with N = M 2^(r+132), an
// integer in [2^195, 2^198),
//   cbrt(x) = cbrt(N) 2^(q-65),   cbrt(N) in [2^65, 2^66).
// The result is Y = floor(cbrt(N)) (66 bits) with a sticky bit s (N != Y^3):
// Y | s lies strictly between the same two 65-bit grid points as cbrt(N)
// (the grid points are the even Y), or is cbrt(N) itself when s = 0, so
// rounding it rounds the root correctly in every precision and direction.
// No midpoint case arises: an exact root of a 64-bit number has at most 22
// significant bits.
//
// 1. w ~ u^(-1/3), u = m 2^r, from the table's line w0 (relative error
//    below 2^-18.18, checked by its generator) and one step of the series
//    u^(-1/3) = w0 (1 - e)^(-1/3) = w0 (1 + e/3 + 2e^2/9 + 14e^3/81 + ...),
//    e = 1 - u w0^3 (|e| < 3 2^-18.18 (1.0001) < 2^-16.59), in 64-bit fixed
//    point (units 2^-64 for e and the series, 2^-63 for w): the products
//    u w0^3 lose below 2^-56.2, which moves w by under 2^-56.2 w0 (1/3 +
//    |e|) < 2^-57.78; the series' constants (floor(2^64 / 3) and 2/9, 14/81
//    rounded to nearest), its three floors and e^2's (times 2/9 + ...) are
//    within 2.3 units of 2^-64, the last product's floor 2^-63, the tail
//    sum_{k>=4} (35/243 ...) e^k < 0.1441 e^4 / (1 - |e|) < 2^-69.2: w ends
//    within 2^-57.78 + 2^-62.2 + 2^-69.2 < 2^-57.5 of u^(-1/3).
// 2. y = u w^2 2^61 ~ cbrt(N') for N' = N / 2^12 = M 2^(r+120), within
//    2^-55.6 relative: |cbrt(N') - y| < 2^6.5.
// 3. D = N' - y^3 exactly (192 bits), and the Newton correction in units of
//    Y: 16 d = 16 D / (3 y^2) = D w^2 2^-180 / 3 (w^2 taken from step 2's
//    square). Its error: 16 |d| 2^-55 from w^2, 16 d^2 / y from the dropped
//    second-order terms, and the truncations: below 2^-43.5. So
//    G = 16 y + 16 d is within 2^-43.5 of cbrt(N).
// 4. When G's fraction lies farther than 2^-37 from an integer, Y =
//    floor(G) and s = 1 are proven. Otherwise (about once in 2^36 random
//    arguments, and for every exact cube) Y1 = round(G) is within 1/2 +
//    2^-43.5 of cbrt(N), and the sign of N - Y1^3, computed exactly in 256
//    bits, decides: Y = Y1 - 1, s = 1 below; Y = Y1, s = (N != Y1^3)
//    otherwise.
#pragma once

#include <cstdint>

#include "../log/log_fast.h"
#include "../log/log_kernel.h"
#include "root_start.h"
#include "cbrt_tables.h"

namespace tenreal_cr::cbrtk {

using w::U128;

namespace detail {

constexpr uint64_t kThird = 0x5555555555555555u;  // floor(2^64 / 3)

// w0 2^63 from the table's line at M (the bin of r and M's top bits).
inline uint64_t start(uint64_t M, unsigned r) { return roots::line_start<kBits>(kStart, M, r); }

// w0 (W0 = w0 2^63) refined to u^(-1/3), u = M 2^(r - 63) (step 1).
inline uint64_t refine(uint64_t W0, uint64_t M, unsigned r) {
    const uint64_t w2 = w::mulhi(W0, W0);                 // w0^2 2^62
    const uint64_t w3 = w::mulhi(w2, W0);                 // w0^3 2^61
    const uint64_t rho = w::mulhi(w3, M) << r;            // u w0^3 2^60
    const int64_t E = static_cast<int64_t>((uint64_t{1} << 60) - rho) * 16;  // e 2^64, |E| < 2^47.5
    constexpr int64_t kTwoNinths = 0x38e38e38e38e38e4;    // 2/9 2^64, rounded
    constexpr int64_t kFourteen81 = 0x2c3f35ba781948b1;   // 14/81 2^64, rounded
    const int64_t e2 = logk::fast::mulhs(E, E);           // e^2 2^64
    const int64_t t = kTwoNinths + logk::fast::mulhs(kFourteen81, E);
    const int64_t p = logk::fast::mulhs(E, static_cast<int64_t>(kThird)) + logk::fast::mulhs(t, e2);
    return W0 + static_cast<uint64_t>(logk::fast::mulhs(static_cast<int64_t>(W0), p));
}

// Sign of N - Y^3 (N = M 2^(r+132), Y < 2^67): -1, 0 or 1.
inline int compare_cube(uint64_t M, unsigned r, U128 Y) {
    // Y^2 in three words, then Y^3 in four (least significant first)
    uint64_t sq[3] = {0, 0, 0}, cu[4] = {0, 0, 0, 0};
    const U128 ll = w::mul64(Y.lo, Y.lo), hl = w::mul64(Y.hi, Y.lo);
    sq[0] = ll.lo;
    U128 mid = w::add(U128{0, ll.hi}, w::shl(U128{hl.hi, hl.lo}, 1));  // < 2^131: fits with the top word below
    sq[1] = mid.lo;
    sq[2] = mid.hi + Y.hi * Y.hi;
    for (int i = 0; i < 3; ++i) {  // cu += sq * Y.lo, shifted by i words
        const U128 p = w::mul64(sq[i], Y.lo);
        U128 acc = w::add(U128{0, cu[i]}, U128{0, p.lo});
        cu[i] = acc.lo;
        acc = w::add(w::add(U128{0, cu[i + 1]}, U128{0, p.hi}), U128{0, acc.hi});
        cu[i + 1] = acc.lo;
        if (i + 2 < 4) cu[i + 2] += acc.hi;
    }
    for (int i = 0; i < 2; ++i) {  // cu += sq * Y.hi, shifted by i + 1 words (Y.hi < 8)
        const U128 p = w::mul64(sq[i], Y.hi);
        U128 acc = w::add(U128{0, cu[i + 1]}, U128{0, p.lo});
        cu[i + 1] = acc.lo;
        acc = w::add(w::add(U128{0, cu[i + 2]}, U128{0, p.hi}), U128{0, acc.hi});
        cu[i + 2] = acc.lo;
        if (i + 3 < 4) cu[i + 3] += acc.hi;
    }
    cu[3] += sq[2] * Y.hi;
    // N: M shifted left by r + 132 = 128 + (r + 4): words 2 and 3
    const uint64_t n[4] = {0, 0, M << (r + 4), M >> (60 - r)};
    for (int i = 3; i >= 0; --i)
        if (n[i] != cu[i]) return n[i] > cu[i] ? 1 : -1;
    return 0;
}

}  // namespace detail

// cbrt(sig 2^(exp - 63)) for sig normalised, as an Approx (err 0) that
// lies in the same open interval between 65-bit grid neighbours as the
// exact root, or is the exact root when that is on the grid.
inline logk::Approx cbrt_class(uint64_t M, int32_t exp) {
    // exp = 3q + r with r in {0, 1, 2}, for negative exponents too
    const int32_t q = (exp >= 0 ? exp : exp - 2) / 3;
    const unsigned r = static_cast<unsigned>(exp - 3 * q);
    const uint64_t W = detail::refine(detail::start(M, r), M, r);
    const uint64_t w2 = w::mulhi(W, W);             // w^2 2^62
    const uint64_t y = w::mulhi(w2, M) << r;        // ~ cbrt(N') (62 bits)
    // D = N' - y^3, N' = M 2^(r+120)
    const w::U192 y3 = w::mul128x64(w::mul64(y, y), y);
    const uint64_t n2 = M >> (8 - r), n1 = M << (56 + r);
    // 192-bit subtraction n - y3 (n0 = 0)
    const uint64_t d0 = 0 - y3.w0;
    const uint64_t b0 = y3.w0 != 0;
    const uint64_t d1 = n1 - y3.w1 - b0;
    const uint64_t b1 = (n1 < y3.w1) || (n1 - y3.w1 < b0);
    const uint64_t d2 = n2 - y3.w2 - b1;
    const bool negd = (d2 >> 63) != 0;
    // |D| >> 69 (|D| < 2^132.1)
    uint64_t a2 = d2, a1 = d1, a0 = d0;
    if (negd) {  // two's complement negation of the three words
        a0 = ~a0 + 1;
        a1 = ~a1 + (a0 == 0);
        a2 = ~a2 + (a0 == 0 && a1 == 0);
    }
    const uint64_t dt = (a2 << 59) | (a1 >> 5);
    const uint64_t g = w::mulhi(w::mulhi(dt, w2), detail::kThird) ;  // 16 |d| 2^47 (approximately F / 3)
    U128 G = w::shl(U128{0, y}, 51);                // 16 y 2^47
    G = negd ? w::sub(G, U128{0, g}) : w::add(G, U128{0, g});
    const uint64_t frac = G.lo & ((uint64_t{1} << 47) - 1);
    constexpr uint64_t kMargin = uint64_t{1} << 10;  // 2^-37 in units of 2^-47
    U128 Y = w::shr(G, 47);
    bool sticky = true;
    if (frac < kMargin || frac > (uint64_t{1} << 47) - kMargin) {
        if (frac > kMargin) Y = w::add64(Y, 1);     // Y1 = round(G)
        const int c = detail::compare_cube(M, r, Y);
        if (c < 0) Y = w::sub(Y, U128{0, 1});
        sticky = c != 0;
    }
    const U128 v = w::add64(Y, Y.lo & 1 ? 0 : (sticky ? 1 : 0));  // Y | s
    return logk::Approx{false, w::shl(v, 62), q - 127, 0};
}

}  // namespace tenreal_cr::cbrtk
