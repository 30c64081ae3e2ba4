// SPDX-License-Identifier: MIT
// The exponential kernels' interface (exp_kernel.h) over the inline fast
// kernels (exp_fast.h, which gives the method and the fast bound), and the
// precise polynomial and e^x - 1.
//
// The precise polynomial (exp_core with precise, and e^x - 1 for
// 2^-12 <= |x| < 1): e^r - 1 = r + r^2/2 + r^3 q3(r), q3 replaced by its
// degree-3 interpolant at the Chebyshev nodes of [0, 2^-12.5] (kExpQ3,
// within 2^-69.29, so r^3 times that below 2^-106.8); r^2 from three of the
// four partial products of r128^2 (at most 3 units of 2^-128 below), halved
// (one more); floor(floor(r^2 2^89) r76 2^-64) 2^-101 within
// r^2 2^-76 + r 2^-89 + 2^-101 < 2^-99.6 of r^3; q3' by Estrin as the fast
// p (within 2^-62.55); so r^3 q3 is within
// 0.17 2^-99.6 + 2^-37.6 2^-62.55 + 2^-101 + 2^-106.8 < 2^-99.3 and D within
// 2^-98.5 of e^r - 1.  With exp_fast.h's product: within
// 2^28.5 + 8 + 2^127 dr < 1.5 2^28 + 2^127 dr units of 2^-126.
//
// e^x - 1 for |x| < 2^-12: x A, A = 1 + x/2 + x^2 q3(x) with the Taylor
// q3 = sum_{i=0..5} x^i/(i+3)! (tail below 1.0003 |x|^6/9!); A within
// 2^41.71 units of 2^-127 (x^2 at most 2^103 units times q3's 2^-61.3, the
// truncations, the tail x^8/9! < 2^-114.5), the product with sig truncated
// (one unit), m = p 2^sh (sh <= 2) within 2^42 2^sh.  Elsewhere e^x - 1 is
// e^x - 1 with e^x from the precise polynomial for |x| < 1 (where it
// cancels: |e^x - 1| >= 2^-12.5 there, so the normalisation shifts by 13
// at most and the bound stays below 2^43) and the fast one beyond (where
// |e^x - 1| > e^x/2 or > 1/2: the relative bound at most doubles).
#include "exp_kernel.h"

#include "exp_fast.h"
#include "exp_tables.h"

namespace tcr {

Approx expfast::expm1_near0(uint64_t sig, int32_t e, bool negative) {
    return expm1_near0_inline(sig, e, negative);
}

Approx exp_core(int32_t k, unsigned j, U128 r128, uint64_t r_err, bool precise) {
    return precise ? expfast::core_precise(k, j, r128, r_err) : expfast::core(k, j, r128, r_err);
}

bool exp_fast(const Operand &x, Base b, Approx *out) {
    if (!is_finite_nonzero(x.kind)) return false;
    const int32_t e = x.exp;
    switch (b) {
    case Base::e:
        if (e < -66 || e > 13) return false;
        *out = expfast::exp_e(x.sig, e, x.negative);
        return true;
    case Base::two:
        if (e < -67 || e > 14) return false;
        *out = expfast::exp_two(x.sig, e, x.negative);
        return true;
    default:
        if (e < -67 || e > 12) return false;
        *out = expfast::exp_ten(x.sig, e, x.negative);
        return true;
    }
}

bool expm1_fast(const Operand &x, Approx *out, bool *negative) {
    *negative = x.negative;
    if (!is_finite_nonzero(x.kind) || x.exp < -64 || x.exp > 13) return false;
    // x <= -46: -1 plus less than 2^-66.3, no approximation separates that
    // from -1 (the function delivers its cell)
    if (x.negative && (x.exp > 5 || (x.exp == 5 && x.sig >= 0xB800000000000000ull))) return false;
    *out = expfast::expm1_main(x.sig, x.exp, x.negative);
    return true;
}

Approx exp2_fixed(int32_t ti, U128 tf) {
    // K = 4096 ti + the top 12 bits of tf; r = (the rest) ln 2 / 4096
    const int64_t K = int64_t(ti) * 4096 + int64_t(tf.hi >> 52);
    const U128 frac = shl(tf, 12);
    const U128 r = shr(expfast::mul128_hi3(frac, exptab::kLn2By4096), 12);
    int32_t k;
    unsigned j;
    expfast::split(K, &k, &j);
    return expfast::core(k, j, r, expfast::kErrTwo + 2);
}

}  // namespace tcr
