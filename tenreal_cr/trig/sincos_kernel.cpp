// SPDX-License-Identifier: MIT
// Sine and cosine kernels of the circular functions.
//
// Fast kernel (128-bit fixed point, u128.h's truncating products: each
// mulhi is below the exact product by less than 3 units u = 2^-128, a
// 128 x 64-bit mul128x64_hi (floor(a b 2^-64)) below it by less than 1 u,
// and a 64 x 64-bit mulhi64 by less than 1 unit v = 2^-64, where the terms
// are small).
// Its target is an error near 2^-110, not 2^-128: the rounding test then
// fails about once in 2^33 calls at worst, and the accurate path takes
// those.
//   |y| >= 2^-8: y = i/256 + t with i = 1 .. 128 and 0 <= t < 2^-8 exact in
//   the 128-bit fraction yf.  With a = pi/2 i/256 and w = pi/2 t < 2^-7.35,
//     sin(a + w) = sin a cos w + cos a sin w,
//     cos(a + w) = cos a cos w - sin a sin w,
//   from the table (kSinCos, each entry within 1 u) and the Taylor sums
//     Sh = (1/2) sin w = t sum_{k<6} (-1)^k s_k t^2k,
//     Ch = (1/2) cos w = sum_{k<6} (-1)^k c_k t^2k
//   (coefficients floor(c 2^128), within 1 u, and their top words within
//   1 v).  The first neglected terms are below w^13/13!/2 < 2^-129 and
//   w^12/12!/2 < 2^-118 = 1024 u.  Horner in t^2 (tau = t^2 exactly; t2 =
//   mulhi(t, t) within 4 u below it, its top word within v + 4 u): the
//   steps B_5 .. B_3 in 64-bit words (each within 2.001 v of its exact
//   value: its coefficient's v, the product's v, the carried error times
//   tau < 2^-16 and t2's error times B < 0.011); B_2 = c_2 - t2 B_3 by
//   mul128x64_hi (within 1 + 1 + 4 (0.011) u plus tau 2.001 v < 2^49 u + 3 u);
//   B_1 and B_0 by mulhi (each within 1 + 3 + 4 B u plus tau times the
//   carried error: B_1 within 2^33 u + 5 u, B_0 within 2^17 u + 7 u).  So
//   Ch is within 2^17 + 1024 + 7 u, Sh = mulhi(t, B_0) within 3 u + t
//   (2^17 + 7) u < 2^9 + 3 u, and each result, two products (3 u each) of a
//   table entry (1 u, times a factor <= 1/2) and a sum, within
//   6 + 1 + 2^17.01 + 515 u, plus the argument's error (below 2.1 u in yf
//   times pi/4: 1.7 u): below 2^17.06 u.  Bound used: 2^18 u each, before
//   normalisation.
//   |y| < 2^-8 (k >= 8): t^2 = y^2 from the normalised y (within 4 u), the
//   same Horner sums with t = y: (1/2) sin(pi/2 y) = y B_0 as a relative
//   product: M = mulhi(Y, B_0) (Y = r.y) within 3 + 0.8 (Y's error times
//   B_0 < 0.79) units of M >= 2^126.6 plus B_0's relative error (2^17.01
//   u / 0.785 < 2^-110.6): below 2^17.4 + 4 units; bound used 2^19 before
//   normalisation.  (1/2) cos within 2^17.01 + 2 u: bound 2^18.
//
// Accurate kernel (multiword, n words; a scale 2^-K on the argument enters
// only r^2, shifted right by 2K, so the sine's terms are those of
// 2^K sin(r 2^-K)): r = y pi/2 (pi/4 from the table to
// the full width, doubled: within 2 units; the product within 1; y's error
// times pi/2), then the Taylor series
//     sin r = sum (-1)^k r^(2k+1)/(2k+1)!,  cos r = sum (-1)^k r^2k/(2k)!
// term by term, each term from the previous one by one product with r^2
// and one division by (2k)(2k+1) or (2k-1)(2k): each step adds below 2
// units and shrinks the inherited error (the factor r^2/(2k(2k+1)) < 1/9),
// so each term is within 3 units plus the argument's share; the series
// stops when a term is zero, the tail then below one unit per remaining
// term (they fall faster than geometrically: at most 2 more units).  Bound:
// 4 K + 2 + 2 r_err for K terms, r_err the argument's error.
#include "sincos_kernel.h"

#include "../reduce/pi_tables.h"
#include "sincos_table.h"

namespace tenreal_cr {

namespace {

inline U128 u(const uint64_t (&w)[2]) { return {w[0], w[1]}; }

// sum_{k<6} (-1)^k c_k t^2k by Horner in t^2 < 2^-16 (t2, in 2^-128
// units): B_5 .. B_3 in 64-bit words, B_2 by a 128 x 64-bit product, B_1
// and B_0 in 128 bits.
[[gnu::always_inline]] inline U128 horner(const uint64_t (*c)[2], U128 t2) {
    const uint64_t t2h = t2.hi;
    uint64_t h = c[5][0];
    h = c[4][0] - mulhi64(t2h, h);
    h = c[3][0] - mulhi64(t2h, h);
    U128 b = sub(u(c[2]), mul128x64_hi(t2, h));
    b = sub(u(c[1]), mulhi(t2, b));
    return sub(u(c[0]), mulhi(t2, b));
}

static_assert(kSinHalfTerms == 6 && kCosHalfTerms == 6, "the Horner steps above are written for six terms");

constexpr uint64_t kFastErr = 1ull << 18, kSmallSinErr = 1ull << 19;

}  // namespace

void sincos_fast(const Reduced &r, Wide *s, uint64_t *s_err, Wide *c, uint64_t *c_err) {
    if (r.k <= 7) {
        const U128 yf = rshift(r.y, r.k);
        const unsigned i = static_cast<unsigned>(yf.hi >> 56);  // 1 .. 128
        const U128 t = {yf.hi & ((1ull << 56) - 1), yf.lo};
        const U128 t2 = mulhi(t, t);
        const SinCosEntry &e = kSinCos[i - 1];
        const U128 sa = u(e.sin), ca = u(e.cos);
        const U128 sh = mulhi(t, horner(kSinHalf, t2));
        const U128 ch = horner(kCosHalf, t2);
        // the halves, in 2^-128 units; the functions are twice them
        if (s) *s = normalize(add(mulhi(sa, ch), mulhi(ca, sh)), -127, kFastErr, *s_err);
        if (c) *c = normalize(sub(mulhi(ca, ch), mulhi(sa, sh)), -127, kFastErr, *c_err);
        return;
    }
    const int sh2 = 2 * r.k;
    const U128 t2 = sh2 >= 128 ? U128{0, 0} : rshift(mulhi(r.y, r.y), sh2);
    if (s) {
        const U128 m = mulhi(r.y, horner(kSinHalf, t2));
        // (1/2) sin = m 2^-(128 + k) (in the units of y's last bit)
        *s = normalize(m, -127 - r.k, kSmallSinErr, *s_err);
    }
    if (c) *c = normalize(horner(kCosHalf, t2), -127, kFastErr, *c_err);
}

void sincos_accurate(const Fx &y, uint64_t y_err, int scale, Fx *s, uint64_t *s_err, Fx *c,
                     uint64_t *c_err) {
    const int n = y.n;
    const Fx half_pi = fx_mul_small(fx_from_table(n, 0, kPiOver4, kPiOver4Words), 2);
    const Fx r = fx_mul(fx_abs(y), half_pi);
    const uint64_t r_err = 2 * y_err + 2 + 1 + 1;
    // r^2 of the true argument: (r 2^-scale)^2, within 2 r_err + 1 units
    const Fx r2 = fx_shr(fx_mul(r, r), 2 * scale);
    if (s) {
        Fx term = r, sum = r;
        uint64_t k = 0;
        for (uint32_t j = 2; !fx_is_zero(term); j += 2) {
            term = fx_div_small(fx_mul(term, r2), j * (j + 1));
            sum = (j & 2) ? fx_sub(sum, term) : fx_add(sum, term);
            k++;
        }
        *s = sum;
        *s_err = 4 * k + 4 + 2 * r_err;
    }
    if (c) {
        Fx term = fx_int(n, 1), sum = term;
        // (the cosine uses the true r^2, so scale does not matter)
        uint64_t k = 0;
        for (uint32_t j = 1; !fx_is_zero(term); j += 2) {
            term = fx_div_small(fx_mul(term, r2), j * (j + 1));
            sum = (j & 2) ? fx_add(sum, term) : fx_sub(sum, term);
            k++;
        }
        *c = sum;
        *c_err = 4 * k + 4 + 2 * r_err;
    }
}

}  // namespace tenreal_cr
