// SPDX-License-Identifier: MIT
// The accurate logarithm paths (see log_accurate.h), in the core's
// multi-word fixed point: n words, n - 1 of them fraction, "units" of
// 2^-64(n-1); every operation exact or truncating by less than one unit
// (core/mp.h), signed values in two's complement over the n words.
//
// Method, log_mp (X = N 2^(e-127), N = sig 2^64 + lo):
//  1. m = X / 2^e in [1, 2), halved when m >= 3/2 (E = e + 1) so that m' in
//     [3/4, 3/2); R = round(2^16 / m') from m's top 32 bits, an integer in
//     [43690, 87382] (R / 2^16 within 2^-16.4 of 1 / m', relatively).
//  2. 1 + z = m' R / 2^16 = N R 2^-(143 + h) (h = 1 if halved), exact in n
//     >= 4 words; |z| < 2^-16.3 < 2^-15.
//  3. log(1 + z) = s O - E' (z > 0) or -(O + E') (z < 0), O and E' the sums
//     of a^k / k over odd and even k (a = |z|), each term the previous power
//     times a (truncated) over k (truncated): a power a^k is within 1 +
//     a (1 + ...) < 1.0001 units plus k a^(k-1) da < da of its value (da the
//     error of a; a^(k-1) k < 1), a term within da + 2.0001; the sums stop at
//     the first power that is 0, whose value is then below da + 1.0001, so
//     that the tail sum_{j>=K} a^j / j < (da + 2.001): each sum within
//     (K + 1)(da + 3) units (parts() below).
//  4. log(R / 2^16) = 2 atanh(q), q = (R - 2^16) / (R + 2^16), |q| <= 1/5:
//     q^(2k+1) by exact multiplications by (R - 2^16)^2 and two truncated
//     divisions by R + 2^16 (each power within 2 + 0.04 (previous) < 2.1),
//     the terms over 2k + 1 (one more unit: 1.7 for k >= 1), a tail below
//     the last power over 1 - q^2 (2.2): within 3 (K + 1) units for K
//     terms, doubled.
//  5. log X = E log 2 + log(1 + z) - log(R / 2^16); log 2 from the
//     exponentials' kMpLn2 (exp_tables.h, truncated: within 2 units), times
//     |E| exactly: 2 |E| units.
//  6. Base 2: E + log m' / log 2 (|log m'| < 0.41) with 1 / log 2 truncated
//     (mp_constants.h, 2 units): 1.4427 err + 0.82 + 1; base 10: (E log 2 +
//     log m') / log 10: 0.4343 err + 2 |V| + 1, |V| < 11357.
// log1p_small_mp: log1p(z) = z Q(z), Q = sum_{k>=0} (-z)^k / (k + 1), the
// sums of even and odd k as in 3. (a = |z| truncated to the fixed point:
// da = 1 where z has bits below it), Q in (1 - 2^-19, 1 + 2^-19); bases 2,
// 10 times the truncated 1 / log b (2 Q + 1.4427 err + 1 units); then
// times |z| / 2^(exp + 1) in [1/2, 1), exact, truncated once more: the value
// at scale exp + 1, bound relative to it.
// log1p_large_mp: log x + log1p(1/x), 1/x < 2^-128 by one truncated
// division and shift (da = 2), log1p by 3.
//
// Why the loop ends (log_decide and the others): log_b X for an X != 1 of
// binary80 and its low part is irrational (Lindemann-Weierstrass for the
// natural logarithm of a rational X != 1; log2 X = p/q would make X^q =
// 2^p, so X a power of two, log10 X = p/q likewise X = 10^k: the functions
// deliver those exactly first), so off the 65-bit grid, and the bounds
// shrink with the precision.
#include "log_accurate.h"

#include "exp/exp_tables.h"
#include "mp_constants.h"

namespace tenreal_cr::logk {

using tcr::Mp;

namespace {

constexpr int kWords[] = {5, 9, 17, tcr::kMpMaxWords};

bool negative(const Mp &a) { return (a.w[a.n - 1] >> 63) != 0; }

void negate(Mp &a) {
    Mp z;
    tcr::mp_zero(z, a.n);
    tcr::mp_sub(a, z, a);
}

void one_of(Mp &a, int n) {
    tcr::mp_zero(a, n);
    a.w[n - 1] = 1;
}

// The 192-bit integer (w2 w1 w0) times 2^-shift, truncated to n words.
void set_u192(Mp &a, int n, uint64_t w2, uint64_t w1, uint64_t w0, int shift) {
    tcr::mp_zero(a, n);
    const uint64_t src[3] = {w0, w1, w2};
    for (int i = 0; i < 3; ++i) {
        const int q = 64 * i - shift + 64 * (n - 1);  // where the word's bit 0 goes
        if (q >= 0) {
            const int word = q / 64, bit = q % 64;
            if (word < n) a.w[word] |= src[i] << bit;
            if (bit && word + 1 < n) a.w[word + 1] |= src[i] >> (64 - bit);
        } else if (q > -64) {
            a.w[0] |= src[i] >> -q;
        }
    }
}

// The sums of a^k / (k + off) over the even and the odd k >= 1 - off
// (off 0 or 1), a < 2^-15 within da units: each within *err units (step 3).
void parts(const Mp &a, unsigned off, uint64_t da, Mp &even, Mp &odd, uint64_t *err) {
    const int n = a.n;
    tcr::mp_zero(even, n);
    tcr::mp_zero(odd, n);
    Mp p, t;
    uint64_t k;
    if (off == 1) {
        one_of(even, n);  // a^0 / 1
        one_of(p, n);
        k = 0;
    } else {
        odd = a;  // a^1 / 1
        p = a;
        k = 1;
    }
    uint64_t terms = 1;
    for (;;) {
        ++k;
        tcr::mp_mul(p, p, a);
        if (tcr::mp_is_zero(p)) break;
        tcr::mp_div_u64(t, p, k + off);
        tcr::mp_add(k % 2 ? odd : even, k % 2 ? odd : even, t);
        ++terms;
    }
    *err = (terms + 1) * (da + 3);
}

// atanh(qa / qb) for integers qa < qb / 4 (< 2^18): within *err units.
void atanh_ratio(uint64_t qa, uint64_t qb, int n, Mp &s, uint64_t *err) {
    Mp t, u;
    tcr::mp_set(t, n, qa, 0);
    tcr::mp_div_u64(t, t, qb);  // q
    s = t;
    uint64_t terms = 1;
    for (uint64_t k = 1;; ++k) {
        tcr::mp_mul_u64(t, t, qa * qa);
        tcr::mp_div_u64(t, t, qb);  // (the core's divisors are below 2^32)
        tcr::mp_div_u64(t, t, qb);
        if (tcr::mp_is_zero(t)) break;
        tcr::mp_div_u64(u, t, 2 * k + 1);
        tcr::mp_add(s, s, u);
        ++terms;
    }
    *err = 3 * (terms + 1);
}

// log m' for m' = N 2^-(127 + h) in [3/4, 3/2) (N = sig 2^64 + lo), in two's
// complement, within *err units (steps 1 to 4).
void log_mantissa(uint64_t sig, uint64_t lo, bool half, int n, Mp &v, uint64_t *err) {
    const uint64_t mt = sig >> 32;  // m 2^31, truncated
    const uint64_t R = ((uint64_t{1} << (47 + (half ? 1 : 0))) + mt / 2) / mt;
    const tcr::U128 l = tcr::mul64(lo, R), h = tcr::mul64(sig, R);
    const tcr::U128 mid = tcr::add64(tcr::U128{0, h.lo}, l.hi);
    set_u192(v, n, h.hi + mid.hi, mid.lo, l.lo, 143 + (half ? 1 : 0));  // 1 + z
    Mp one, a, even, odd;
    one_of(one, n);
    const bool zneg = tcr::mp_cmp(v, one) < 0;
    if (zneg) tcr::mp_sub(a, one, v);
    else tcr::mp_sub(a, v, one);
    uint64_t e1;
    parts(a, 0, 0, even, odd, &e1);
    if (zneg) {
        tcr::mp_add(v, odd, even);
        negate(v);
    } else {
        tcr::mp_sub(v, odd, even);
    }
    *err = 2 * e1;
    if (R != (uint64_t{1} << 16)) {  // minus log(R / 2^16) = 2 atanh(q)
        const bool qneg = R < (uint64_t{1} << 16);
        Mp s;
        uint64_t e2;
        atanh_ratio(qneg ? (uint64_t{1} << 16) - R : R - (uint64_t{1} << 16), R + (uint64_t{1} << 16), n, s, &e2);
        tcr::mp_shl(s, s, 1);
        if (qneg) tcr::mp_add(v, v, s);
        else tcr::mp_sub(v, v, s);
        *err += 2 * e2;
    }
}

// v (two's complement) as a magnitude and sign.
bool to_magnitude(Mp &v) {
    const bool neg = negative(v);
    if (neg) negate(v);
    return neg;
}

void constant(Mp &c, int n, const uint64_t *words, int count) { tcr::mp_set_words(c, n, words, count); }

// floor(hi 2^64 / d) for hi < d, bit by bit; *rem the remainder.
uint64_t div_words(uint64_t hi, uint64_t d, uint64_t *rem) {
    uint64_t q = 0;
    for (int i = 0; i < 64; ++i) {
        const bool top = (hi >> 63) != 0;
        hi <<= 1;
        q <<= 1;
        if (top || hi >= d) {
            hi -= d;
            q |= 1;
        }
    }
    *rem = hi;
    return q;
}

}  // namespace

void log_mp(const Arg &x, Base b, int n, MpValue *out) {
    const bool half = x.sig >= 0xC000000000000000u;
    const int64_t E = int64_t{x.exp} + (half ? 1 : 0);
    const uint64_t ae = static_cast<uint64_t>(E < 0 ? -E : E);
    Mp v, c;
    uint64_t err;
    log_mantissa(x.sig, x.lo, half, n, v, &err);
    if (b == Base::two) {
        // E + log m' / log 2
        const bool neg = to_magnitude(v);
        constant(c, n, kMpInvLn2, kMpInvWords);
        tcr::mp_mul(v, v, c);
        err = err + err / 2 + 3;
        if (neg) negate(v);
        Mp e;
        tcr::mp_zero(e, n);
        e.w[n - 1] = ae;
        if (E < 0) tcr::mp_sub(v, v, e);
        else tcr::mp_add(v, v, e);
    } else {
        if (E != 0) {
            Mp l2;
            constant(l2, n, tcr::exptab::kMpLn2, tcr::exptab::kMpConstantWords);
            tcr::mp_mul_u64(l2, l2, ae);
            if (E < 0) tcr::mp_sub(v, v, l2);
            else tcr::mp_add(v, v, l2);
            err += 2 * ae;
        }
        if (b == Base::ten) {
            const bool neg = to_magnitude(v);
            const uint64_t vint = v.w[n - 1];  // |V| < vint + 1
            constant(c, n, kMpInvLn10, kMpInvWords);
            tcr::mp_mul(v, v, c);
            err = (err + 1) / 2 + 2 * (vint + 1) + 1;
            if (neg) negate(v);
        }
    }
    out->neg = to_magnitude(v);
    out->v = v;
    out->scale = 0;
    out->err = err;
}

void log1p_small_mp(bool neg, uint64_t sig, int32_t exp, Base b, int n, MpValue *out) {
    Mp a, even, odd, q;
    tcr::mp_set(a, n, sig, exp - 63);
    const uint64_t da = exp - 63 >= -64 * (n - 1) ? 0 : 1;
    uint64_t err;
    parts(a, 1, da, even, odd, &err);
    err *= 2;
    if (neg) tcr::mp_add(q, even, odd);  // Q = sum a^k / (k + 1)
    else tcr::mp_sub(q, even, odd);
    if (b != Base::natural) {
        Mp c;
        constant(c, n, b == Base::two ? kMpInvLn2 : kMpInvLn10, kMpInvWords);
        tcr::mp_mul(q, q, c);
        err = err + err / 2 + 4;
    }
    Mp s;
    tcr::mp_set(s, n, sig, -64);  // |z| / 2^(exp + 1)
    tcr::mp_mul(q, q, s);
    out->v = q;
    out->neg = neg;
    out->scale = exp + 1;
    out->err = err + 1;
}

void log1p_large_mp(uint64_t sig, int32_t exp, int n, MpValue *out) {
    log_mp(Arg{sig, exp, 0}, Base::natural, n, out);
    Mp u, even, odd;
    tcr::mp_zero(u, n);
    uint64_t rem = 1;  // 1 / sig, word by word (the core divides by 32 bits)
    for (int i = n - 2; i >= 0; --i) u.w[i] = div_words(rem, sig, &rem);
    if (exp - 63 < 64 * (n - 1)) tcr::mp_shr(u, u, static_cast<unsigned>(exp - 63));  // 1 / x
    else tcr::mp_zero(u, n);
    uint64_t e;
    parts(u, 0, 2, even, odd, &e);
    tcr::mp_add(out->v, out->v, odd);
    tcr::mp_sub(out->v, out->v, even);
    out->err += 2 * e;
}

namespace {

template <class F>
void decide(F value, Ext80 *dst) {
    for (int n : kWords) {
        MpValue r;
        value(n, &r);
        if (tcr::mp_deliver(r.neg, r.v, r.scale, r.err, n == tcr::kMpMaxWords, dst)) return;
    }
}

}  // namespace

void log_decide(const Arg &x, Base b, Ext80 *dst) {
    if (near_one(x)) {  // as log_near_one: log1p of the exact X - 1
        const bool below = x.exp != 0;
        const uint64_t d = below ? 0 - x.sig : x.sig - (uint64_t{1} << 63);
        const int s = static_cast<int>(tcr::clz64(d));
        log1p_small_decide(below, d << s, (below ? -1 : 0) - s, b, dst);
        return;
    }
    decide([&](int n, MpValue *r) { log_mp(x, b, n, r); }, dst);
}

void log1p_small_decide(bool neg, uint64_t sig, int32_t exp, Base b, Ext80 *dst) {
    decide([&](int n, MpValue *r) { log1p_small_mp(neg, sig, exp, b, n, r); }, dst);
}

void log1p_large_decide(uint64_t sig, int32_t exp, Ext80 *dst) {
    decide([&](int n, MpValue *r) { log1p_large_mp(sig, exp, n, r); }, dst);
}

}  // namespace tenreal_cr::logk
