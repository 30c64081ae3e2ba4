// SPDX-License-Identifier: MIT
// Inverse tangent kernels.
//
// Fast kernel (u128.h's products, each below the exact one by less than 3
// units u = 2^-128, a 128 x 64-bit product by less than 1 u and a 64-bit
// one by less than 1 unit v = 2^-64; kAtan[i] and kAtanHalf[k] within 1 u,
// their top words within 1 v).
//   The sum P(t^2) = (1/2) sum_{k<7} (-1)^k t^2k/(2k+1), |t| <= 2^-8.956
//   (t^2 <= 2^-17.91), by Horner in t^2 (t2 within 4 u below it, its top
//   word within v + 4 u): the steps B_6 .. B_3 in 64-bit words (each within
//   2.06 v of its exact value: coefficient, product, t2's error times
//   B < 0.08 and the carried error times t^2), B_2 = a_2 - t2 B_3 by a
//   128 x 64-bit product (within 2.3 u + t^2 2.06 v < 2^47.1 u), B_1 and
//   B_0 by 128-bit products (1 + 3 + 4 B u plus t^2 times the carried error:
//   within 2^29.2 + 5 and 2^11.3 + 5 u); the neglected terms below
//   t^14/30 < 2^-130.  So P is within 2531 u, and 2 t P within
//   6 + 2^-7.956 2531 < 17 u.
//   z < 2^-9: atan z = 2 z P(z^2) with z^2 within 4 u: M = z P within
//   3 + 2535 units of M >= 2^126: relative 2538 2^-126 = 5076 2^-127, plus
//   z's own ez: bound 2 (ez + 5076) + 20 < 2 ez + 10240 after normalising.
//   z >= 2^-9: zf = z in 2^-128 units (within 2 ez + 1), i = round(256 zf),
//   c = i/256, t = (zf - c)/(1 + zf c), |t| <= 2^-9:
//     atan z = atan c + atan t.
//   1 + zf c within 1 u (its half, into recip), 1/(1 + zf c) within 2^-118.9
//   relative (wide_ops.h), so t within 6 (the product, doubled) + 1.1 (the
//   reciprocal's share of a value < 2^-9) + 1.01 (2 ez + 1) (zf's error
//   times dt/dz <= 1.01) u; atan t = 2 t P(t^2) within 17 u + t's error;
//   the table 1 u.  Bound: 26 + 3 ez + 1.02 (2 ez + 1) < 34 + 5 ez.
//
// The ratio form (atan_ratio_fixed): with y' = y/2^(x.exp+1) (y's
// significand shifted into x's scale: within 1 u) and x' in [1/2, 1),
// i = round(256 y'/x') from a 64-bit division (within 2^-14 of the exact
// rounding, so |t| <= 2^-9 + 2^-14), c = i/256 and
//   t = (y' - c x') / (x' + c y') = (z - c)/(1 + z c):
// the numerator within 2 u (c x' truncated) plus the operands' shares
// (2 (ey + ex) u), the denominator in [1/2, 2) within 2 u; t within
// 2 (2 + 2 (ey + ex)) (the numerator over a denominator >= 1/2) + 1.1 (the
// reciprocal) + 6 (the product, doubled) + 1 u; atan t within 17 u more,
// the table 1: bound 42 + 4 (ey + ex).
//
// Accurate kernel (n-word fixed point).  With scale > 0 (z small): the
// series atan z = sum (-1)^k z^(2k+1)/(2k+1) on zf, with the true z^2 =
// zf^2 2^-2 scale: each term within 2 units (a product and a division) and
// the inherited error shrinking (z^2 <= 1/16), K terms: 3 K + 2 ez.  Else 8
// halvings z -> z/(1 + sqrt(1 + z^2)) (atan z = 2 atan of the new z; each
// within 24 units: the square root's 8 (fx_rsqrt) doubled and its products,
// the reciprocal's 6 and products; the map's derivative is below 1/2, so the
// carried error at most halves), then the series on z_8 <= tan(pi/1024) <
// 2^-8.3, times 2^8.  Bound 256 (48 + 3 K + ez).
#include "atan_kernel.h"

#include "atan_table.h"
#include "wide_ops.h"

namespace tenreal_cr {

namespace {

inline U128 u(const uint64_t (&w)[2]) { return {w[0], w[1]}; }

// P(t^2) by Horner in t^2 < 2^-17.9 (t2): B_6 .. B_3 in 64-bit words, B_2
// by a 128 x 64-bit product, B_1 and B_0 in 128 bits.
[[gnu::always_inline]] inline U128 horner(U128 t2) {
    const auto &c = kAtanHalf;
    const uint64_t t2h = t2.hi;
    uint64_t h = c[6][0];
    h = c[5][0] - mulhi64(t2h, h);
    h = c[4][0] - mulhi64(t2h, h);
    h = c[3][0] - mulhi64(t2h, h);
    U128 b = sub(u(c[2]), mul128x64_hi(t2, h));
    b = sub(u(c[1]), mulhi(t2, b));
    return sub(u(c[0]), mulhi(t2, b));
}

static_assert(kAtanHalfTerms == 7, "the Horner steps above are written for seven terms");

// (a i) 2^-8, truncated, for i <= 256.
U128 mul_small_shr8(U128 a, unsigned i) {
    const U128 h = mul64(a.hi, i), l = mul64(a.lo, i);
    // a i = h.hi 2^128 + (h.lo + l.hi) 2^64 + l.lo
    const uint64_t mid = h.lo + l.hi;
    const uint64_t top = h.hi + (mid < h.lo);
    return {(top << 56) | (mid >> 8), (mid << 56) | (l.lo >> 8)};
}

}  // namespace

U128 atan_fixed(const Wide &z, uint64_t ez, uint64_t &err) {
    if (z.exp <= -10) {
        uint64_t e;
        const Wide w = atan_wide(z, ez, e);
        // w = W 2^(w.exp - 127) -> 2^-128 units: W 2^(w.exp + 1)
        const int sh = -(w.exp + 1);
        err = (sh >= 64 ? 0 : e >> sh) + 1;
        return rshift(U128{w.hi, w.lo}, sh);
    }
    // zf: z in 2^-128 units (a z just above 1 by its error counts as 1)
    U128 zf = z.exp >= 0 ? U128{~0ull, ~0ull} : rshift(U128{z.hi, z.lo}, -(z.exp + 1));
    const uint64_t zerr = 2 * ez + 2;
    const unsigned i = static_cast<unsigned>((zf.hi >> 56) + ((zf.hi >> 55) & 1));  // 1 .. 256
    // num = |zf - c|, c = i/256 (c = 1 when i = 256)
    bool tneg;
    U128 num;
    if (i == 256) {
        tneg = true;
        num = add(U128{~zf.hi, ~zf.lo}, U128{0, 1});  // 2^128 - zf
    } else {
        const U128 c = {static_cast<uint64_t>(i) << 56, 0};
        tneg = less(zf, c);
        num = tneg ? sub(c, zf) : sub(zf, c);
    }
    // (1 + zf c)/2 in [1/2, 1)
    const U128 den2 = add(U128{1ull << 63, 0}, rshift(mul_small_shr8(zf, i), 1));
    const U128 t = lshift(mulhi(num, recip(den2)), 1);
    const U128 t2 = mulhi(t, t);
    const U128 at = lshift(mulhi(t, horner(t2)), 1);
    err = 36 + 5 * zerr / 2 + 3;
    const U128 base = u(kAtan[i]);
    return tneg ? sub(base, at) : add(base, at);
}

U128 atan_ratio_fixed(const Wide &y, uint64_t ey, const Wide &x, uint64_t ex, uint64_t &err) {
    const int d = x.exp - y.exp;  // >= 0 (y <= x), or -1 when y exceeds x by its bound
    if (d > 9 || d < 0) {
        uint64_t ez;
        const Wide z = wdiv(y, ey, x, ex, ez);
        return atan_fixed(z, ez, err);
    }
    const U128 X = {x.hi, x.lo};
    const U128 Y = rshift(U128{y.hi, y.lo}, d);
    // i = round(256 y'/x'), from (y'.hi / 2^16) / (x'.hi / 2^40) = 2^24 y'/x'
    const uint64_t q = (Y.hi >> 16) / (X.hi >> 40);
    const unsigned i = static_cast<unsigned>((q + (1u << 15)) >> 16);
    if (i == 0 || i > 256) {
        uint64_t ez;
        const Wide z = wdiv(y, ey, x, ex, ez);
        return atan_fixed(z, ez, err);
    }
    // c x' and c y' (c = i/256), truncated
    const U128 cx = i == 256 ? X : mul_small_shr8(X, i);
    const U128 cy = i == 256 ? Y : mul_small_shr8(Y, i);
    const bool tneg = less(Y, cx);
    const U128 num = tneg ? sub(cx, Y) : sub(Y, cx);
    // den = x' + c y' in [1/2, 2): its half in [1/4, 1), normalised for recip
    const U128 half = add(rshift(X, 1), rshift(cy, 1));
    const int zd = clz128(half);  // 0 or 1
    const U128 dn = lshift(half, zd);  // (den/2) 2^zd in [1/2, 1)
    // t = num / den = num (1/dn) 2^(zd - 1): 1/dn = R 2^-126
    const U128 t = lshift(mulhi(num, recip(dn)), 1 + zd);
    const U128 t2 = mulhi(t, t);
    const U128 at = lshift(mulhi(t, horner(t2)), 1);
    err = 48 + 4 * (ey + ex);
    const U128 base = u(kAtan[i]);
    return tneg ? sub(base, at) : add(base, at);
}

Wide atan_wide(const Wide &z, uint64_t ez, uint64_t &err) {
    if (z.exp <= -10) {
        const U128 Z = {z.hi, z.lo};
        const int sh = -2 * (z.exp + 1);  // z^2 = (Z 2^-128)^2 2^-sh
        const U128 t2 = sh >= 128 ? U128{0, 0} : rshift(mulhi(Z, Z), sh);
        const U128 m = mulhi(Z, horner(t2));
        // atan z = 2 (Z 2^-128) 2^(z.exp + 1) (P 2^-128) = m 2^(z.exp - 126)
        uint64_t unused;
        const Wide w = normalize(m, z.exp - 126, 0, unused);
        err = 2 * ez + 10240;
        return w;
    }
    uint64_t e;
    const U128 a = atan_fixed(z, ez, e);
    return normalize(a, -128, e, err);
}

Fx fx_rsqrt(const Fx &f) {
    const int n = f.n;
    // start: the 64-bit fast iteration (wide_ops.h: within 2^-58.8
    // relative, and f's top word within 2^-62 of f)
    const uint64_t r = rsqrt64(f.w[n - 2]);
    Fx x = fx_zero(n);
    x.w[n - 1] = r >> 62;
    x.w[n - 2] = r << 2;
    // Newton: x' = x + x (1 - f x^2)/2; from 2^-58 the error squares
    const Fx one = fx_int(n, 1);
    for (int bits = 58; bits < 64 * (n - 1) + 4; bits *= 2) {
        const Fx e = fx_sub(one, fx_mul(f, fx_mul(x, x)));
        x = fx_add(x, fx_shr(fx_mul(x, e), 1));
    }
    const Fx e = fx_sub(one, fx_mul(f, fx_mul(x, x)));
    return fx_add(x, fx_shr(fx_mul(x, e), 1));
}

Fx atan_accurate(const Fx &zin, uint64_t ez, int scale, uint64_t &err) {
    const int n = zin.n;
    Fx z = zin;
    int halvings = 0;
    uint64_t e_carry = ez;
    if (scale == 0) {
        const Fx one = fx_int(n, 1);
        for (; halvings < 8; halvings++) {
            // q = (1 + z^2)/4 in [1/4, 1/2]; sqrt(1 + z^2) = 2 q rsqrt(q)
            const Fx q = fx_shr(fx_add(one, fx_mul(z, z)), 2);
            const Fx s = fx_shl(fx_mul(q, fx_rsqrt(q)), 1);
            // z / (1 + s) = z (1/d) / 2 with d = (1 + s)/2 in [1, 1.21]
            const Fx d = fx_shr(fx_add(one, s), 1);
            z = fx_shr(fx_mul(z, fx_recip(d)), 1);
            e_carry = e_carry / 2 + 24;
        }
    }
    const Fx z2 = fx_shr(fx_mul(z, z), 2 * scale);
    Fx p = z, sum = z;
    uint64_t k = 0;
    for (uint32_t j = 3;; j += 2) {
        p = fx_mul(p, z2);
        const Fx term = fx_div_small(p, j);
        if (fx_is_zero(term)) break;
        sum = (j & 2) ? fx_sub(sum, term) : fx_add(sum, term);
        k++;
    }
    err = sat_shl(3 * k + 4 + 2 * e_carry, halvings);
    return fx_shl(sum, halvings);
}

}  // namespace tenreal_cr
