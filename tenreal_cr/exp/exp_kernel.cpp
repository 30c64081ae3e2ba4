// SPDX-License-Identifier: MIT
// The fast exponential kernels (exp_kernel.h), in 64- and 128-bit integer
// arithmetic.
//
// Method.  b^x = 2^t with t = x log2(b).  Let K = floor(4096 t), k = K >> 12
// (floor), j = K mod 4096 = 64 j1 + j0 and r = (t - K/4096) ln 2, so that
// 0 <= r < ln(2)/4096 < 2^-12.53 and
//     b^x = 2^k * 2^(j1/64) * 2^(j0/4096) * e^r.
// The reductions compute r (exp_fast: r = x ln b - K ln(2)/4096 with a
// 140-bit ln(2)/4096, exactly but for the constants' roundings); the tables
// (exp_tables.h, round to nearest of 2^127 2^(i/64) and 2^127 2^(i/4096))
// give T = 2^(j/4096); a polynomial gives D ~ e^r - 1; the result is
// T + T D.
//
// Units.  In exp_core values are integers at a fixed scale: r at 2^-128
// (r128 = r 2^128 < 2^115.5); T and the result R = T (1 + D) at 2^-126
// (2^126 <= T < 2^127, R < 2^127.0003).  Bounds are in units of 2^-126.
//
// The polynomial.  e^r - 1 = r + r^2 q(r), q = sum_{i>=0} r^i/(i+2)!.
//  - fast: q4 = 1/2 + r/6 + r^2/24 + r^3/120 + r^4/720 by Horner in 64-bit
//    words (scale 2^-64) with r64 = floor(r 2^64); the coefficients are
//    rounded to nearest (within 2^-65), each product truncated (2^-64), r64
//    is below r by less than 2^-64 and the partial sums that multiply it
//    add up to less than 0.23, so |q4' - q4| < (2.5 + 4 + 0.23) 2^-64 <
//    2^-61.25.  The Taylor tail is
//    sum_{n>=7} r^n/n! < 1.0003 r^7/7! < 2^-99.9.  r^2 comes from
//    r76 = floor(r 2^76) (below r by d < 2^-76): rr = floor(r76^2 2^-64) is
//    r^2 2^88 less at most 2 r d 2^88 + 1 < 2^0.5 + 1 units of 2^-88, so
//    rr 2^-88 is within 2^-86.7 of r^2.  p = floor(rr q4' 2^-64) 2^-88 is
//    then within 2^-25.06 2^-61.25 + 0.5003 2^-86.7 + 2^-88 < 2^-85.54 of
//    r^2 q4, and D = r + p within 2^-85.53 of e^r - 1.
//  - precise: e^r - 1 = r + r^2/2 + r^3 q3(r), q3 = 1/6 + r/24 + ... + r^4/5040
//    (tail sum_{n>=8} r^n/n! < 2^-115.4); r^2 = floor(r128^2 2^-128) exactly
//    floored (1 unit of 2^-128), halved (1 more); r^3 from r^2's top word
//    and r76: floor(floor(r^2 2^89) r76 2^-64) 2^-101 is within
//    r^2 2^-76 + r 2^-89 + 2^-101 < 2^-99.6 of r^3; q3 as q4 (within
//    2^-61.3); so r^3 q3 is within 0.17 2^-99.6 + 2^-37.6 2^-61.3 + 2^-101 <
//    2^-98.5, and D within 2^-98.5 of e^r - 1.
//
// The product.  T' = floor(T1 T0 2^-128) (exact product floored) is within
// 2^-128 (T1 + T0) + 2^-126 < 1.8 units of T = 2^(j/4096).  T D is floored
// (1 unit); R = T' + floor(T' D') differs from T (1 + D) by at most
// 1.8 (1 + D) + 1 + T' |D' - D| 2^126 units: with |D' - D| < 2^-85.53 + dr
// (dr the error of r, e^r changing by at most 1.0002 dr) that is below
// 2^41.47 + 2^127 dr + 3 units (fast), 2^28.5 + 2^127 dr + 3 (precise),
// within 1.5 2^41 (resp. 1.5 2^28) + 2^127 dr.  Normalised to a Wide
// (m = R or 2 R), the bound doubles when the unit halves.
#include "exp_kernel.h"

#include "exp_tables.h"

namespace tcr {

namespace {

using exptab::kInvFactorial;

// The error bounds of exp_core in units of 2^-126, without r's share (see
// above).
constexpr uint64_t kFastErr = 3ull << 40;     // 1.5 2^41 > 2^41.47 + 6
constexpr uint64_t kPreciseErr = 3ull << 27;  // 1.5 2^28 > 2^28.5 + 6

// Horner steps acc = c + floor(acc r64 2^-64).
inline uint64_t horner(uint64_t acc, uint64_t c, uint64_t r64) { return c + mulhi64(acc, r64); }

}  // namespace

Approx exp_core(int32_t k, unsigned j, U128 r, uint64_t r_err, bool precise) {
    const uint64_t r64 = r.hi;                       // floor(r 2^64)
    const uint64_t r76 = (r.hi << 12) | (r.lo >> 52);  // floor(r 2^76)
    U128 d;                                          // D at scale 2^-128
    if (!precise) {
        uint64_t q = kInvFactorial[6];
        q = horner(q, kInvFactorial[5], r64);
        q = horner(q, kInvFactorial[4], r64);
        q = horner(q, kInvFactorial[3], r64);
        q = horner(q, kInvFactorial[2], r64);        // q4 at 2^-64
        const uint64_t rr = mulhi64(r76, r76);       // r^2 at 2^-88
        const uint64_t p = mulhi64(rr, q);           // r^2 q4 at 2^-88
        d = add(r, shl(U128{0, p}, 40));
    } else {
        uint64_t q = kInvFactorial[7];
        q = horner(q, kInvFactorial[6], r64);
        q = horner(q, kInvFactorial[5], r64);
        q = horner(q, kInvFactorial[4], r64);
        q = horner(q, kInvFactorial[3], r64);        // q3 at 2^-64
        const U128 r2 = mul128_hi(r, r);             // r^2 at 2^-128
        const uint64_t r2top = shr(r2, 39).lo;       // r^2 at 2^-89 (< 2^63)
        const uint64_t r3 = mulhi64(r2top, r76);     // r^3 at 2^-101
        const uint64_t p = mulhi64(r3, q);           // r^3 q3 at 2^-101
        d = add(add(r, shr(r2, 1)), shl(U128{0, p}, 27));
    }
    const U128 t = mul128_hi(exptab::kPow2Coarse[j >> 6], exptab::kPow2Fine[j & 63]);  // 2^-126
    const U128 rm = add(t, mul128_hi(t, d));
    Approx a;
    // r's share: T (1 + D) changes by at most 2.0005 r_err 2^-128, that is
    // r_err / 2 + 1 units of 2^-126
    a.err = (precise ? kPreciseErr : kFastErr) + r_err / 2 + 1;
    if (rm.hi >> 63) {
        a.v = Wide{rm, k + 1};
    } else {
        a.v = Wide{shl(rm, 1), k};
        a.err *= 2;
    }
    return a;
}

namespace {

// |x| 2^140 as three words (hi, mid, lo) for |x| = sig 2^(e - 63), -13 <= e <= 13.
struct U192 {
    uint64_t hi, mid, lo;
};

inline U192 scaled_x(uint64_t sig, int32_t e) {
    const unsigned s = unsigned(e + 13);  // sig 2^(e + 77) = (sig << s) 2^64
    return U192{s ? sig >> (64 - s) : 0, sig << s, 0};
}

inline U192 sub192(U192 a, U192 b, unsigned *borrow) {
    const U128 lo = sub(U128{a.mid, a.lo}, U128{b.mid, b.lo});
    const unsigned b1 = less(U128{a.mid, a.lo}, U128{b.mid, b.lo});
    const uint64_t hi = a.hi - b.hi - b1;
    *borrow = (a.hi < b.hi || (a.hi == b.hi && b1)) ? 1u : 0u;
    return U192{hi, lo.hi, lo.lo};
}

// K C for C = ln(2)/4096 2^140 (128 bits) and 0 <= K < 2^32.
inline U192 times_c(uint64_t K) {
    const U128 lo = mul64(K, exptab::kLn2By4096.lo);
    const U128 hi = add64(mul64(K, exptab::kLn2By4096.hi), lo.hi);
    return U192{hi.hi, hi.lo, lo.lo};
}

// r = y - K C (x >= 0) or K C - y (x < 0), brought into [0, C) by
// changing K (the estimate of K is off by at most one, and the constants'
// roundings may tip an r that is nearly 0 or C over).  y, K C at 2^-140;
// returns r at 2^-128 (truncated).
inline U128 reduce(U192 y, bool negative, uint64_t *K) {
    const U192 c{0, exptab::kLn2By4096.hi, exptab::kLn2By4096.lo};
    unsigned borrow;
    U192 r = negative ? sub192(times_c(*K), y, &borrow) : sub192(y, times_c(*K), &borrow);
    if (borrow) {
        // r < 0: one C more (x >= 0: K one smaller; x < 0: K one larger)
        *K += negative ? 1 : uint64_t(-1);
        r = negative ? sub192(times_c(*K), y, &borrow) : sub192(y, times_c(*K), &borrow);
    } else {
        unsigned b2;
        const U192 r2 = sub192(r, c, &b2);
        if (!b2) {
            // r >= C: one C less
            r = r2;
            *K += negative ? uint64_t(-1) : 1;
        }
    }
    // 0 <= r < C < 2^128: r.hi is 0
    return shr(U128{r.mid, r.lo}, 12);
}

// b^x = 2^k 2^(j/4096) e^r: the reduction of exp_fast (same ranges), r at
// 2^-128 within *r_err units.
bool reduce_operand(const Operand &x, Base b, int32_t *kp, unsigned *jp, U128 *rp, uint64_t *r_err_p) {
    const uint64_t sig = x.sig;
    const int32_t e = x.exp;
    int32_t &k = *kp;
    unsigned &j = *jp;
    U128 &r = *rp;
    // r's error in units of 2^-128: the truncations (1), C's rounding
    // (K 2^-141 <= 2^-114.4) and ln(10)'s (|x| ln(10) 2^-127 2^-1.2 <= 2^-114.7)
    uint64_t &r_err = *r_err_p;
    if (b == Base::two) {
        if (e < -67 || e > 14) return false;
        // 4096 |x| = sig 2^(e - 51): its integer part and its fraction,
        // exactly (frac at 2^-128)
        const int sh = 51 - e;  // 37..118
        uint64_t ip;
        U128 frac;
        if (sh < 64) {
            ip = sig >> sh;
            frac = shl(U128{0, sig & ((1ull << sh) - 1)}, unsigned(128 - sh));
        } else {
            ip = 0;
            frac = shl(U128{0, sig}, unsigned(128 - sh));  // 128 - sh >= 10
        }
        int64_t K = int64_t(ip);
        if (x.negative) {
            K = -K;
            if (!is_zero(frac)) {
                K -= 1;
                frac = sub(U128{0, 0}, frac);  // 1 - frac
            }
        }
        // r = frac ln(2)/4096: floor(frac C 2^-128) at 2^-140, to 2^-128
        r = shr(mul128_hi(frac, exptab::kLn2By4096), 12);
        r_err = 2;
        k = int32_t(K >> 12);
        j = unsigned(K & 4095);
    } else {
        const bool ten = b == Base::ten;
        if (e < (ten ? -67 : -66) || e > (ten ? 12 : 13)) return false;
        U192 y;  // |x| ln(b) at 2^-140
        uint64_t K;
        if (!ten) {
            if (e < -13) {
                // |x| < 2^-13: K is 0 (or -1 for x < 0), r = |x| (or C - |x|)
                y = U192{0, 0, 0};
                // |x| 2^128 = sig 2^(e + 65): exact for e >= -65, one unit
                // truncated at e = -66
                const U128 ax = e >= -65 ? shl(U128{0, sig}, unsigned(e + 65)) : U128{0, sig >> 1};
                const U128 c128 = shr(exptab::kLn2By4096, 12);
                r = x.negative ? sub(c128, ax) : ax;
                k = x.negative ? -1 : 0;
                j = x.negative ? 4095u : 0u;
                r_err = 2;
                return true;
            }
            y = scaled_x(sig, e);
            K = mulhi64(sig, exptab::k4096ByLn2) >> (50 - e);
        } else {
            // sig ln(10) 2^126 2^(e - 63) at 2^-140: the 192-bit product
            // shifted right by 49 - e (>= 37), truncated
            const U128 plo = mul64(sig, exptab::kLn10.lo);
            const U128 phi = add64(mul64(sig, exptab::kLn10.hi), plo.hi);
            const unsigned sh = unsigned(49 - e);
            if (e < -14) {
                // K is 0 or -1: r = |x| ln 10 (or C - |x| ln 10) at 2^-128,
                // the product shifted right by 61 - e (<= 128)
                const U128 v = shr(phi, unsigned(61 - e - 64));  // 61 - e in [76, 128]
                const U128 c128 = shr(exptab::kLn2By4096, 12);
                r = x.negative ? sub(c128, v) : v;
                k = x.negative ? -1 : 0;
                j = x.negative ? 4095u : 0u;
                r_err = 3;
                return true;
            }
            if (sh < 64) {
                y = U192{phi.hi >> sh, (phi.hi << (64 - sh)) | (phi.lo >> sh), (phi.lo << (64 - sh)) | (plo.lo >> sh)};
            } else {
                const unsigned s = sh - 64;
                y = U192{0, s ? phi.hi >> s : phi.hi, s ? (phi.hi << (64 - s)) | (phi.lo >> s) : phi.lo};
            }
            K = mulhi64(sig, exptab::k4096Log2Of10) >> (49 - e);
        }
        if (x.negative) K += 1;  // e^x = 2^-K/4096 e^r with r = K C - y
        r = reduce(y, x.negative, &K);
        r_err = 3;
        const int64_t Ks = x.negative ? -int64_t(K) : int64_t(K);
        k = int32_t(Ks >> 12);
        j = unsigned(Ks & 4095);
    }
    return true;
}

}  // namespace

bool exp_fast(const Operand &x, Base b, Approx *out) {
    int32_t k;
    unsigned j;
    U128 r;
    uint64_t r_err;
    if (!reduce_operand(x, b, &k, &j, &r, &r_err)) return false;
    *out = exp_core(k, j, r, r_err, false);
    return true;
}

bool expm1_fast(const Operand &x, Approx *out, bool *negative) {
    *negative = x.negative;
    const int32_t e = x.exp;
    if (e < -64 || e > 13) return false;
    if (e <= -13) {
        // |x| < 2^-12: e^x - 1 = x A, A = 1 + x/2 + x^2 q3(x),
        // q3 = sum_{i=0..5} x^i/(i+3)! (tail below 1.0003 |x|^6/9! < 2^-102.5);
        // q3 by Horner in 64-bit words with u64 = floor(|x| 2^64) and the signs
        // of x's powers (every partial sum positive): within 2^-61.3.
        const uint64_t sig = x.sig;
        const uint64_t u64 = sig >> unsigned(-(e + 1));  // |x| 2^64, e + 1 <= -12
        uint64_t q = kInvFactorial[8];
        for (int n = 7; n >= 3; --n) {
            const uint64_t t = mulhi64(q, u64);
            q = x.negative ? kInvFactorial[n] - t : kInvFactorial[n] + t;
        }
        // A at 2^-127: 1, |x|/2 = sig 2^(e + 63) (exact but for e = -64, one
        // unit), x^2 = sig^2 2^(2e + 1) (truncated: one unit), x^2 q3
        // (truncated: one unit, plus x^2 2^-61.3 < 2^-85.3 from q3)
        const U128 half = e + 63 >= 0 ? shl(U128{0, sig}, unsigned(e + 63)) : U128{0, sig >> 1};
        const U128 x2 = shr(mul64(sig, sig), unsigned(-(2 * e + 1)));
        const U128 x2q = mul128x64_hi(x2, q);
        const U128 one{1ull << 63, 0};
        const U128 a = x.negative ? add(sub(one, half), x2q) : add(add(one, half), x2q);
        // |x| A = sig A 2^(e - 63 - 127): p = floor(sig A 2^-64) counts
        // 2^(e - 126) (one unit truncated).  A is within 2^41.71 units of
        // 2^-127 (x^2 at most 2^103 units times q3's 2^-61.3, the products'
        // truncations, the tail x^8/9! < 2^-114.5), so p within 2^41.71 + 1
        // of its exact value, and m = p 2^sh (sh <= 2) within 2^42 2^sh.
        const U128 lo = mul64(sig, a.lo);
        const U128 p = add64(mul64(sig, a.hi), lo.hi);
        const unsigned sh = clz128(p);
        out->v = Wide{shl(p, sh), e + 1 - int32_t(sh)};
        out->err = (1ull << 42) << sh;
        return true;
    }
    int32_t k;
    unsigned j;
    U128 r;
    uint64_t r_err;
    Operand y = x;
    reduce_operand(y, Base::e, &k, &j, &r, &r_err);
    Approx a = exp_core(k, j, r, r_err, true);
    // e^x - 1 from e^x = m 2^(exp - 127), within a.err units of m
    U128 m = a.v.m;
    int32_t ex = a.v.exp;
    if (ex >= 1) {
        // e^x >= 2: subtract 1 = 2^(127 - ex) units, or below one unit
        if (ex <= 127) m = sub(m, shl(U128{0, 1}, unsigned(127 - ex)));
        else a.err += 1;
        if (!(m.hi >> 63)) {
            m = shl(m, 1);
            ex -= 1;
            a.err *= 2;
        }
    } else if (ex >= -1) {
        // e^x in [1/2, 2): |e^x - 1| is m - 2^127 (ex = 0) or 2^128 - m
        // (ex = -1), exact, at least 2^-12.5 = |x| e^-|x| - so a shift of
        // at most 13 and a bound below 2^43.3
        m = ex == 0 ? sub(m, U128{1ull << 63, 0}) : sub(U128{0, 0}, m);
        const unsigned sh = clz128(m);
        m = shl(m, sh);
        ex -= int32_t(sh);
        a.err <<= sh;
    } else {
        // e^x < 1/2: 1 - e^x in (1/2, 1), with e^x at 2^-128 (one more unit)
        if (x.exp > 5 || (x.exp == 5 && x.sig >= 0xB800000000000000ull)) {
            // x <= -46: e^x < 2^-66.3, so 1 - e^x is within 2^-67 of
            // 1 - 2^-67 (and in the top cell of its binade)
            out->v = Wide{U128{~0ull, ~0ull << 61}, -1};
            out->err = 1ull << 61;
            return true;
        }
        const unsigned down = unsigned(-1 - ex);  // >= 1
        const U128 r128 = down >= 128 ? U128{0, 0} : shr(m, down);
        m = sub(U128{0, 0}, r128);
        ex = -1;
        a.err = (down >= 64 ? 0 : (a.err >> down)) + 2;
    }
    out->v = Wide{m, ex};
    out->err = a.err;
    return true;
}

Approx exp2_fixed(int32_t ti, U128 tf) {
    // K = 4096 ti + the top 12 bits of tf; r = (the rest) ln 2 / 4096
    const int64_t K = int64_t(ti) * 4096 + int64_t(tf.hi >> 52);
    const U128 frac = shl(tf, 12);
    const U128 r = shr(mul128_hi(frac, exptab::kLn2By4096), 12);
    return exp_core(int32_t(K >> 12), unsigned(K & 4095), r, 2, false);
}

}  // namespace tcr
