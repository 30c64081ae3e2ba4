// SPDX-License-Identifier: MIT
// Sine and cosine kernels of the circular functions.
//
// Fast kernel (128-bit fixed point, u128.h's truncating products: each
// mulhi is below the exact product by less than 3 units u = 2^-128).
//   |y| >= 2^-7: y = i/128 + t with i = 1 .. 64 and 0 <= t < 2^-7 exact in
//   the 128-bit fraction yf.  With a = pi/2 i/128 and w = pi/2 t < 0.01228,
//     sin(a + w) = sin a cos w + cos a sin w,
//     cos(a + w) = cos a cos w - sin a sin w,
//   from the table (kSinCos, each entry within 1 u) and the Taylor sums
//     Sh = (1/2) sin w = t sum_{k<7} (-1)^k s_k t^2k,
//     Ch = (1/2) cos w = sum_{k<7} (-1)^k c_k t^2k
//   in Horner form.  The first neglected terms are below w^15/15!/2 < 2^-136
//   and w^14/14!/2 < 2^-126.2 = 3.5 u (alternating series with decreasing
//   terms).  Horner step B_j = s_j - t^2 B_(j+1): coefficient 1 u, product
//   3 u, the error of t^2 (3 u) times B <= 0.33, the previous error times
//   t^2 < 2^-14: each B_j within 5.01 u, so Sh = t B_0 within 3.04 u and Ch
//   within 5.01 + 3.5 = 8.6 u.  Each result is two products (3 u each) of
//   a table entry (1 u, times a factor <= 1/2) and a sum; so
//     (1/2) sin: 3 + 0.5 + 8.6 * 0.71 + 3 + 0.5 + 3.04 = 16.2 u,
//     (1/2) cos: 3 + 0.5 + 8.6 + 3 + 0.5 + 3.04 * 0.71 = 17.8 u,
//   plus the argument's error (below 2.1 u in yf: 1.01 from the reduction,
//   1 from the shift into yf) times the derivative, at most pi/4: 1.7 u.
//   Bound used: 40 u each, before normalisation.
//   |y| < 2^-7 (k >= 7): t^2 = y^2 from the normalised y (within 2 u), the
//   same Horner sums with t = y: (1/2) sin(pi/2 y) = y B_0 as a relative
//   product: M = mulhi(Y, B_0) (Y = r.y) within 5.7 (B_0's error) + 3 + 0.8
//   (Y's error times B_0 < 0.79) = 9.5 units of M; bound used 40 before
//   normalisation.  (1/2) cos within 8.6 + 2 * 0.62 < 10 u; bound used 40.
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

// Horner in t^2 < 2^-14, the two highest steps in 64-bit words (their
// errors, below 2^-63, reach the result times t^10 < 2^-70: under 0.03 u).
U128 horner(const uint64_t (*c)[2], int terms, U128 t2) {
    uint64_t h = c[terms - 1][0];
    h = c[terms - 2][0] - mulhi64(t2.hi, h);
    U128 b = {h, 0};
    for (int j = terms - 3; j >= 0; j--) b = sub(u(c[j]), mulhi(t2, b));
    return b;
}

constexpr uint64_t kFastErr = 40;

}  // namespace

void sincos_fast(const Reduced &r, Wide *s, uint64_t *s_err, Wide *c, uint64_t *c_err) {
    if (r.k <= 6) {
        const U128 yf = shr(r.y, r.k);
        const unsigned i = static_cast<unsigned>(yf.hi >> 57);  // 1 .. 64
        const U128 t = {yf.hi & ((1ull << 57) - 1), yf.lo};
        const U128 t2 = mulhi(t, t);
        const SinCosEntry &e = kSinCos[i - 1];
        const U128 sa = u(e.sin), ca = u(e.cos);
        const U128 sh = mulhi(t, horner(kSinHalf, kSinHalfTerms, t2));
        const U128 ch = horner(kCosHalf, kCosHalfTerms, t2);
        // the halves, in 2^-128 units; the functions are twice them
        if (s) *s = normalize(add(mulhi(sa, ch), mulhi(ca, sh)), -127, kFastErr, *s_err);
        if (c) *c = normalize(sub(mulhi(ca, ch), mulhi(sa, sh)), -127, kFastErr, *c_err);
        return;
    }
    const int sh2 = 2 * r.k;
    const U128 t2 = sh2 >= 128 ? U128{0, 0} : shr(mulhi(r.y, r.y), sh2);
    if (s) {
        const U128 m = mulhi(r.y, horner(kSinHalf, kSinHalfTerms, t2));
        // (1/2) sin = m 2^-(128 + k) (in the units of y's last bit)
        *s = normalize(m, -127 - r.k, kFastErr, *s_err);
    }
    if (c) *c = normalize(horner(kCosHalf, kCosHalfTerms, t2), -127, kFastErr, *c_err);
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
