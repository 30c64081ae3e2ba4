// SPDX-License-Identifier: MIT
// The accurate logarithm path (see log_accurate.h).
//
// Method: with X = N 2^f exact (N an integer), write X = m' 2^E' with m' in
// [3/4, 3/2) and
//   log X = E' log 2 + sign(m' - 1) 2 atanh(s),  s = |m' - 1| / (m' + 1) < 1/7,
// s being the quotient of two exact integers. atanh(s) = sum s^(2k+1) /
// (2k+1) is summed in both directions (s rounded down and up, every product
// and quotient rounded the same way), the upward sum adding the last power
// p = s^(2K+1) for the tail, which is below p s^2 / (2K+3) / (1 - s^2) < p.
// log 2 and log 10 come from a stored 2048-bit table (the enclosure
// [D, D + 1 unit] of each) up to that precision, beyond it as
// 2 atanh(1/3) and 3 log 2 + 2 atanh(1/9), summed like atanh(s). The
// small-argument log1p sums the series x - x^2/2 + x^3/3 - ... split into
// its odd and even parts, each a positive series with the same tail bound
// (a < 2^-18). Bases 2 and 10 multiply the enclosures by the stored ones of
// 1 / log 2 and 1 / log 10 (beyond the table's precision: divide, lower by
// upper and upper by lower). Every step is an enclosure, so the result is one.

#include "log_accurate.h"

#include <cstddef>

#include "mp_constants.h"

namespace tenreal_cr::logk {

using mp::Dir;
using mp::Interval;
using mp::Num;

namespace {

// [lo, hi] of atanh(s) for s in [slo, shi], shi <= 1/3.
void atanh_series(const Num &slo, const Num &shi, unsigned n, Num *lo, Num *hi) {
    if (shi.zero()) {
        *lo = slo;
        *hi = shi;
        return;
    }
    const Num s2l = mp::mul(slo, slo, n, Dir::down), s2h = mp::mul(shi, shi, n, Dir::up);
    Num pl = slo, ph = shi, sl = slo, sh = shi;
    for (uint32_t k = 1;; ++k) {
        pl = mp::mul(pl, s2l, n, Dir::down);
        ph = mp::mul(ph, s2h, n, Dir::up);
        sl = mp::add(sl, mp::div_small(pl, 2 * k + 1, n, Dir::down), n, Dir::down);
        sh = mp::add(sh, mp::div_small(ph, 2 * k + 1, n, Dir::up), n, Dir::up);
        if (ph.e < sh.e - 32 * static_cast<int64_t>(n) - 8) break;
    }
    *lo = sl;
    *hi = mp::add(sh, ph, n, Dir::up);
}

void twice(Num *v) { v->e += 1; }

// atanh of p / q for small exact integers.
void atanh_ratio(uint32_t p, uint32_t q, unsigned n, Num *lo, Num *hi) {
    const mp::Int a{p}, b{q};
    atanh_series(mp::quotient(a, b, n, Dir::down), mp::quotient(a, b, n, Dir::up), n, lo, hi);
}

// [D, D + 1 unit] of a stored constant, rounded outward to n limbs.
Interval stored(const uint32_t (&limbs)[mp::kConstLimbs], int64_t e, unsigned n) {
    mp::Int d(limbs, limbs + mp::kConstLimbs), d1 = d;
    for (uint32_t &x : d1)
        if (++x != 0) break;  // D + 1 (D < 2^2048 - 1)
    return Interval{false, mp::from_int(d, e, n, Dir::down), mp::from_int(d1, e, n, Dir::up)};
}

Interval ln10_interval(unsigned n) {
    if (n <= mp::kConstLimbs) return stored(mp::kLog10Limbs, mp::kLog10Exp, n);
    const Interval l2 = ln2_interval(n);
    Num al, ah;
    atanh_ratio(1, 9, n, &al, &ah);
    twice(&al);
    twice(&ah);
    return Interval{false, mp::add(mp::mul_small(l2.lo, 3, n, Dir::down), al, n, Dir::down),
                    mp::add(mp::mul_small(l2.hi, 3, n, Dir::up), ah, n, Dir::up)};
}

// x a + sign y: the magnitudes' interval of a signed sum of an interval
// with positive part a (times the sign sa) and b (sign sb).
Interval signed_sum(bool sa, const Num &alo, const Num &ahi, bool sb, const Num &blo, const Num &bhi, unsigned n) {
    if (alo.zero() && ahi.zero()) return Interval{sb, blo, bhi};
    if (blo.zero() && bhi.zero()) return Interval{sa, alo, ahi};
    if (sa == sb) return Interval{sa, mp::add(alo, blo, n, Dir::down), mp::add(ahi, bhi, n, Dir::up)};
    // opposite signs: the callers guarantee |a| > |b| throughout
    return Interval{sa, mp::sub(alo, bhi, n, Dir::down), mp::sub(ahi, blo, n, Dir::up)};
}

Interval rebase(const Interval &v, Base b, unsigned n) {
    if (b == Base::natural) return v;
    if (n <= mp::kConstLimbs) {  // times the stored 1 / log 2 or 1 / log 10
        const Interval c = b == Base::two ? stored(mp::kInvLog2Limbs, mp::kInvLog2Exp, n)
                                          : stored(mp::kInvLog10Limbs, mp::kInvLog10Exp, n);
        return Interval{v.neg, mp::mul(v.lo, c.lo, n, Dir::down), mp::mul(v.hi, c.hi, n, Dir::up)};
    }
    const Interval c = b == Base::two ? ln2_interval(n) : ln10_interval(n);
    return Interval{v.neg, mp::div(v.lo, c.hi, n, Dir::down), mp::div(v.hi, c.lo, n, Dir::up)};
}

template <class F>
Approx decide(F enclose) {
    for (unsigned n = 6;; n *= 2) {
        const Interval v = enclose(n);
        w::U128 top;
        int64_t e2;
        bool exact;
        if (mp::grid_class(v, &top, &e2, &exact)) return from_class(v.neg, top, e2, exact);
    }
}

}  // namespace

Interval ln2_interval(unsigned n) {
    if (n <= mp::kConstLimbs) return stored(mp::kLog2Limbs, mp::kLog2Exp, n);
    Interval r;
    atanh_ratio(1, 3, n, &r.lo, &r.hi);
    twice(&r.lo);
    twice(&r.hi);
    return r;
}

Interval log_interval(const Arg &x, Base b, unsigned n) {
    // X = N 2^(exp - 127), N = sig 2^64 + lo (128 bits)
    const mp::Int N{static_cast<uint32_t>(x.lo), static_cast<uint32_t>(x.lo >> 32),
                    static_cast<uint32_t>(x.sig), static_cast<uint32_t>(x.sig >> 32)};
    int64_t E = x.exp;  // X = m 2^E, m = N / 2^127 in [1, 2)
    mp::Int num, den;
    bool below = x.sig >= 0xC000000000000000u;  // m >= 3/2: m' = m / 2
    if (below) {
        E += 1;  // s = (2^128 - N) / (2^128 + N)
        const mp::Int two128{0, 0, 0, 0, 1};
        num = two128;
        const mp::Int &t = N;
        int64_t c = 0;  // num = 2^128 - N
        for (std::size_t i = 0; i < 5; ++i) {
            c += static_cast<int64_t>(num[i]) - (i < 4 ? t[i] : 0);
            num[i] = static_cast<uint32_t>(c);
            c = c < 0 ? -1 : 0;
        }
        den = two128;
        uint64_t cc = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            cc += static_cast<uint64_t>(den[i]) + (i < 4 ? t[i] : 0);
            den[i] = static_cast<uint32_t>(cc);
            cc >>= 32;
        }
    } else {
        // s = (N - 2^127) / (N + 2^127); N has bit 127 set
        num = N;
        num[3] &= 0x7FFFFFFFu;
        den = num;
        den.push_back(1);
    }
    Num al, ah;
    atanh_series(mp::quotient(num, den, n, Dir::down), mp::quotient(num, den, n, Dir::up), n, &al, &ah);
    twice(&al);
    twice(&ah);
    Interval r;
    if (E == 0) {
        r = Interval{below, al, ah};
    } else {
        const Interval l2 = ln2_interval(n);
        const uint32_t ae = static_cast<uint32_t>(E < 0 ? -E : E);
        r = signed_sum(E < 0, mp::mul_small(l2.lo, ae, n, Dir::down), mp::mul_small(l2.hi, ae, n, Dir::up), below,
                       al, ah, n);
    }
    return rebase(r, b, n);
}

Interval log1p_small_interval(bool neg, uint64_t sig, int32_t exp, Base b, unsigned n) {
    const Num a = mp::from_u64(sig, static_cast<int64_t>(exp) - 63, n);
    Num odd_l = a, odd_h = a, even_l, even_h, pl = a, ph = a;
    even_l.d.assign(n, 0);
    even_h.d.assign(n, 0);
    for (uint32_t k = 2;; ++k) {
        pl = mp::mul(pl, a, n, Dir::down);
        ph = mp::mul(ph, a, n, Dir::up);
        Num &sl = k % 2 ? odd_l : even_l, &sh = k % 2 ? odd_h : even_h;
        sl = mp::add(sl, mp::div_small(pl, k, n, Dir::down), n, Dir::down);
        sh = mp::add(sh, mp::div_small(ph, k, n, Dir::up), n, Dir::up);
        if (k > 2 && ph.e < even_h.e - 32 * static_cast<int64_t>(n) - 8) break;
    }
    // tails: each below the next power of a, itself below ph
    odd_h = mp::add(odd_h, ph, n, Dir::up);
    even_h = mp::add(even_h, ph, n, Dir::up);
    // log1p(z) = odd - even for z > 0, -(odd + even) for z < 0
    Interval r = neg ? Interval{true, mp::add(odd_l, even_l, n, Dir::down), mp::add(odd_h, even_h, n, Dir::up)}
                     : Interval{false, mp::sub(odd_l, even_h, n, Dir::down), mp::sub(odd_h, even_l, n, Dir::up)};
    return rebase(r, b, n);
}

Interval log1p_large_interval(uint64_t sig, int32_t exp, unsigned n) {
    const Interval l = log_interval(Arg{sig, exp, 0}, Base::natural, n);
    const mp::Int one{1}, a{static_cast<uint32_t>(sig), static_cast<uint32_t>(sig >> 32)};
    Num il = mp::quotient(one, a, n, Dir::down), ih = mp::quotient(one, a, n, Dir::up);  // 1 / sig
    il.e -= exp - 63;
    ih.e -= exp - 63;
    Num sq = mp::mul(ih, ih, n, Dir::up);
    sq.e -= 1;
    return Interval{false, mp::add(l.lo, mp::sub(il, sq, n, Dir::down), n, Dir::down), mp::add(l.hi, ih, n, Dir::up)};
}

Approx from_class(bool neg, w::U128 top, int64_t exp2, bool exact) {
    // top (65 bits) 2^exp2 is the grid point below; the midpoint to the next
    // one is (2 top + 1) 2^(exp2 - 1)
    const w::U128 sig = w::add(w::shl(top, 63), exact ? w::U128{0, 0} : w::U128{0, uint64_t{1} << 62});
    return Approx{neg, sig, static_cast<int32_t>(exp2 - 63), 0};
}

Approx log_accurate(const Arg &x, Base b) {
    return decide([&](unsigned n) { return log_interval(x, b, n); });
}

Approx log1p_large_accurate(uint64_t sig, int32_t exp) {
    return decide([&](unsigned n) { return log1p_large_interval(sig, exp, n); });
}

Approx log1p_small_accurate(bool neg, uint64_t sig, int32_t exp, Base b) {
    return decide([&](unsigned n) { return log1p_small_interval(neg, sig, exp, b, n); });
}

}  // namespace tenreal_cr::logk
