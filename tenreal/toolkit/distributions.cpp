// SPDX-License-Identifier: MIT
// Tail probabilities of the normal, t, chi-square and F distributions.
//
// The normal tails come from the power series of the integral of the
// density, capped at 199 terms after the first; the t, chi-square and F
// tails from the finite sums that hold for whole degrees of freedom.  All
// under the caller's control word; degrees of freedom are used as given.
// Loop indices are 64-bit, so no degree of freedom overflows them; integer
// factors such as (i - 1) are exact integers loaded into the unit.
#include <algorithm>
#include <cstdint>

#include "core/screen.h"
#include "elementary/x87_seq.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

constexpr int kNormalCap = 400;

o::ld half() { return o::load(&kHalf); }
o::ld two() { return o::load(&kTwo); }

// e^v as 2^(v * log2 e) by the power-of-two split.
o::ld exp_e(o::ld v) { return pow2_split(o::mul(v, o::l2e())); }

// The lower tail P(Z <= z).  Once a term no longer changes the partial sum
// the series has converged and the tail is 0.5 plus the sum; when the cap is
// reached first (|z| above about 14, or an infinite z) the tail is the limit
// value, 1 for z > 0 and 0 otherwise.  The same limit is taken when the
// exponential of the first term underflows to zero (|z| above about 151):
// the series would otherwise stop at once and claim 0.5.
o::ld normal_lower(o::ld z) {
    const o::ld z2 = o::square(z);
    const o::ld e = exp_e(o::mul(z2, o::load(&kMinusHalf)));
    o::ld t = o::mul(o::div(e, o::load(&kSqrt2Pi)), z);
    if (!o::equal(e, o::zero())) {
        o::ld p = t;
        for (int32_t i = 3; i < kNormalCap; i += 2) {
            t = o::mul(t, o::div(z2, o::load_i32(i)));
            const o::ld next = o::add(p, t);
            if (o::equal(next, p)) return o::add(half(), next);
            p = next;
        }
    }
    return o::greater(z, o::zero()) ? o::one() : o::zero();
}

o::ld normal_upper(o::ld z) { return o::sub(o::one(), normal_lower(z)); }

// ---- sums whose terms leave the exponent range ----
//
// Where the first term of a chi-square or F sum would be subnormal (large
// degrees of freedom), the terms and the sum are carried as value * 2^e with
// a running exponent e, rescaled by 2^8192 when they leave
// [2^-8192, 2^8192]; a power of two changes no bit of a normal value, so
// the scaled sum rounds exactly as the plain one would have in a wider
// range.  The odd-odd F sum carries only its term that way, and only once
// the term drops below 2^-8192: until then it is the plain sum, bit for bit.
//
// A sum is settled once a term leaves it unchanged and no later term can be
// larger (factor of the next term in (0, 1 - 2^-32]: the factors that reach
// this fall or stay below 1, and the margin is far above their rounding):
// every later addition would give the same sum under any rounding
// direction, so stopping there changes no bit.  A zero term settles the sum
// too (all later terms are zero).  The F sums settle only for positive
// degrees of freedom: with others their factors may rise above 1 again.
// Both checks cost about as much as a
// term, so they are made every 64 terms: a settled sum stays settled, and
// 64 factors move a scaled value by at most 2^4160 (the factors lie between
// 2^-65 and 2^41 where scaling is used), far inside the range.

constexpr int64_t kStep = 8192;
constexpr int64_t kCheckEvery = 64;
constexpr Ext80 kAboveStep = o::constant(0x3FFF + 8192, 0x8000000000000000ull);  // 2^8192
constexpr Ext80 kBelowStep = o::constant(0x3FFF - 8192, 0x8000000000000000ull);  // 2^-8192
constexpr Ext80 kAlmostOne = o::constant(0x3FFE, 0xFFFFFFFF00000000ull);         // 1 - 2^-32
// Exponent arguments of a first term: below the first bound the term is
// subnormal; below the second the whole tail is zero anyway (the plain sum
// then gives its underflowed 0 at once).
constexpr Ext80 kSubnormalArgument = o::constant(0xC00C, 0xFFF4000000000000ull);  // -16381
constexpr Ext80 kHopelessArgument = o::constant(0xC027, 0x8000000000000000ull);   // -2^40
// log2(e) as a 32-bit head and the 64-bit rounding of the rest.
constexpr Ext80 kLog2eHigh = o::constant(0x3FFF, 0xB8AA3B2900000000ull);
constexpr Ext80 kLog2eLow = o::constant(0x3FDE, 0xB82FE1777D0FFDA1ull);

o::ld scale(o::ld v, int64_t k) {
    const o::ld e = o::load_i64(k);
    o::ld r;
    asm volatile("fscale" : "=t"(r) : "0"(v), "u"(e));
    return r;
}

o::ld exp2m1(o::ld r) {
    asm volatile("f2xm1" : "+t"(r));
    return r;
}

int64_t store_i64(o::ld v) {
    int64_t i;
    asm volatile("fistpll %0" : "=m"(i) : "t"(v) : "st");
    return i;
}

// v with the low 32 bits of its significand cleared: its product with a
// value of at most 32 significant bits is exact.
o::ld high_half(o::ld v) {
    Ext80 b;
    o::store(&b, v);
    b.b[0] = b.b[1] = b.b[2] = b.b[3] = 0;
    return o::load(&b);
}

bool subnormal_first_term(o::ld w) {
    return o::less(w, o::load(&kSubnormalArgument)) && o::greater(w, o::load(&kHopelessArgument));
}

bool settled(o::ld sum, o::ld next, o::ld term, o::ld factor) {
    if (!o::equal_unordered(next, sum)) return false;
    return o::equal_unordered(term, o::zero()) ||
           (o::greater(factor, o::zero()) && !o::greater(factor, o::load(&kAlmostOne)));
}

// The end of the unchecked steps of 2 that follow a checked one at i - 2.
int64_t block_end(int64_t i, int64_t end) { return std::min(end, i + 2 * (kCheckEvery - 1)); }

// A term u * 2^e of a sum of order 1, e < 0, is added while it is normal,
// that is while u >= 2^(-16382 - e): then it is the plain term, bit for bit.
// A smaller one would have been subnormal and is left out.  None can be
// normal once -16382 - e exceeds the largest exponent.
struct NormalBound {
    Ext80 least;
    bool possible;
};

NormalBound normal_bound(int64_t e) {
    const int64_t k = -16382 - e;
    NormalBound b{};
    b.possible = k <= 16383;
    if (b.possible) {
        std::memcpy(b.least.b, &kIntegerBit, 8);
        set_sign_exponent(&b.least, uint16_t(0x3FFF + k));
    }
    return b;
}

// A value m * 2^e.
struct Scaled {
    o::ld m;
    int64_t e;
};

// 2^(a * b + c) for b of at most 32 significant bits and a small c: the
// exponent is formed without losing the bits that a * b rounded to 64 bits
// would lose (a = ah + al, ah * b and al * b exact), then split as usual.
Scaled pow2_scaled(o::ld a, o::ld b, o::ld c) {
    const o::ld ah = high_half(a);
    const o::ld p1 = o::mul(ah, b), p2 = o::mul(o::sub(a, ah), b);
    const o::ld n = o::rndint(o::add(p1, o::add(p2, c)));
    const o::ld r = o::add(o::add(o::sub(p1, n), p2), c);
    return {o::add(exp2m1(r), o::one()), store_i64(n)};
}

// q + the terms t(k) = t(k-1) * factor(i), t(0) = u, for i = start,
// start + 2, ... while i < end.  Scaled, q and u stand for q * 2^e and
// u * 2^e and are rescaled on the way; plain (e = 0), it is the plain sum
// instruction for instruction.
template <class Factor>
o::ld term_sum(o::ld u, o::ld q, int64_t e, bool scaled, int64_t start, int64_t end, bool may_settle,
               Factor factor) {
    for (int64_t i = start; i < end;) {
        const o::ld f = factor(i);
        u = o::mul(u, f);
        const o::ld next = o::add(q, u);
        if (may_settle && settled(q, next, u, f)) break;
        q = next;
        if (scaled && o::greater(q, o::load(&kAboveStep))) {
            q = scale(q, -kStep);
            u = scale(u, -kStep);
            e += kStep;
        }
        for (const int64_t stop = block_end(i += 2, end); i < stop; i += 2) {
            u = o::mul(u, factor(i));
            q = o::add(q, u);
        }
    }
    return scaled ? scale(q, e) : q;
}

// lead + the sum from the first term m * 2^e, with a running exponent.
template <class Factor>
o::ld scaled_sum(Scaled first, o::ld lead, int64_t start, int64_t end, bool may_settle, Factor factor) {
    return term_sum(first.m, o::add(lead, first.m), first.e, true, start, end, may_settle, factor);
}

// The same sum from a normal first term, without scaling.
template <class Factor>
o::ld plain_sum(o::ld first, int64_t start, int64_t end, bool may_settle, Factor factor) {
    return term_sum(first, first, 0, false, start, end, may_settle, factor);
}

// ---- t, chi-square, F ----

o::ld student_lower(int32_t df, o::ld t) {
    const o::ld n = o::load_i32(df);
    const o::ld c2 = o::div(n, o::add(o::square(t), n));
    o::ld s = o::sqrt(o::sub(o::one(), c2));
    if (o::less(t, o::zero())) s = o::neg(s);
    o::ld p = o::zero();
    // The terms keep their sign and never grow (factor (i - 1) c2 / i <= 1).
    const auto ratio = [&](int64_t i) { return o::div(o::mul(o::load_i64(i - 1), c2), o::load_i64(i)); };
    for (int64_t i = int64_t(df % 2) + 2; i <= df;) {
        const o::ld next = o::add(p, s);
        if (o::equal_unordered(next, p)) break;
        p = next;
        s = o::mul(s, ratio(i));
        for (const int64_t stop = block_end(i += 2, int64_t(df) + 1); i < stop; i += 2) {
            p = o::add(p, s);
            s = o::mul(s, ratio(i));
        }
    }
    if ((df & 1) == 0) return o::div(o::add(o::one(), p), two());
    const o::ld theta = o::atan2(t, o::sqrt(o::load_i32(df)));
    return o::add(half(), o::div(o::add(o::mul(p, o::sqrt(c2)), theta), o::load(&kPi)));
}

// e^(-x / 2) * 2^-k for the chi-square sums, k its running exponent.
Scaled chi_first_scaled(o::ld x) {
    const o::ld v = o::mul(x, o::load(&kMinusHalf));
    return pow2_scaled(v, o::load(&kLog2eHigh), o::mul(v, o::load(&kLog2eLow)));
}

// The normal tail of chi = sqrt(x) for x above 22000, relative to the
// first term s0 = phi(chi) chi of the odd sum: phi(chi) / chi = s0 / x times
// the asymptotic series 1 - 1/x + 3/x^2 - ... (its next term below 1e-25).
o::ld mills_tail(o::ld s0, o::ld x) {
    static constexpr int32_t kCoefficients[] = {10395, -945, 105, -15, 3, -1, 1};
    const o::ld r = o::div(o::one(), x);
    o::ld m = o::zero();
    for (int32_t c : kCoefficients) m = o::add(o::mul(m, r), o::load_i32(c));
    return o::mul(o::mul(s0, r), m);
}

o::ld chi_upper(int32_t df, o::ld x) {
    const int64_t n = df;
    const auto ratio = [&](int64_t i) { return o::div(x, o::load_i64(i)); };
    if ((df & 1) == 0) {
        const o::ld w = o::mul(o::mul(x, o::load(&kMinusHalf)), o::l2e());
        if (subnormal_first_term(w)) return scaled_sum(chi_first_scaled(x), o::zero(), 2, n, true, ratio);
        return plain_sum(pow2_split(w), 2, n, true, ratio);
    }
    const o::ld chi = o::sqrt(x);
    if (df == 1) return o::mul(two(), normal_upper(chi));
    const o::ld w = o::mul(o::mul(x, o::load(&kMinusHalf)), o::l2e());
    if (subnormal_first_term(w)) {
        // Here the normal tail of chi is far below the range: it enters as
        // the term before the first, on the same scale.
        Scaled first = chi_first_scaled(x);
        first.m = o::mul(o::div(first.m, o::load(&kSqrt2Pi)), chi);
        ++first.e;  // times two
        return scaled_sum(first, mills_tail(first.m, x), 3, n - 1, true, ratio);
    }
    const o::ld s = plain_sum(o::mul(o::div(pow2_split(w), o::load(&kSqrt2Pi)), chi), 3, n - 1, true, ratio);
    return o::mul(two(), o::add(s, normal_upper(chi)));
}

// P(F > f) with m and n degrees of freedom.
o::ld f_upper(int32_t m, int32_t n, o::ld f) {
    if (!o::greater(f, o::zero())) return o::one();
    if (m % 2 != 0 && n % 2 == 0) return o::sub(o::one(), f_upper(n, m, o::div(o::one(), f)));
    const o::ld c2 = o::div(o::one(), o::add(o::div(o::mul(o::load_i32(m), f), o::load_i32(n)), o::one()));
    const o::ld s2 = o::sub(o::one(), c2);
    const bool may_settle = m > 0 && n > 0;  // c2 and s2 in [0, 1]
    if (m % 2 == 0) {
        const auto ratio = [&](int64_t i) {
            return o::div(o::mul(o::load_i64((int64_t(n) + i) - 2), s2), o::load_i64(i));
        };
        const o::ld half_n = o::div(o::load_i32(n), o::load(&tnr_const_2));
        const o::ld lnc2 = o::yl2x(c2, o::ln2());
        const o::ld w = o::mul(o::mul(lnc2, half_n), o::l2e());
        if (subnormal_first_term(w))
            return scaled_sum(pow2_scaled(o::yl2x(c2, o::one()), half_n, o::zero()), o::zero(), 2, m,
                              may_settle, ratio);
        return plain_sum(pow2_split(w), 2, m, may_settle, ratio);
    }
    o::ld p = o::atan2(o::sqrt(o::div(o::load_i32(n), o::mul(o::load_i32(m), f))), o::one());
    o::ld u = o::sqrt(o::mul(s2, c2));
    // The term falls here and may grow again in the second sum: below
    // 2^-8192 it continues as u * 2^e.
    int64_t e = 0;
    NormalBound bound = normal_bound(e);
    const auto normal = [&] { return e == 0 || (bound.possible && !o::less(u, o::load(&bound.least))); };
    const auto term = [&] { return e == 0 ? u : scale(u, e); };
    const auto falling = [&](int64_t i) { return o::div(o::mul(o::load_i64(i - 1), s2), o::load_i64(i)); };
    for (int64_t i = 3; i <= m;) {
        if (normal()) p = o::add(p, term());
        u = o::mul(u, falling(i));
        if (o::less(u, o::load(&kBelowStep)) && o::greater(u, o::zero())) {
            u = scale(u, kStep);
            e -= kStep;
            bound = normal_bound(e);
        }
        for (const int64_t stop = block_end(i += 2, int64_t(m) + 1); i < stop; i += 2) {
            if (normal()) p = o::add(p, term());
            u = o::mul(u, falling(i));
        }
    }
    u = o::mul(o::load_i32(m), u);
    const auto rising = [&](int64_t i) {
        return o::div(o::mul(o::load_i64(int64_t(m) + i - 2), c2), o::load_i64(i));
    };
    for (int64_t i = 3; i <= n;) {
        const o::ld g = rising(i);
        if (normal()) {
            const o::ld next = o::sub(p, term());
            if (may_settle && settled(p, next, u, g)) break;
            p = next;
        }
        u = o::mul(u, g);
        if (e < 0 && o::greater(u, o::load(&kAboveStep))) {
            u = scale(u, -kStep);
            e += kStep;
            bound = normal_bound(e);
        }
        for (const int64_t stop = block_end(i += 2, int64_t(n) + 1); i < stop; i += 2) {
            if (normal()) p = o::sub(p, term());
            u = o::mul(u, rising(i));
        }
    }
    return o::div(o::mul(two(), p), o::load(&kPi));
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_dist_normal_u(const Ext80 *z, Ext80 *dst) {
    if (screened_call(z, dst)) return dst;
    o::store(dst, normal_upper(o::load(z)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_normal_d(const Ext80 *z, Ext80 *dst) {
    if (screened_call(z, dst)) return dst;
    o::store(dst, normal_lower(o::load(z)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_t_u(int32_t df, const Ext80 *t, Ext80 *dst) {
    if (screened_call(t, dst)) return dst;
    o::store(dst, o::sub(o::one(), student_lower(df, o::load(t))));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_t_d(int32_t df, const Ext80 *t, Ext80 *dst) {
    if (screened_call(t, dst)) return dst;
    o::store(dst, student_lower(df, o::load(t)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_chi_u(int32_t df, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, chi_upper(df, o::load(x)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_chi_d(int32_t df, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, o::sub(o::one(), chi_upper(df, o::load(x))));
    return dst;
}

// A statistic of 0 or less is settled from its bits, without a flag (a
// comparison would raise denormal operand for a negative denormal).
Ext80 *TENREAL_CALL tenreal_dist_f_u(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *dst) {
    if (screened_call(f, dst)) return dst;
    o::store(dst, o::not_positive_bits(f) ? o::one() : f_upper(df1, df2, o::load(f)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_f_d(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *dst) {
    if (screened_call(f, dst)) return dst;
    o::ld r;
    if (o::not_positive_bits(f)) {
        r = o::zero();
    } else {
        const o::ld g = o::div(o::one(), o::load(f));
        r = o::greater(g, o::zero()) ? f_upper(df2, df1, g) : o::one();
    }
    o::store(dst, r);
    return dst;
}

}  // extern "C"
