// SPDX-License-Identifier: MIT
// The fast exponential kernels, inline so that the functions (exp.cpp) and
// the kernel interface (exp_kernel.cpp) compile them into their callers.
// Internal to tenreal_cr/exp; other functions use exp_kernel.h.
//
// Method.  b^x = 2^t with t = x log2(b).  Let K = floor(4096 t), k = K >> 12
// (floor), j = K mod 4096 = 64 j1 + j0 and r = (t - K/4096) ln 2, so that
// 0 <= r < ln(2)/4096 < 2^-12.53 and
//     b^x = 2^k * 2^(j1/64) * 2^(j0/4096) * e^r.
// The reductions compute r (for b = e, 10: r = |x| ln b - K ln(2)/4096 by a
// 138-bit ln(2)/4096); the tables (exp_tables.h: 2^127 2^(i/64) and
// 2^127 2^(i/4096), rounded to nearest) give T = 2^(j/4096); a polynomial
// gives D ~ e^r - 1; the result is T + T D.
//
// Units.  Values are integers at a fixed scale: r at 2^-128
// (r < 2^115.5); T and R = T (1 + D) at 2^-126 (2^126 <= T < 2^127,
// R < 2^127.0003).  Bounds are in units of 2^-126 unless said otherwise.
//
// The polynomial (fast).  e^r - 1 = r + r^2 q(r), q = (e^r - 1 - r)/r^2,
// q replaced by p = c0 + c1 r + c2 r^2 + c3 r^3, its interpolant at the
// Chebyshev nodes of [0, 2^-12.5] (exp_tables.h: kExpQ, |q - p| < 2^-66.49
// there, the interpolation error bound).  p by Estrin's scheme in 64-bit
// words (scale 2^-64): (c0 + floor(c1 r64)) + floor((c2 + floor(c3 r64)) s2)
// with r64 = floor(r 2^64) and s2 = floor(rr 2^-24) ~ r^2 2^64: the
// coefficients rounded to nearest (0.5 unit of 2^-64, the others' weighed
// by powers of r: 0.51 in all), four truncations (1 unit each, the one
// multiplied by s2 by less than 2^-25), r64 below r by less than one unit
// times c1 < 0.17, s2 below r^2 2^64 by less than 1.0001 units times
// c2 + c3 r < 0.042: p' within 2.73 2^-64 < 2^-62.55 of p.  r^2 from
// r76 = floor(r 2^76) (below r by d < 2^-76): rr = floor(r76^2 2^-64) is
// r^2 2^88 less at most 2 r d 2^88 + 1 < 2.38 units of 2^-88, within
// 2^-86.75 of r^2.  P = floor(rr p' 2^-64) 2^-88 is then within
// 2^-25.06 (2^-62.55 + 2^-66.49) + 0.5 2^-86.75 + 2^-88 < 2^-86.16 of
// r^2 q, and D = r + P within 2^-86.15 of e^r - 1 (r exact).
//
// The product.  T1 T0 by three of its four partial products (mul128_hi3:
// at most 3 units below the exact floor), the tables' roundings adding
// 2^-128 (T1 + T0) < 1 unit: T' within 4 units of T.  T' D likewise within
// 3 units of its exact value.  R = T' + T' D differs from T (1 + D) by at
// most 4 (1 + D) + 3 + T' |D' - D| 2^126 units; with |D' - D| below
// 2^-86.15 + 1.0002 dr (dr the error of r, e^r's slope below 1.0002) that
// is below 2^40.85 + 8 + 2^127 dr < 1.5 2^41 + 2^127 dr.  Normalised to a
// Wide (m = R or 2 R), the bound doubles when the unit halves.
//
// The reductions' errors (dr, in units of 2^-128).  b = 2: r = frac C with
// frac exact, C = ln(2)/4096 rounded (2^-141) and two truncations: dr <= 2.
// b = e: y = |x| exactly, K C with C's rounding 2^-139 times K < 2^26.6,
// and r >> 10 truncated: dr < 2^15.6 + 1 < 2^16.  b = 10: also |x| ln 10
// with ln 10 rounded at 2^-127 times |x| < 2^12.3, 2^13.3 units, and its
// product truncated: dr < 2^17.
#pragma once

#include <cstdint>

#include "core/finish.h"
#include "core/wide.h"
#include "exp_kernel.h"
#include "exp_tables.h"

namespace tcr::expfast {

constexpr uint64_t kCoreErr = 3ull << 40;  // 1.5 2^41 units of 2^-126
constexpr uint64_t kErrE = 1ull << 16;     // dr of the reductions, units of 2^-128
constexpr uint64_t kErrTen = 1ull << 17;
constexpr uint64_t kErrTwo = 2;

// floor(a b / 2^128) less at most 3: the product without its lowest
// partial product and the carries of the middle column.
[[gnu::always_inline]] inline U128 mul128_hi3(U128 a, U128 b) {
    return add(add(mul64(a.hi, b.hi), U128{0, mulhi64(a.hi, b.lo)}), U128{0, mulhi64(a.lo, b.hi)});
}

// 2^(k + j/4096) e^r for r = r128 2^-128 in [0, ln(2)/4096), r within dr
// units of 2^-128.
[[gnu::always_inline]] inline Approx core(int32_t k, unsigned j, U128 r, uint64_t dr) {
    using exptab::kExpQ;
    const uint64_t r64 = r.hi;                         // floor(r 2^64)
    const uint64_t r76 = (r.hi << 12) | (r.lo >> 52);  // floor(r 2^76)
    const uint64_t rr = mulhi64(r76, r76);             // r^2 at 2^-88
    const uint64_t s2 = rr >> 24;                      // r^2 at 2^-64
    const uint64_t q = kExpQ[0] + mulhi64(kExpQ[1], r64) + mulhi64(kExpQ[2] + mulhi64(kExpQ[3], r64), s2);
    const uint64_t p = mulhi64(rr, q);                 // r^2 q at 2^-88
    const U128 d = add(r, U128{p >> 24, p << 40});
    const U128 t = mul128_hi3(exptab::kPow2Coarse[j >> 6], exptab::kPow2Fine[j & 63]);
    const U128 rm = add(t, mul128_hi3(t, d));
    Approx a;
    a.err = kCoreErr + dr / 2 + 1;  // T (1 + D) moves by at most 2.0005 dr 2^-128
    if (rm.hi >> 63) {
        a.v = Wide{rm, k + 1};
    } else {
        a.v = Wide{shl(rm, 1), k};
        a.err *= 2;
    }
    return a;
}

// r = y - K C (x > 0) or K C - y (x < 0) at 2^-138, where it lies in
// [-C, 2C) and so is known from its value modulo 2^128 (C 2^138 < 2^125.5),
// brought into [0, C) by changing K (the estimate is off by one at most);
// returned at 2^-128 (truncated).  y is |x| ln b 2^138 modulo 2^128.
[[gnu::always_inline]] inline U128 reduce_mod(U128 y, bool negative, uint64_t *K) {
    const U128 c = exptab::kLn2By4096At138;
    const U128 kc = add(mul64(*K, c.lo), U128{*K * c.hi, 0});
    U128 r = negative ? sub(kc, y) : sub(y, kc);
    if (r.hi >> 63) {
        *K += negative ? 1 : uint64_t(-1);  // r < 0: one C more
        r = add(r, c);
    } else if (!less(r, c)) {
        *K += negative ? uint64_t(-1) : 1;  // r >= C: one C less
        r = sub(r, c);
    }
    return shr(r, 10);
}

// The split of 4096 t = K into k and j.
inline void split(int64_t K, int32_t *k, unsigned *j) {
    *k = int32_t(K >> 12);
    *j = unsigned(K & 4095);
}

// e^x for |x| = sig 2^(e - 63), -66 <= e <= 13.
[[gnu::always_inline]] inline Approx exp_e(uint64_t sig, int32_t e, bool negative) {
    // floor(4096 |x| / ln 2), or one less (0 for |x| < 2^-13)
    uint64_t K = e >= -13 ? mulhi64(sig, exptab::k4096ByLn2) >> (50 - e) : 0;
    if (negative) K += 1;
    const U128 y = shl(U128{0, sig}, unsigned(e + 75));  // |x| 2^138 modulo 2^128
    const U128 r = reduce_mod(y, negative, &K);
    int32_t k;
    unsigned j;
    split(negative ? -int64_t(K) : int64_t(K), &k, &j);
    return core(k, j, r, kErrE);
}

// 10^x for |x| = sig 2^(e - 63), -67 <= e <= 12.
[[gnu::always_inline]] inline Approx exp_ten(uint64_t sig, int32_t e, bool negative) {
    uint64_t K = e >= -14 ? mulhi64(sig, exptab::k4096Log2Of10) >> (49 - e) : 0;
    if (negative) K += 1;
    // |x| ln 10 2^138 = (sig ln(10) 2^126) 2^(e - 51): the 192-bit product
    // shifted right by 51 - e in [39, 118], modulo 2^128
    const U128 lo = mul64(sig, exptab::kLn10.lo);
    const U128 hi = add64(mul64(sig, exptab::kLn10.hi), lo.hi);
    const unsigned s = unsigned(51 - e);
    U128 y;
    if (s < 64)
        y = U128{(hi.hi << (64 - s)) | (hi.lo >> s), (hi.lo << (64 - s)) | (lo.lo >> s)};
    else
        y = shr(hi, s - 64);
    const U128 r = reduce_mod(y, negative, &K);
    int32_t k;
    unsigned j;
    split(negative ? -int64_t(K) : int64_t(K), &k, &j);
    return core(k, j, r, kErrTen);
}

// 2^x for |x| = sig 2^(e - 63), -67 <= e <= 14.
[[gnu::always_inline]] inline Approx exp_two(uint64_t sig, int32_t e, bool negative) {
    // 4096 |x| = sig 2^(e - 51): its integer part and fraction, exactly
    const unsigned sh = unsigned(51 - e);  // 37..118
    int64_t K;
    U128 r;
    const U128 c = exptab::kLn2By4096;
    if (sh < 64) {
        // the fraction in one word, at 2^-64
        uint64_t f = sig << (64 - sh);
        K = int64_t(sig >> sh);
        if (negative) {
            K = -K;
            if (f) {
                K -= 1;
                f = 0 - f;  // 1 - f
            }
        }
        // r = f C: (f C_hi + floor(f C_lo 2^-64)) 2^-64 at 2^-140, to 2^-128
        r = shr(add64(mul64(f, c.hi), mulhi64(f, c.lo)), 12);
    } else {
        // |x| < 2^-13: the fraction at 2^-128 (128 - sh >= 10), K 0 or -1
        U128 frac = shl(U128{0, sig}, 128 - sh);
        K = 0;
        if (negative) {
            K = -1;
            frac = sub(U128{0, 0}, frac);
        }
        r = shr(mul128_hi3(frac, c), 12);
    }
    int32_t k;
    unsigned j;
    split(K, &k, &j);
    return core(k, j, r, kErrTwo + 2);  // truncations of 3 units at 2^-140
}

// The precise variant of core (exp_kernel.cpp gives its bound, 1.5 2^28
// units of 2^-126 plus r's share).
[[gnu::always_inline]] inline Approx core_precise(int32_t k, unsigned j, U128 r, uint64_t dr) {
    using exptab::kExpQ3;
    const uint64_t r64 = r.hi;
    const uint64_t r76 = (r.hi << 12) | (r.lo >> 52);
    const U128 r2 = mul128_hi3(r, r);         // r^2 at 2^-128, 3 units below at most
    const uint64_t s2 = r2.hi;                // r^2 at 2^-64
    const uint64_t q = kExpQ3[0] + mulhi64(kExpQ3[1], r64) + mulhi64(kExpQ3[2] + mulhi64(kExpQ3[3], r64), s2);
    const uint64_t r2top = shr(r2, 39).lo;    // r^2 at 2^-89 (< 2^63)
    const uint64_t r3 = mulhi64(r2top, r76);  // r^3 at 2^-101
    const uint64_t p = mulhi64(r3, q);        // r^3 q3 at 2^-101
    const U128 d = add(add(r, shr(r2, 1)), U128{p >> 37, p << 27});
    const U128 t = mul128_hi3(exptab::kPow2Coarse[j >> 6], exptab::kPow2Fine[j & 63]);
    const U128 rm = add(t, mul128_hi3(t, d));
    Approx a;
    a.err = (3ull << 27) + dr / 2 + 1;
    if (rm.hi >> 63) {
        a.v = Wide{rm, k + 1};
    } else {
        a.v = Wide{shl(rm, 1), k};
        a.err *= 2;
    }
    return a;
}

// e^x - 1 for |x| = sig 2^(e - 63), -64 <= e <= 13, as a magnitude (its
// sign is x's); exp_kernel.cpp gives the bound.  For x <= -46 the result is
// the midpoint of the cell that holds the value, with err 0 (for finish()).  |x| < 1 in expm1_near0,
// out of line (its two polynomials would crowd the common path).
Approx expm1_near0(uint64_t sig, int32_t e, bool negative);

// The part of the exponential kernel after the reduction's K: e^x - 1 from
// e^x for 2^-12 <= |x| < 2^14, the polynomial precise or not.
[[gnu::always_inline]] inline Approx expm1_from_exp(uint64_t sig, int32_t e, bool negative, bool precise) {
    Approx out;
    uint64_t K = mulhi64(sig, exptab::k4096ByLn2) >> (50 - e);
    if (negative) K += 1;
    const U128 r = reduce_mod(shl(U128{0, sig}, unsigned(e + 75)), negative, &K);
    int32_t k;
    unsigned j;
    split(negative ? -int64_t(K) : int64_t(K), &k, &j);
    // the precise polynomial where e^x - 1 cancels (|x| < 1, e^x in
    // (1/e, e)); elsewhere |e^x - 1| > e^x/2 or > 1/2 and the fast one's
    // relative bound serves, at most doubled
    Approx a = precise ? core_precise(k, j, r, kErrE) : core(k, j, r, kErrE);
    // e^x - 1 from e^x = m 2^(ex - 127), within a.err units of m
    if (a.v.exp >= 128) [[likely]] {
        // e^x >= 2^128: the 1 is below one unit
        a.err += 1;
        return a;
    }
    U128 m = a.v.m;
    int32_t ex = a.v.exp;
    if (ex >= 1) {
        // e^x >= 2: 1 = 2^(127 - ex) units
        const unsigned b = unsigned(127 - ex);
        m = b >= 64 ? sub(m, U128{1ull << (b - 64), 0}) : sub(m, U128{0, 1ull << b});
        if (!(m.hi >> 63)) {
            m = shl(m, 1);
            ex -= 1;
            a.err *= 2;
        }
    } else if (ex >= -1) {
        // e^x in [1/2, 2): |e^x - 1| is m - 2^127 (ex = 0) or 2^128 - m
        // (ex = -1), exact, and at least 2^-12.5
        m = ex == 0 ? sub(m, U128{1ull << 63, 0}) : sub(U128{0, 0}, m);
        const unsigned sh = clz128(m);
        m = shl(m, sh);
        ex -= int32_t(sh);
        a.err <<= sh;
    } else {
        // e^x < 1/2: 1 - e^x in (1/2, 1)
        if (e > 5 || (e == 5 && sig >= 0xB800000000000000ull)) {
            // x <= -46: e^x < 2^-66.3, so 1 - e^x lies in the top cell of
            // binade -1, (1 - 2^-65, 1): its midpoint stands for it, exactly
            // (err 0 is the class's, not a bound: exp_kernel.cpp's
            // expm1_fast does not return this one)
            out.v = Wide{U128{~0ull, 0xC000000000000000ull}, -1};
            out.err = 0;
            return out;
        }
        const unsigned down = unsigned(-1 - ex);  // >= 1
        const U128 r128 = down >= 128 ? U128{0, 0} : shr(m, down);
        m = sub(U128{0, 0}, r128);
        ex = -1;
        a.err = (down >= 64 ? 0 : (a.err >> down)) + 2;
    }
    out.v = Wide{m, ex};
    out.err = a.err;
    return out;
}

// |x| < 1 (e < 0): the series near 0 for |x| < 2^-12, else e^x - 1 from
// the precise e^x.
inline Approx expm1_near0_inline(uint64_t sig, int32_t e, bool negative) {
    using exptab::kInvFactorial;
    Approx out;
    if (e <= -13) {
        // |x| < 2^-12: e^x - 1 = x A, A = 1 + x/2 + x^2 q3(x),
        // q3 = sum_{i=0..5} x^i/(i+3)!, by Horner in 64-bit words with the
        // signs of x's powers (every partial sum positive)
        const uint64_t u64 = sig >> unsigned(-(e + 1));  // |x| 2^64, e + 1 <= -12
        uint64_t q = kInvFactorial[8];
        for (int n = 7; n >= 3; --n) {
            const uint64_t t = mulhi64(q, u64);
            q = negative ? kInvFactorial[n] - t : kInvFactorial[n] + t;
        }
        // A at 2^-127: 1, |x|/2 = sig 2^(e + 63) (one unit truncated at
        // e = -64), x^2 = sig^2 2^(2e + 1), x^2 q3
        const U128 half = e + 63 >= 0 ? shl(U128{0, sig}, unsigned(e + 63)) : U128{0, sig >> 1};
        const U128 x2 = shr(mul64(sig, sig), unsigned(-(2 * e + 1)));
        const U128 x2q = mul128x64_hi(x2, q);
        const U128 one{1ull << 63, 0};
        const U128 a = negative ? add(sub(one, half), x2q) : add(add(one, half), x2q);
        // |x| A = sig A 2^(e - 190): p = floor(sig A 2^-64) counts 2^(e - 126)
        const U128 lo = mul64(sig, a.lo);
        const U128 p = add64(mul64(sig, a.hi), lo.hi);
        const unsigned sh = clz128(p);
        out.v = Wide{shl(p, sh), e + 1 - int32_t(sh)};
        out.err = (1ull << 42) << sh;
        return out;
    }
    return expm1_from_exp(sig, e, negative, true);
}

[[gnu::always_inline]] inline Approx expm1_main(uint64_t sig, int32_t e, bool negative) {
    if (e < 0) return expm1_near0(sig, e, negative);
    return expm1_from_exp(sig, e, negative, false);
}

}  // namespace tcr::expfast
