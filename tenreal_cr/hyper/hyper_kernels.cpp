// SPDX-License-Identifier: MIT
// Fast exponential and logarithm kernels (u128.h's truncating products:
// each below the exact one by less than 3 units u = 2^-128; table entries
// within 1 u).
//
// e^x, e^-x (exp_pair).  k = round(64 x / ln 2) from the top word of x,
// r = x - k ln2/64 in 192-bit fixed point (ln 2 to 192 bits: k 2^-192 <
// 2^-170), |r| <= ln2/128 + 2^-40 < 2^-7.5, kept to 128 bits (within 1 u).
// The target is an error near 2^-112, not 2^-128 (the rounding test then
// fails about once in 2^45 calls):
// (1/2) cosh r = sum r^2k / (2 (2k)!), k < 6 (neglected below 2^-120) and
// (1/2) sinh r = r sum r^2k / (2 (2k+1)!), k < 6 (below 2^-130) by Horner
// in r^2 < 2^-15, the steps above k = 3 (cosh) and k = 2 (sinh) in 64-bit
// words (within 2^-62 each, reaching the sums times r^8 < 2^-60 and
// r^7 < 2^-52: below 2^-112 = 2^16 u); the 128-bit steps within 3 u each:
// (1/2) e^+-r = Ch +- Sh within 2^17 u, relative 2^18 2^-128.  e^x =
// 2^a 2^(j/64) e^r for k = 64 a + j, the product with the table's
// 2^(j/64)/2 (2 2^-128 relative) within 3 units of a product >= 2^126
// (12 2^-128): bound 2^18 units.  e^-x likewise with -k.
//
// Small arguments (|x| < 2^-4, x^2 < 2^-8): sinh x = 2 x S(x^2),
// S = sum x^2k / (2 (2k+1)!), k < 10 (neglected: x^20/21! < 2^-145);
// cosh x = 2 C(x^2), C = sum x^2k / (2 (2k)!); tanh x = 2 x T(x^2) with
// the alternating T = sum (-1)^k |t_k| x^2k / 2, k < 15 (|t_k| < 0.41^k:
// neglected below 2^-140).  x^2 within 4 u; each 128-bit Horner step within
// 3 + 1 + the carried error times x^2 < 2^-8; the steps above k = 6 (S, C)
// or 7 (T) in 64-bit words, within 2^-62 each, reaching the sum times
// x^14 < 2^-56: below 2^-118 = 1024 u.  The products with x (relative)
// within 3 units of a value >= 2^126: bound 4096 (relative 2^-128 units).
//
// log v, v >= 1: v = f 2^E, f in [1, 2), i = the top 8 bits of f's
// fraction, r_i = kLogR[i]/2^16 ~ 1/(1 + (i + 1/2)/256) exactly, u = f r_i
// - 1 (|u| < 2^-8.9, within 1 u), log v = E ln 2 + (-log r_i) + log1p u,
// log1p u = 2 u P(u), P = sum (-1)^k u^k / (2 (k+1)), k < 16 (neglected:
// u^16/17 < 2^-146), the eight highest steps in 64-bit words (their error
// reaches the result times u^8 < 2^-71).  The sum in 192-bit fixed point
// (16 integer bits; E ln2 within E 2^-192 + 2^-176).  Absolute error below
// (8 + 2 ev) u (ev: v's bound, which moves u by at most 2 ev units); the
// result, at least log(1 + 2^-10) > 2^-10.01 when v is not 1, gets the
// bound in its own units, plus one unit for its truncation to 128 bits.
//
// log1p w: w < 2^-9: 2 w P(w) as above, relatively (bound 2 ew + 64);
// else log(1 + w) with 1 + w by wadd.
#include "hyper_kernels.h"

#include "../trig/wide_ops.h"
#include "hyper_tables.h"

namespace tenreal_cr {

namespace {

inline U128 u(const uint64_t (&w)[2]) { return {w[0], w[1]}; }

// Horner of a sum with positive terms in t2 < 2^-8: the steps above
// `wide` in 64-bit words, the rest in 128 bits.
U128 horner_plus(const uint64_t (*c)[2], int terms, U128 t2, int wide) {
    uint64_t h = c[terms - 1][0];
    for (int j = terms - 2; j > wide; j--) h = c[j][0] + mulhi64(t2.hi, h);
    U128 b = {h, 0};
    for (int j = wide; j >= 0; j--) b = add(u(c[j]), mulhi(t2, b));
    return b;
}

// Horner of an alternating sum in t < 2^-8.
U128 horner_alt(const uint64_t (*c)[2], int terms, U128 t, int wide_from) {
    uint64_t h = c[terms - 1][0];
    for (int j = terms - 2; j >= wide_from; j--) h = c[j][0] - mulhi64(t.hi, h);
    U128 b = {h, 0};
    for (int j = wide_from - 1; j >= 0; j--) b = sub(u(c[j]), mulhi(t, b));
    return b;
}

// (|x| in 2^-128 units)^2 for |x| = m 2^(ex - 63) < 1/2: x^2 within 4 u.
U128 square_fixed(uint64_t m, int ex) {
    const U128 X = {m, 0};  // m 2^-64 = |x| 2^-(ex + 1)
    const int sh = -2 * (ex + 1);
    return sh >= 128 ? U128{0, 0} : rshift(mulhi(X, X), sh);
}

// 2^(k/64) e^r from (1/2) e^r as eh: a Wide with bound 64.
Wide scale_by_table(int k, U128 eh, uint64_t &err) {
    const int j = k & 63;
    const int a = (k - j) / 64;
    const U128 p = mulhi(u(kExp2Half[j]), eh);  // 2^(j/64) e^r / 4, in 2^-128 units
    uint64_t unused;
    const Wide w = normalize(p, a + 2 - 128, 0, unused);
    err = 1u << 18;
    return w;
}

}  // namespace

void exp_pair(uint64_t m, int ex, Wide &ep, uint64_t &eep, Wide &em, uint64_t &eem) {
    // x in Q14.114
    const U128 X = lshift(U128{0, m}, ex + 51);
    const U128 p = mul64(X.hi, kInvLn2x64);  // 64 x / ln 2 times 2^106
    const int k = static_cast<int>((p.hi + (1ull << 41)) >> 42);
    // k ln2 / 64 in Q14.178: (k ln2 2^192) 2^-20
    const U128 l0 = mul64(kLn2[0], static_cast<uint64_t>(k));
    const U128 l1 = mul64(kLn2[1], static_cast<uint64_t>(k));
    const U128 l2 = mul64(kLn2[2], static_cast<uint64_t>(k));
    // four words w3..w0 of k ln2 2^192
    uint64_t w0 = l2.lo, w1 = l2.hi + l1.lo;
    uint64_t c = w1 < l2.hi;
    uint64_t w2 = l1.hi + l0.lo;
    uint64_t c2 = w2 < l1.hi;
    w2 += c;
    c2 += w2 < c;
    uint64_t w3 = l0.hi + c2;
    // >> 20
    const uint64_t k0 = (w0 >> 20) | (w1 << 44), k1 = (w1 >> 20) | (w2 << 44), k2 = (w2 >> 20) | (w3 << 44);
    // r = x 2^178 - k ln2/64 2^178 (three words, two's complement)
    const uint64_t x2 = X.hi, x1 = X.lo, x0 = 0;
    uint64_t r0 = x0 - k0;
    uint64_t b = x0 < k0;
    uint64_t r1 = x1 - k1 - b;
    b = (x1 < k1) || (x1 - k1 < b);
    uint64_t r2 = x2 - k2 - b;
    const bool rneg = static_cast<int64_t>(r2) < 0;
    if (rneg) {  // magnitude
        r0 = ~r0 + 1;
        const uint64_t c0 = r0 == 0;
        r1 = ~r1 + c0;
        const uint64_t c1 = c0 && r1 == 0;
        r2 = ~r2 + c1;
    }
    // |r| 2^128 = (r 2^178) >> 50
    const U128 r = {(r2 << 14) | (r1 >> 50), (r1 << 14) | (r0 >> 50)};
    const U128 r2q = mulhi(r, r);
    const U128 ch = horner_plus(kCoshHalf, kExpCoshTerms, r2q, 3);
    const U128 sh = mulhi(r, horner_plus(kSinhHalf, kExpSinhTerms, r2q, 2));
    const U128 plus = add(ch, sh), minus = sub(ch, sh);
    ep = scale_by_table(k, rneg ? minus : plus, eep);
    em = scale_by_table(-k, rneg ? plus : minus, eem);
}

Wide sinh_small(uint64_t m, int ex, uint64_t &err) {
    const U128 s = horner_plus(kSinhHalf, kSmallTerms, square_fixed(m, ex), 6);
    // sinh x = 2 (m 2^-64 2^(ex+1)) (s 2^-128) = mulhi(m, s) 2^(ex + 2 - 128)
    uint64_t unused;
    const Wide w = normalize(mulhi(U128{m, 0}, s), ex + 2 - 128, 0, unused);
    err = 4096;
    return w;
}

Wide cosh_small(uint64_t m, int ex, uint64_t &err) {
    const U128 c = horner_plus(kCoshHalf, kSmallTerms, square_fixed(m, ex), 6);
    uint64_t unused;
    const Wide w = normalize(c, 1 - 128, 0, unused);  // 2 c 2^-128
    err = 4096;
    return w;
}

Wide tanh_small(uint64_t m, int ex, uint64_t &err) {
    const U128 t = horner_alt(kTanhHalf, kTanhTerms, square_fixed(m, ex), 8);
    uint64_t unused;
    const Wide w = normalize(mulhi(U128{m, 0}, t), ex + 2 - 128, 0, unused);
    err = 4096;
    return w;
}

namespace {

// (1/2) log1p(u) / u for |u| < 2^-8.9 given as its magnitude and sign.
U128 log1p_poly(U128 au, bool uneg) {
    if (!uneg) return horner_alt(kLog1pHalf, kLog1pTerms, au, 8);
    return horner_plus(kLog1pHalf, kLog1pTerms, au, 7);  // (-u)^k all positive
}

}  // namespace

Wide log_wide(const Wide &v, uint64_t ev, uint64_t &err) {
    const U128 M = {v.hi, v.lo};  // f = M 2^-127
    const int E = v.exp;
    const unsigned i = static_cast<unsigned>(v.hi >> 55) & 0xFFu;
    const uint64_t R = kLogR[i];
    // f r_i in Q1.127... : M R 2^-(127 + 16); in 2^-128 units: (M R) >> 15
    const U128 ph = mul64(M.hi, R), pl = mul64(M.lo, R);
    // M R = ph 2^64 + pl (three words: ph.hi, ph.lo + pl.hi, pl.lo)
    const uint64_t m1 = ph.lo + pl.hi;
    const uint64_t m2 = ph.hi + (m1 < ph.lo);
    // t = (M R) >> 15 = f r_i 2^128 (about 2^128)
    const U128 t = {(m2 << 49) | (m1 >> 15), (m1 << 49) | (pl.lo >> 15)};
    const uint64_t top = m2 >> 15;  // 1 when f r_i >= 1
    bool uneg;
    U128 au;
    if (top) {
        uneg = false;
        au = t;  // f r_i - 1 = t 2^-128
    } else {
        uneg = true;
        au = sub(U128{0, 0}, t);  // 1 - f r_i = 2^128 - t
    }
    // log1p u = 2 u P: magnitude in 2^-128 units
    const U128 l1p = lshift(mulhi(au, log1p_poly(au, uneg)), 1);
    // the sum in Q16.176: E ln2, -log r_i, +- log1p u (three words, s2 s1 s0)
    const U128 a0 = mul64(kLn2[0], static_cast<uint64_t>(E));
    const U128 a1 = mul64(kLn2[1], static_cast<uint64_t>(E));
    const U128 a2 = mul64(kLn2[2], static_cast<uint64_t>(E));
    uint64_t e0 = a2.lo, e1 = a2.hi + a1.lo;
    uint64_t cc = e1 < a2.hi;
    uint64_t e2 = a1.hi + a0.lo;
    uint64_t cc2 = e2 < a1.hi;
    e2 += cc;
    cc2 += e2 < cc;
    const uint64_t e3 = a0.hi + cc2;
    // E ln2 2^192 >> 16 -> Q16.176
    uint64_t s0 = (e0 >> 16) | (e1 << 48), s1 = (e1 >> 16) | (e2 << 48), s2 = (e2 >> 16) | (e3 << 48);
    auto add3 = [&](U128 q, bool negative) {
        // q in 2^-128 units -> Q16.176: q << 48
        const uint64_t q2 = q.hi >> 16, q1 = (q.hi << 48) | (q.lo >> 16), q0 = q.lo << 48;
        if (!negative) {
            s0 += q0;
            uint64_t c0 = s0 < q0;
            s1 += c0;
            uint64_t c1 = s1 < c0;
            s1 += q1;
            c1 += s1 < q1;
            s2 += q2 + c1;
        } else {
            const uint64_t b0 = s0 < q0;
            s0 -= q0;
            const uint64_t t1 = s1 - b0;
            uint64_t b1 = s1 < b0;
            s1 = t1 - q1;
            b1 += t1 < q1;
            s2 = s2 - q2 - b1;
        }
    };
    add3(U128{kLogMinusLogR[i][0], kLogMinusLogR[i][1]}, false);
    add3(l1p, uneg);
    // normalise the three words into a Wide; the bound (8 + 2 ev) 2^-128
    const uint64_t eabs = ev >= (1ull << 60) ? (1ull << 62) : 8 + 2 * ev;
    int z;
    U128 top2;
    if (!s2 && !s1) {  // below 2^-112: not for this kernel (v > 1 + 2^-10)
        err = 1ull << 62;
        return {1ull << 63, 0, -120};
    }
    if (s2) {
        z = clz64(s2);
        top2 = z ? U128{(s2 << z) | (s1 >> (64 - z)), (s1 << z) | (s0 >> (64 - z))} : U128{s2, s1};
    } else {
        z = 64 + clz64(s1);
        const int zz = z - 64;
        top2 = zz ? U128{(s1 << zz) | (s0 >> (64 - zz)), s0 << zz} : U128{s1, s0};
    }
    // value = top2 2^(64 - z) 2^-176 -> the Wide's exponent: top bit 2^(191 - z - 176)
    const int wexp = 15 - z;
    // eabs 2^-128 in units 2^(wexp - 127): eabs 2^(-1 - wexp)
    const int sh = -1 - wexp;
    // (and one unit for the truncation of the sum to the Wide's 128 bits)
    err = (sh >= 0 ? sat_shl(eabs, sh) : sat_shr(eabs, -sh)) + 1;
    return {top2.hi, top2.lo, wexp};
}

Wide log1p_wide(const Wide &w, uint64_t ew, uint64_t &err) {
    if (w.exp <= -10) {
        // w in 2^-128 units for the polynomial (within 1 unit)
        const U128 wq = rshift(U128{w.hi, w.lo}, -(w.exp + 1));
        const U128 p = horner_alt(kLog1pHalf, kLog1pTerms, wq, 8);
        uint64_t unused;
        const Wide r = normalize(mulhi(U128{w.hi, w.lo}, p), w.exp - 126, 0, unused);
        err = 2 * ew + 64;
        return r;
    }
    uint64_t ev;
    const Wide v = wadd(Wide{1ull << 63, 0, 0}, 0, w, ew, ev);
    return log_wide(v, ev, err);
}

}  // namespace tenreal_cr
