// SPDX-License-Identifier: MIT
// The accurate exponential paths (exp_kernel.h): multi-word fixed point
// (core/mp.h) with n words, n - 1 of them fraction, "units" of 2^-64(n-1).
//
// Method, for b^x with x exact (a binary80 value, |x| >= 2^-67 so that x is
// a multiple of a unit):
//  1. y = |x| ln b (b = e: y = |x| exactly; b = 2: |x| = I + f split exactly
//     and y only stands for f ln 2; b = 10: truncated product with ln 10
//     truncated, so y is within 1 + |x| < 2^13 + 1 units of |x| ln 10).
//  2. K with r = y - K ln 2 (x > 0) or K ln 2 - y (x < 0) in [0, ln 2),
//     K ln 2 by the truncated constant (K units at most).
//  3. e^r = (sum_{i <= N} s^i / i!)^(2^8) with s = r / 2^8: each term is the
//     previous times s (truncated) divided by i (truncated), within 2 units
//     of the previous term's error times s/i < 2^-8 plus 2, so every term is
//     within 3 units and the sum S (N terms, the tail below one unit once a
//     term is 0) within 3 N + 2 units; s itself is within 1 + dr/2^8 of
//     r/2^8.  Each squaring doubles the relative error and adds one unit,
//     and S^(2^j) stays below 2, so E = S^256 is within
//     2^9 (3 N + 4 + dr/256) units of e^r.
//  4. the result 2^(+-K) E (b = 2 exact: 2^(sign I) ...).
// e^x - 1 (minus_one): for |x| >= 1/2, from 1. - 4. minus one (E 2^k - 1 is
// at least 0.39 in magnitude, so E's absolute bound serves); for |x| < 1/2,
// e^x - 1 = x P(x), P(x) = sum_{i>=0} x^i/(i+1)!, the terms of x > 0 added,
// of x < 0 split into the even and odd sums (each within 3 units per term),
// P in (0.78, 1.3), and x P formed as P times |x| scaled into [1/2, 1):
// within 3 N + 3 units of the value's own scale.
//
// Why the loop ends.  Every value that reaches these paths is irrational:
// e^x and e^x - 1 for a rational x != 0 (Lindemann), 2^x for x not an
// integer, 10^x for x not a non-negative integer, and 10^x for integers
// x >= 28 has more than 65 significant bits (5^28 > 2^65) — the functions
// deliver the exact cases before they get here.  So no point of the 65-bit
// grid is the value, and some precision separates it from the grid.  The
// precisions tried are 256, 512, 1024 and 2304 bits; 256 decide every
// known hard case (exp.cpp says where the operands were searched), so the
// larger ones exist for the ranges nobody has searched.
#include "exp_kernel.h"

#include "exp_tables.h"

namespace tcr {

namespace {

constexpr int kHalvings = 8;

}  // namespace

// e^r for r in [0, ln 2 + small) within *err units (r within dr units).
void exp_reduced(Mp &e, const Mp &r, uint64_t dr, uint64_t *err) {
    const int n = r.n;
    Mp s, term, sum;
    mp_shr(s, r, kHalvings);
    mp_zero(sum, n);
    sum.w[n - 1] = 1;  // 1
    term = s;
    uint64_t terms = 1;
    for (uint64_t i = 2; !mp_is_zero(term); ++i) {
        mp_add(sum, sum, term);
        ++terms;
        mp_mul(term, term, s);
        mp_div_u64(term, term, i);
    }
    for (int j = 0; j < kHalvings; ++j) mp_mul(sum, sum, sum);
    e = sum;
    *err = (uint64_t(1) << (kHalvings + 1)) * (3 * terms + 4 + dr / 256 + 1);
}

namespace {

void ln2_of(Mp &c, int n) { mp_set_words(c, n, exptab::kMpLn2, exptab::kMpConstantWords); }
void ln10_of(Mp &c, int n) { mp_set_words(c, n, exptab::kMpLn10, exptab::kMpConstantWords); }

// |x| = sig 2^(e - 63) as a multi-word value (exact for e >= -67, n >= 4).
void abs_of(Mp &a, int n, const Operand &x) { mp_set(a, n, x.sig, x.exp - 63); }

// e^x - 1 for |x| < 1/2 as x P(x): P within *err units.
void expm1_small(Mp &p, int n, const Operand &x, uint64_t *err) {
    Mp u, term, even, odd;
    abs_of(u, n, x);
    mp_zero(even, n);
    mp_zero(odd, n);
    term = even;
    term.w[n - 1] = 1;
    uint64_t terms = 0;
    for (uint64_t i = 0; !mp_is_zero(term); ++i) {
        if (i % 2 == 0 || !x.negative)
            mp_add(even, even, term);
        else
            mp_add(odd, odd, term);
        ++terms;
        mp_mul(term, term, u);
        mp_div_u64(term, term, i + 2);
    }
    mp_sub(p, even, odd);
    *err = 3 * terms + 2;
}

}  // namespace

bool exp_accurate(const Operand &x, Base b, bool minus_one, int n, Ext80 *dst) {
    const bool force = n >= kMpMaxWords;
    if (minus_one && x.negative && (x.exp > 5 || (x.exp == 5 && x.sig >= 0xB800000000000000ull))) {
        // x <= -46: e^x < 2^-66.3, 1 - e^x in the top cell of binade -1
        deliver_class(true, -1, ~0ull, true, false, dst);
        return true;
    }
    if (minus_one && x.exp < -1) {
        // |x| < 1/2: x P(x) with |x| = (sig 2^-64) 2^(e + 1)
        Mp p, s;
        uint64_t err;
        expm1_small(p, n, x, &err);
        mp_set(s, n, x.sig, -64);
        mp_mul(p, p, s);
        return mp_deliver(x.negative, p, x.exp + 1, err + 2, force, dst);
    }
    Mp y, c, r;
    uint64_t dy = 0;
    int64_t K;  // the power of two; r in [0, ln 2)
    ln2_of(c, n);
    if (b == Base::two) {
        // |x| = I + f exactly, r = f ln 2 (or (1 - f) ln 2 for x < 0)
        Mp a;
        abs_of(a, n, x);
        const uint64_t I = a.w[n - 1];
        a.w[n - 1] = 0;
        K = int64_t(I);
        if (x.negative) {
            K = -K;
            if (!mp_is_zero(a)) {
                Mp one;
                mp_zero(one, n);
                one.w[n - 1] = 1;
                mp_sub(a, one, a);
                K -= 1;
            }
        }
        mp_mul(r, a, c);
        dy = 2;  // the product's truncation, and f times ln 2's (< 1 unit)
    } else {
        abs_of(y, n, x);
        if (b == Base::ten) {
            Mp l;
            ln10_of(l, n);
            mp_mul(y, y, l);
            dy = y.w[n - 1] + 2;  // 1 + |x| units, |x| <= y
        }
        // the estimate K0 of floor(y / ln 2) from y's top words, then the
        // exact correction
        const uint64_t top = y.w[n - 1];
        const uint64_t frac = y.w[n - 2];
        // y / ln 2 < 2^15: (top + frac 2^-64) * 1/ln 2 with a 64-bit 1/ln 2
        const uint64_t inv_ln2 = 0xB8AA3B295C17F0BBull;  // floor(2^63 / ln 2)
        const U128 est = add64(mul64(top, inv_ln2), mulhi64(frac, inv_ln2));
        uint64_t k0 = shr(est, 63).lo;
        if (k0 > 0) k0 -= 1;  // so that k0 <= floor(y / ln 2)
        Mp kc;
        if (!x.negative) {
            mp_mul_u64(kc, c, k0);
            mp_sub(r, y, kc);
            while (mp_cmp(r, c) >= 0) {
                mp_sub(r, r, c);
                ++k0;
            }
            K = int64_t(k0);
        } else {
            // r = (k0 + 1) ln 2 - y, raising k0 until it is not negative
            ++k0;
            mp_mul_u64(kc, c, k0);
            while (mp_sub(r, kc, y)) {
                mp_add(kc, kc, c);
                ++k0;
            }
            K = -int64_t(k0);
        }
        dy += uint64_t(K < 0 ? -K : K) + 1;
    }
    Mp e;
    uint64_t err;
    exp_reduced(e, r, dy, &err);
    if (!minus_one) return mp_deliver(false, e, int32_t(K), err, force, dst);
    // |x| >= 1/2: 2^K E - 1, |2^K E - 1| >= 0.39
    if (K >= 0) {
        // E - 2^-K in E's units, then scaled by 2^K
        if (K < 64 * (n - 1)) {
            Mp one;
            mp_zero(one, n);
            one.w[(64 * (n - 1) - K) / 64] = uint64_t(1) << ((64 * (n - 1) - K) % 64);
            mp_sub(e, e, one);
        } else {
            err += 1;
        }
        return mp_deliver(false, e, int32_t(K), err, force, dst);
    }
    // 1 - 2^K E (K <= -1): E shifted right (one more unit)
    Mp one, v;
    mp_shr(v, e, unsigned(-K));
    mp_zero(one, n);
    one.w[n - 1] = 1;
    mp_sub(v, one, v);
    return mp_deliver(true, v, 0, err + 1, force, dst);
}

void exp_decide(const Operand &x, Base b, bool minus_one, Ext80 *dst) {
    static constexpr int kWords[] = {5, 9, 17, kMpMaxWords};
    for (int n : kWords)
        if (exp_accurate(x, b, minus_one, n, dst)) return;
}

}  // namespace tcr
