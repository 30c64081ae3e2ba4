// SPDX-License-Identifier: MIT
// Multiword exponential and logarithm.
//
// mw_exp: k = round(x / ln 2) from x's top bits, r = x - k ln 2 (ln 2 from
// the table to the full width, k of at most 15 bits: within |k| units),
// |r| < 0.35; e^r by the Taylor series of r 2^-12 (each term within 2
// units: a product and a division, the inherited error shrinking) squared
// twelve times (each squaring doubles the relative error and adds a unit):
// bound 2 r_err + (4 K + 8) 2^12 for K terms, e^r in [0.7, 1.5); e^x =
// e^r 2^k.
//
// mw_log: y0 = the fast log of v's top 128 bits (log_of, within 2^-100 or
// so; any value will do), z = v e^-y0 ~ 1, log v = y0 + 2 atanh s with s =
// (z - 1)/(z + 1), |s| < 2^-90, by its series (s^(2k+1)/(2k+1), each term
// within 2 units); z's relative error becomes the absolute error of log z.
//
// mw_log1p: w < 2^-9: the series sum (-1)^(j+1) w^j / j on w 2^scale in
// [1/2, 1) (the true w^j from powers of the scaled w shifted back), each
// term within 2 units, the terms falling by 2^-9 at least; else
// log(1 + w).
#include "hyper_accurate.h"

#include "../trig/wide_ops.h"
#include "hyper_kernels.h"
#include "hyper_tables.h"

namespace tenreal_cr {

namespace {

Fx fx_ln2(int n) { return fx_from_table(n, 0, kLn2, kLn2Words); }

// A Wide as an n-word fixed-point value (exact when it fits; the value must
// be below 2^63).
Fx fx_of_wide(int n, const Wide &w) {
    Fx f = fx_zero(n);
    f.w[n - 2] = w.hi;
    f.w[n - 3] = w.lo;
    // f = W 2^-128 2^64 ... : value W 2^(w.exp - 127); f now holds W 2^-128
    const int sh = w.exp + 1;
    return sh >= 0 ? fx_shl(f, sh) : fx_shr(f, -sh);
}

}  // namespace

Mw mw_exp(const Fx &x, uint64_t x_err) {
    const int n = x.n;
    const bool neg = fx_negative(x);
    const Fx ax = neg ? fx_neg(x) : x;
    // |x| 2^40 from the integer word and the top fraction word
    const uint64_t a = (ax.w[n - 1] << 40) | (ax.w[n - 2] >> 24);
    const U128 p = mul64(a, 0x5C551D94AE0BF85Eull);  // round(2^62 / ln 2)
    const int64_t k0 = static_cast<int64_t>((p.hi + (1ull << 37)) >> 38);
    const int64_t k = neg ? -k0 : k0;
    const Fx kl = fx_mul_small(fx_ln2(n), static_cast<uint32_t>(k0));
    const Fx r = neg ? fx_add(x, kl) : fx_sub(x, kl);
    const uint64_t r_err = x_err + static_cast<uint64_t>(k0) + 1;
    constexpr int kHalvings = 12;
    const Fx rs = fx_shr(r, kHalvings);
    Fx term = fx_int(n, 1), sum = term;
    uint64_t terms = 0;
    for (uint32_t j = 1;; j++) {
        term = fx_div_small(fx_mul(term, rs), j);
        if (fx_is_zero(term)) break;
        sum = fx_add(sum, term);
        terms++;
    }
    for (int i = 0; i < kHalvings; i++) sum = fx_mul(sum, sum);
    const uint64_t err = 2 * r_err + ((4 * terms + 8) << kHalvings);
    return mw_normalize(sum, static_cast<int>(k), err);
}

Fx mw_log(const Mw &v, uint64_t &err) {
    const int n = v.f.n;
    // y0 from v's top 128 bits
    const Wide vw = {v.f.w[n - 2], v.f.w[n - 3], v.e - 1};
    uint64_t e0;
    const Wide y0w = log_of(vw, 2, e0);
    const Fx y0 = fx_of_wide(n, y0w);
    const Mw ey = mw_exp(fx_neg(y0), 0);
    const Mw z = mw_mul(v, ey);  // ~1: z.f 2^z.e
    const Fx zf = z.e >= 0 ? fx_shl(z.f, z.e) : fx_shr(z.f, -z.e);
    const uint64_t ez = z.e >= 0 ? z.err << z.e : (z.err >> -z.e) + 1;
    const Fx one = fx_int(n, 1);
    // s = (z - 1) / (z + 1) = (z - 1) (1/d) / 2 with d = (z + 1)/2 ~ 1
    const Fx d = fx_shr(fx_add(zf, one), 1);
    const Fx s = fx_shr(fx_mul(fx_sub(zf, one), fx_recip(d)), 1);
    const Fx s2 = fx_mul(s, s);
    Fx pw = s, sum = s;
    uint64_t terms = 0;
    for (uint32_t j = 3;; j += 2) {
        pw = fx_mul(pw, s2);
        const Fx t = fx_div_small(pw, j);
        if (fx_is_zero(t)) break;
        sum = fx_add(sum, t);
        terms++;
    }
    // log v = y0 + 2 sum
    err = 2 * (ez + 8 + 2 * terms) + 2;
    return fx_add(y0, fx_shl(sum, 1));
}

Fx mw_log1p(const Mw &w, int &scale, uint64_t &err) {
    const int n = w.f.n;
    if (w.e <= -9) {
        // w = f 2^e, f in [1/2, 1): scale = -e
        scale = -w.e;
        Fx pw = w.f, sum = w.f;
        uint64_t terms = 0;
        for (uint32_t j = 2;; j++) {
            pw = fx_shr(fx_mul(pw, w.f), scale);  // f^j 2^-(j-1) scale
            const Fx t = fx_div_small(pw, j);
            if (fx_is_zero(t)) break;
            sum = (j & 1) ? fx_add(sum, t) : fx_sub(sum, t);
            terms++;
        }
        err = 2 * w.err + 3 * terms + 4;
        return sum;
    }
    scale = 0;
    return mw_log(mw_add(mw_one(n), w), err);
}

}  // namespace tenreal_cr
