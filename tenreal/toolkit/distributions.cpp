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
#include "toolkit/mills_table.h"
#include "toolkit/tail_table.h"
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

// A probability brought into [0, 1]: a sum that rounds a little beyond an
// end (1 + an ulp, or a tiny negative difference 1 - that) is the end.  A
// NaN passes unchanged and raises nothing.
o::ld unit_interval(o::ld p) {
    if (o::greater_quiet(o::zero(), p)) return o::zero();
    if (o::greater_quiet(p, o::one())) return o::one();
    return p;
}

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
constexpr Ext80 kQuarter = o::constant(0x3FFD, 0x8000000000000000ull);
// The longest sum run before a faster method takes over (where there is one).
constexpr int64_t kSeriesTerms = 2048;
constexpr int64_t kCheckEvery = 64;
constexpr Ext80 kAboveStep = o::constant(0x3FFF + 8192, 0x8000000000000000ull);  // 2^8192
constexpr Ext80 kBelowStep = o::constant(0x3FFF - 8192, 0x8000000000000000ull);  // 2^-8192
constexpr Ext80 kLargest = o::constant(0x7FFE, 0xFFFFFFFFFFFFFFFFull);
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

// e^(-x / 2) * 2^-k for the chi-square sums, k its running exponent.
Scaled chi_first_scaled(o::ld x) {
    const o::ld v = o::mul(x, o::load(&kMinusHalf));
    return pow2_scaled(v, o::load(&kLog2eHigh), o::mul(v, o::load(&kLog2eLow)));
}

// ---- the normal tail with relative accuracy ----
//
// For z >= 1, P(Z > z) = phi(z) M(z) with M the Mills ratio: on [1, 4]
// from the polynomials of mills_table.h (error below 1e-23), beyond from
// the continued fraction M = 1 / (z + 1 / (z + 2 / (z + 3 / (z + ...)))),
// evaluated from its 12 + 900 / z^2-th level up (enough for 1e-21 from
// z = 4 on).  phi's exponential comes from an exactly formed exponent:
// -z^2 / 2 = -zh^2 / 2 - zl (z + zh) / 2 with zh the upper 32 bits of z,
// the first part exact, times log2(e) in two pieces (pow2_scaled), so its
// relative error is about 2^-64 whatever z; the result is scaled once at
// the end and underflows only where the tail lies below the range.

constexpr Ext80 kThree = o::constant(0x4000, 0xC000000000000000ull);
constexpr Ext80 kMillsFrom = o::constant(0x3FFF, 0x8000000000000000ull);       // 1
constexpr Ext80 kMillsFractionFrom = o::constant(0x4001, 0x8000000000000000ull);  // 4
constexpr Ext80 kNormalTailTo = o::constant(0x4007, 0x8000000000000000ull);    // 256
constexpr Ext80 kFractionDepth = o::constant(0x4008, 0xE100000000000000ull);   // 900

o::ld mills_ratio(o::ld z) {
    if (o::less(z, o::load(&kMillsFractionFrom))) {
        // [1, 2), [2, 3) or [3, 4): centre 1.5, 2.5 or 3.5 (z - c exact)
        const int i = int(!o::less(z, o::load(&kTwo))) + int(!o::less(z, o::load(&kThree)));
        const o::ld t = o::sub(z, o::add(o::load_i32(i + 1), o::load(&kHalf)));
        o::ld p = o::load(&kMills[i][kMillsDegree]);
        for (int k = kMillsDegree - 1; k >= 0; --k) p = o::add(o::mul(p, t), o::load(&kMills[i][k]));
        return p;
    }
    const int32_t depth = o::store_i32(o::div(o::load(&kFractionDepth), o::square(z))) + 12;
    o::ld f = z;
    for (int32_t k = depth; k >= 1; --k) f = o::add(z, o::div(o::load_i32(k), f));
    return o::div(o::one(), f);
}

// e^(-z^2 / 2) as m * 2^e for finite z.
Scaled gauss_scaled(o::ld z) {
    const o::ld zh = high_half(z);
    const o::ld zl = o::sub(z, zh);
    const o::ld a = o::mul(o::square(zh), o::load(&kMinusHalf));
    const o::ld c = o::mul(o::mul(zl, o::add(z, zh)), o::load(&kMinusHalf));
    return pow2_scaled(a, o::load(&kLog2eHigh),
                       o::add(o::mul(a, o::load(&kLog2eLow)), o::mul(c, o::l2e())));
}

// phi(z) M(z) with phi's exponential g = m * 2^e given: P(Z > z), z >= 1.
o::ld normal_tail(o::ld z, Scaled g) {
    return scale(o::mul(o::div(g.m, o::load(&kSqrt2Pi)), mills_ratio(z)), g.e);
}

// Where the Mills ratio gives the smaller tail: 1 <= z < 256 (beyond 256
// the tail lies far below the range and the series' limit 0 stands).
bool mills_region(o::ld z) {
    return !o::less(z, o::load(&kMillsFrom)) && o::less(z, o::load(&kNormalTailTo));
}

// q + the terms t(k) = t(k-1) * factor(i), t(0) = u, for i = start,
// start + 2, ... while i < end.  Scaled, q and u stand for q * 2^e and
// u * 2^e and are rescaled on the way; plain (e = 0), it is the plain sum
// instruction for instruction.
//
// With too_long given, a sum that has not ended after kSeriesTerms terms is
// abandoned: *too_long is set and the value is of no use.
template <class Factor>
o::ld term_sum(o::ld u, o::ld q, int64_t e, bool scaled, int64_t start, int64_t end, bool may_settle,
               Factor factor, bool *too_long) {
    for (int64_t i = start; i < end;) {
        if (too_long && i - start >= 2 * kSeriesTerms) {
            *too_long = true;
            return q;
        }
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
o::ld scaled_sum(Scaled first, o::ld lead, int64_t start, int64_t end, bool may_settle, Factor factor,
                 bool *too_long = nullptr) {
    return term_sum(first.m, o::add(lead, first.m), first.e, true, start, end, may_settle, factor, too_long);
}

// The same sum from a normal first term, without scaling.
template <class Factor>
o::ld plain_sum(o::ld first, int64_t start, int64_t end, bool may_settle, Factor factor,
                bool *too_long = nullptr) {
    return term_sum(first, first, 0, false, start, end, may_settle, factor, too_long);
}

// ---- t, chi-square, F ----

// ---- t ----
//
// The finite sum over the powers of the squared cosine c2 = n / (t^2 + n)
// takes its sine s as t / sqrt(t^2 + n) where |t| < n / 64: there
// sqrt(1 - c2) cancels (an absolute error of about 2^-67 n / |t| in the
// tail, 2^-61 at the switch); beyond, sqrt(1 - c2) as before.  The sum
// runs at most kSeriesTerms terms; a sum that would be longer (df above
// 4096 with t^2 below about df / 50) is replaced by the expansion below.

constexpr Ext80 kSineSwitch = o::constant(0x3FF9, 0x8000000000000000ull);  // 1/64
constexpr Ext80 kSqrtTwoOverPi = o::constant(0x3FFE, 0xCC42299EA1B28468ull);  // sqrt(2 / pi)
constexpr Ext80 kOneOverSqrtPi = o::constant(0x3FFE, 0x906EBA8214DB688Dull);  // 1 / sqrt(pi)

struct Lower {
    o::ld value;
    bool done;  // false: the sum would run beyond kSeriesTerms terms
};

Lower student_sum(int32_t df, o::ld t) {
    const o::ld n = o::load_i32(df);
    const o::ld d = o::add(o::square(t), n);
    const o::ld c2 = o::div(n, d);
    o::ld s;
    if (o::less(o::abs(t), o::mul(n, o::load(&kSineSwitch)))) {
        s = o::div(t, o::sqrt(d));
    } else {
        s = o::sqrt(o::sub(o::one(), c2));
        if (o::less(t, o::zero())) s = o::neg(s);
    }
    o::ld p = o::zero();
    // The terms keep their sign and never grow (factor (i - 1) c2 / i <= 1).
    const auto ratio = [&](int64_t i) { return o::div(o::mul(o::load_i64(i - 1), c2), o::load_i64(i)); };
    const int64_t first = int64_t(df % 2) + 2;
    for (int64_t i = first; i <= df;) {
        if (i - first >= 2 * kSeriesTerms) return {p, false};
        const o::ld next = o::add(p, s);
        if (o::equal_unordered(next, p)) break;
        p = next;
        s = o::mul(s, ratio(i));
        for (const int64_t stop = block_end(i += 2, int64_t(df) + 1); i < stop; i += 2) {
            p = o::add(p, s);
            s = o::mul(s, ratio(i));
        }
    }
    if ((df & 1) == 0) return {o::div(o::add(o::one(), p), two()), true};
    const o::ld theta = o::atan2(t, o::sqrt(o::load_i32(df)));
    return {o::add(half(), o::div(o::add(o::mul(p, o::sqrt(c2)), theta), o::load(&kPi))), true};
}

// P(T > t), t >= 0, for df > 4096 where the sum would be long:
//   I_x(n/2, 1/2) / 2 = (R / 2) sum_k c_k T^-2k G(2k + 1/2, u),
// T = n/2 - 1/4, u = T ln(1 + t^2 / n), G(s, u) = Gamma(s, u) / sqrt(pi),
// R = Gamma(T + 3/4) / (Gamma(T + 1/4) sqrt(T)) (see tail_table.h).  The
// terms fall at least as fast as (y / 2 pi)^2 and (2k / 2 pi T)^2 do: six
// leave less than 1e-30 where the expansion is used (y below 0.03).  G(1/2,
// u) = erfc(sqrt u) = 2 P(Z > sqrt(2u)); upward, G(s + 1) = s G(s) +
// u^s e^-u / sqrt(pi), all terms positive.  From sqrt(2u) = 1 on the whole
// sum is carried relative to e^-u (the Mills ratio), so the tail keeps its
// relative accuracy down to the bottom of the range, apart from the
// rounding of u itself (about u 2^-63 relative).
o::ld student_tail(int32_t df, o::ld t) {
    const o::ld n = o::load_i32(df);
    const o::ld v = o::div(o::square(t), n);
    const o::ld y = o::less(v, o::load(&kQuarter)) ? o::yl2xp1(v, o::ln2()) : o::yl2x(o::add(o::one(), v), o::ln2());
    const o::ld big_t = o::mul(o::load_i64(2 * int64_t(df) - 1), o::load(&kQuarter));
    const o::ld u = o::mul(big_t, y);
    const o::ld tau = o::div(o::one(), o::square(big_t));
    // R = 1 + r, r = ln R + (ln R)^2 / 2 (ln R below 1e-8).
    o::ld lr = o::load(&kTailRatio[3]);
    for (int j = 2; j >= 0; --j) lr = o::add(o::mul(lr, tau), o::load(&kTailRatio[j]));
    lr = o::mul(lr, tau);
    const o::ld r_half = o::div(o::add(o::one(), o::add(lr, o::mul(o::square(lr), o::load(&kHalf)))), two());
    const o::ld two_u = o::mul(u, two());
    const o::ld z = o::sqrt(two_u);
    const bool scaled = mills_region(z);
    Scaled g{o::one(), 0};
    o::ld h;  // G(1/2), relative to e^-u when scaled
    o::ld w_factor;  // e^-u unscaled, 1 scaled
    if (scaled) {
        g = chi_first_scaled(two_u);
        h = o::mul(mills_ratio(z), o::load(&kSqrtTwoOverPi));
        w_factor = o::one();
    } else {
        h = o::mul(two(), normal_upper(z));
        w_factor = exp_e(o::neg(u));
    }
    o::ld w = o::mul(o::sqrt(u), o::mul(w_factor, o::load(&kOneOverSqrtPi)));  // u^s e^-u / sqrt(pi)
    o::ld hs[7];
    hs[0] = h;
    o::ld sv = o::load(&kHalf);
    for (int j = 1; j <= 12; ++j) {
        h = o::add(o::mul(sv, h), w);
        w = o::mul(w, u);
        sv = o::add(sv, o::one());
        if ((j & 1) == 0) hs[j / 2] = h;
    }
    o::ld sum = o::zero(), tk = o::one();
    o::ld terms[6];
    for (int k = 0; k < 6; ++k) {
        tk = o::mul(tk, tau);
        terms[k] = o::mul(o::mul(o::load(&kTailSinh[k]), tk), hs[k + 1]);
    }
    for (int k = 5; k >= 0; --k) sum = o::add(sum, terms[k]);
    sum = o::add(hs[0], sum);
    const o::ld a = o::mul(r_half, o::mul(sum, g.m));
    return scaled ? scale(a, g.e) : a;
}

// The sum's terms fall like c2^k / sqrt(k); for df above 4096 with t^2 /
// df below 1/128 its 2048th term is still above 2^-48 of the first, and a
// sum of at most df terms of at most the first one's size cannot have
// settled by then: the expansion is taken at once (the same result).
constexpr Ext80 kCertainlyLong = o::constant(0x3FF8, 0x8000000000000000ull);  // 1/128

// P(T <= t) (upper false) or P(T > t) (upper true).
o::ld student(int32_t df, o::ld t, bool upper) {
    if (df > 2 * kSeriesTerms &&
        o::less(o::div(o::square(t), o::load_i32(df)), o::load(&kCertainlyLong))) {
        const bool negative = o::less(t, o::zero());
        const o::ld a = student_tail(df, o::abs(t));
        return negative == upper ? o::sub(o::one(), a) : a;
    }
    const Lower l = student_sum(df, t);
    if (l.done) return upper ? o::sub(o::one(), l.value) : l.value;
    const bool negative = o::less(t, o::zero());
    const o::ld a = student_tail(df, o::abs(t));
    return negative == upper ? o::sub(o::one(), a) : a;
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

// P(Z > chi) for chi = sqrt(x) >= 1 by the Mills ratio, its exponential
// e^(-x/2) formed from x itself (chi is rounded).
o::ld chi_normal_tail(o::ld chi, o::ld x) { return normal_tail(chi, chi_first_scaled(x)); }

o::ld chi_upper(int32_t df, o::ld x, bool *too_long = nullptr) {
    const int64_t n = df;
    const auto ratio = [&](int64_t i) { return o::div(x, o::load_i64(i)); };
    if ((df & 1) == 0) {
        const o::ld w = o::mul(o::mul(x, o::load(&kMinusHalf)), o::l2e());
        if (subnormal_first_term(w)) return scaled_sum(chi_first_scaled(x), o::zero(), 2, n, true, ratio, too_long);
        return plain_sum(pow2_split(w), 2, n, true, ratio, too_long);
    }
    const o::ld chi = o::sqrt(x);
    // x < 0: the square root's NaN (invalid raised) is the result.
    if (o::is_nan(chi)) return chi;
    // From chi = 1 on the normal tail comes with relative accuracy; below
    // 1 from the series, 1 - (0.5 + ...).
    const bool relative = mills_region(chi);
    if (df == 1) return o::mul(two(), relative ? chi_normal_tail(chi, x) : normal_upper(chi));
    const o::ld w = o::mul(o::mul(x, o::load(&kMinusHalf)), o::l2e());
    if (subnormal_first_term(w)) {
        // Here the normal tail of chi is far below the range: it enters as
        // the term before the first, on the same scale.
        Scaled first = chi_first_scaled(x);
        first.m = o::mul(o::div(first.m, o::load(&kSqrt2Pi)), chi);
        ++first.e;  // times two
        return scaled_sum(first, mills_tail(first.m, x), 3, n - 1, true, ratio, too_long);
    }
    const o::ld s =
        plain_sum(o::mul(o::div(pow2_split(w), o::load(&kSqrt2Pi)), chi), 3, n - 1, true, ratio, too_long);
    if (too_long && *too_long) return s;
    return o::mul(two(), o::add(s, relative ? chi_normal_tail(chi, x) : normal_upper(chi)));
}

// ---- chi-square at large degrees of freedom ----
//
// Where the finite sum would run beyond kSeriesTerms terms (df above 4096,
// x not far below df), Q(a, x) and P(a, x), a = df / 2 and x the statistic
// halved, come from (lambda = x / a):
//  - 0.56 <= lambda <= 1.6: Temme's uniform expansion (tail_table.h) with
//    seven terms, its series in eta cut after 24 (error below 1e-21);
//  - lambda < 0.56: P = D sum_k x^k / ((a + 1) ... (a + k)), terms falling
//    at least as fast as 0.56^k;
//  - lambda > 1.6: Q = D (a / x) sum_k (a - 1) ... (a - k) / x^k, terms
//    falling at least as fast as 0.625^k;
// D = x^a e^-x / Gamma(a + 1) = e^(-a mu) / (sqrt(2 pi a) Gamma*(a)),
// mu = lambda - 1 - ln lambda.  The smaller tail is formed directly and
// carried relative to e^(-a mu), its exponent a * mu taken exactly from mu
// (a has at most 31 bits): the tail keeps its relative accuracy down to
// the bottom of the range, apart from mu's own rounding, a few units of
// 2^-64 of a mu.

constexpr Ext80 kTemmeLow = o::constant(0x3FFE, 0x8F5C28F5C28F5C29ull);   // 0.56
constexpr Ext80 kTemmeHigh = o::constant(0x3FFF, 0xCCCCCCCCCCCCCCCDull);  // 1.6
constexpr Ext80 kSqrtTwoPiInv = o::constant(0x3FFD, 0xCC42299EA1B28468ull);  // 1 / sqrt(2 pi)
constexpr Ext80 kFarBelowRange = o::constant(0x4013, 0x8000000000000000ull);  // 2^20

// a * mu as hi + lo exactly, a of at most 32 significant bits.
struct Product {
    o::ld hi, lo;
};

Product exact_product(o::ld a, o::ld mu) {
    const o::ld mh = high_half(mu);
    return {o::mul(a, mh), o::mul(a, o::sub(mu, mh))};
}

// e^-(hi + lo) as m * 2^e.
Scaled exp_minus(const Product &p) {
    const o::ld a = o::neg(p.hi);
    return pow2_scaled(a, o::load(&kLog2eHigh),
                       o::sub(o::mul(a, o::load(&kLog2eLow)), o::mul(p.lo, o::l2e())));
}

o::ld below_range() {
    const o::ld tiny = o::load(&kBelowStep);
    return o::mul(tiny, o::mul(tiny, tiny));
}

// Both tails at once; *q_small tells which one was formed directly.
struct Tails {
    o::ld q, p;
};

// mu = t - ln(1 + t) for t = lambda - 1 in [-0.44, 0.6]:
// s t - 2 s^3 (1/3 + s^2/5 + ...), s = t / (2 + t), |s| < 0.29.
o::ld mu_near_one(o::ld t) {
    const o::ld sv = o::div(t, o::add(two(), t));
    const o::ld s2 = o::square(sv);
    o::ld sig = o::div(o::one(), o::load_i32(37));
    for (int32_t j = 17; j >= 1; --j) sig = o::add(o::mul(sig, s2), o::div(o::one(), o::load_i32(2 * j + 1)));
    return o::sub(o::mul(sv, t), o::mul(two(), o::mul(o::mul(sv, s2), sig)));
}

// Gamma*(a) = 1 + g_1 / a + ... + g_5 / a^5 for a of 64 or more.
o::ld gamma_star(o::ld ia) {
    o::ld gs = o::load(&kStirlingStar[4]);
    for (int k = 3; k >= 0; --k) gs = o::add(o::mul(gs, ia), o::load(&kStirlingStar[k]));
    return o::add(o::one(), o::mul(gs, ia));
}

Tails gamma_tails_large(int32_t df, o::ld x2) {
    const o::ld a = o::mul(o::load_i32(df), o::load(&kHalf));
    const o::ld x = o::mul(x2, o::load(&kHalf));
    const o::ld lam = o::div(x, a);
    // lambda - 1 from x - a: the rounding of lambda would cost mu (about
    // (lambda - 1)^2 / 2) 2^-63 / |lambda - 1| of its value.
    const o::ld t = o::div(o::sub(x, a), a);
    const o::ld ia = o::div(o::one(), a);
    const o::ld root = o::mul(o::sqrt(a), o::load(&kSqrt2Pi));  // sqrt(2 pi a)
    if (!o::less(lam, o::load(&kTemmeLow)) && !o::greater(lam, o::load(&kTemmeHigh))) {
        const o::ld mu = mu_near_one(t);
        o::ld eta = o::sqrt(o::mul(mu, two()));
        if (o::less(t, o::zero())) eta = o::neg(eta);
        o::ld sum = o::zero();
        for (int k = 6; k >= 0; --k) {
            o::ld c = o::load(&kTemme[k][kTemmeTerms - 1]);
            for (int j = kTemmeTerms - 2; j >= 0; --j) c = o::add(o::mul(c, eta), o::load(&kTemme[k][j]));
            sum = o::add(o::mul(sum, ia), c);
        }
        const o::ld r = o::div(sum, root);  // the remainder, relative to e^(-a mu)
        const o::ld z = o::mul(eta, o::sqrt(a));
        const Product am = exact_product(a, mu);
        if (mills_region(z) || mills_region(o::neg(z))) {
            const Scaled g = exp_minus(am);
            const o::ld nt = o::mul(mills_ratio(o::abs(z)), o::load(&kSqrtTwoPiInv));
            if (o::greater(z, o::zero())) {
                const o::ld q = scale(o::mul(o::add(nt, r), g.m), g.e);
                return {q, o::sub(o::one(), q)};
            }
            const o::ld p = scale(o::mul(o::sub(nt, r), g.m), g.e);
            return {o::sub(o::one(), p), p};
        }
        if (!o::less(o::abs(z), o::load(&kNormalTailTo))) {
            const o::ld tiny = below_range();
            return o::greater(z, o::zero()) ? Tails{tiny, o::one()} : Tails{o::one(), tiny};
        }
        const Scaled g = exp_minus(am);
        const o::ld q = o::add(normal_upper(z), o::mul(r, scale(g.m, g.e)));
        return {q, o::sub(o::one(), q)};
    }
    // D's exponent and Gamma*(a)
    const o::ld mu = o::sub(t, o::yl2x(lam, o::ln2()));
    const Product am = exact_product(a, mu);
    if (o::greater(am.hi, o::load(&kFarBelowRange))) {
        const o::ld tiny = below_range();
        return o::less(lam, o::one()) ? Tails{o::one(), tiny} : Tails{tiny, o::one()};
    }
    const o::ld gs = gamma_star(ia);
    const Scaled g = exp_minus(am);
    const o::ld d = o::div(g.m, o::mul(root, gs));
    o::ld sum = o::one(), term = o::one();
    if (o::less(lam, o::one())) {
        o::ld k = a;
        for (int i = 0; i < 256; ++i) {
            k = o::add(k, o::one());
            term = o::mul(term, o::div(x, k));
            const o::ld next = o::add(sum, term);
            if (o::equal(next, sum)) break;
            sum = next;
        }
        const o::ld p = scale(o::mul(d, sum), g.e);
        return {o::sub(o::one(), p), p};
    }
    o::ld k = a;
    for (int i = 0; i < 256; ++i) {
        k = o::sub(k, o::one());
        term = o::mul(term, o::div(k, x));
        const o::ld next = o::add(sum, term);
        if (o::equal(next, sum)) break;
        sum = next;
    }
    const o::ld q = scale(o::mul(o::mul(d, o::div(a, x)), sum), g.e);
    return {q, o::sub(o::one(), q)};
}

// P(X > x) (lower false) or P(X <= x): the finite sum where it is short,
// or for a negative or infinite statistic (which the sums treat as they
// stand), else the large-df forms.  Probabilities of a non-negative
// statistic are brought into [0, 1].
o::ld chi_tail(int32_t df, o::ld x, bool lower) {
    const bool ordinary = !o::less(x, o::zero()) && o::less(x, o::load(&kLargest));
    // The terms grow while their index is below x (x / 2 for even df): with
    // x beyond the cap's reach and df above it the sum cannot end in time.
    if (ordinary && df > 2 * kSeriesTerms && o::greater(x, o::load_i64(4 * kSeriesTerms + 256))) {
        const Tails t = gamma_tails_large(df, x);
        return unit_interval(lower ? t.p : t.q);
    }
    // +infinity: the sums' first term is already the NaN of infinity minus
    // infinity (invalid), and so is everything after it; for large df that
    // NaN is taken at once instead of after df / 2 steps.
    if (df > 2 * kSeriesTerms && o::greater(x, o::load(&kLargest))) {
        const o::ld nan = pow2_split(o::mul(o::mul(x, o::load(&kMinusHalf)), o::l2e()));
        return lower ? o::sub(o::one(), nan) : nan;
    }
    bool too_long = false;
    const o::ld q = chi_upper(df, x, ordinary ? &too_long : nullptr);
    if (!too_long) {
        if (!ordinary) return lower ? o::sub(o::one(), q) : q;
        const o::ld qc = unit_interval(q);
        return lower ? o::sub(o::one(), qc) : qc;
    }
    const Tails t = gamma_tails_large(df, x);
    return unit_interval(lower ? t.p : t.q);
}

// P(F > f) with m and n degrees of freedom.
constexpr int32_t kDirectRatioFrom = 1024;
constexpr Ext80 kSixtyFourth = o::constant(0x3FF9, 0x8000000000000000ull);

// With too_long given, an even-df sum longer than kSeriesTerms terms is
// abandoned (*too_long set, the value of no use).
o::ld f_upper(int32_t m, int32_t n, o::ld f, bool *too_long = nullptr) {
    if (!o::greater(f, o::zero())) return o::one();
    if (m % 2 != 0 && n % 2 == 0) return o::sub(o::one(), f_upper(n, m, o::div(o::one(), f), too_long));
    const o::ld ratio_v = o::div(o::mul(o::load_i32(m), f), o::load_i32(n));
    const o::ld c2 = o::div(o::one(), o::add(ratio_v, o::one()));
    // With c2 near 1, s2 and ln c2 come from v = df1 f / df2 itself: 1 - c2
    // would cancel (a relative error of about 2^-64 / s2 in s2, raised to
    // powers up to df / 2) and so would log2 of the rounded c2.  So for v
    // below 1/4 where df2 exceeds 1024, and below 1/64 for any df2 (above
    // it the cancellation costs under 2e-19), positive df only; elsewhere as
    // before.
    const bool from_v =
        m > 0 && n > 0 && o::less(ratio_v, o::load(n > kDirectRatioFrom ? &kQuarter : &kSixtyFourth));
    const o::ld s2 = from_v ? o::div(ratio_v, o::add(ratio_v, o::one())) : o::sub(o::one(), c2);
    const bool may_settle = m > 0 && n > 0;  // c2 and s2 in [0, 1]
    if (m % 2 == 0) {
        const auto ratio = [&](int64_t i) {
            return o::div(o::mul(o::load_i64((int64_t(n) + i) - 2), s2), o::load_i64(i));
        };
        const o::ld half_n = o::div(o::load_i32(n), o::load(&tnr_const_2));
        const o::ld lnc2 = from_v ? o::neg(o::yl2xp1(ratio_v, o::ln2())) : o::yl2x(c2, o::ln2());
        const o::ld w = o::mul(o::mul(lnc2, half_n), o::l2e());
        if (subnormal_first_term(w))
            return scaled_sum(pow2_scaled(from_v ? o::neg(o::yl2xp1(ratio_v, o::one())) : o::yl2x(c2, o::one()),
                                          half_n, o::zero()),
                              o::zero(), 2, m,
                              may_settle, ratio, too_long);
        return plain_sum(pow2_split(w), 2, m, may_settle, ratio, too_long);
    }
    if (too_long && m > 2 * kSeriesTerms) {
        *too_long = true;
        return o::zero();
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
        if (too_long && i - 3 >= 2 * kSeriesTerms) {
            *too_long = true;
            return p;
        }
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

// ---- F with one small and one large df ----
//
// I_x(A, B), A = big / 2 (big above 4096), B = small / 2, x = 1 / (1 + v):
// the expansion of tail_table.h in incomplete gamma functions, eight terms,
// for small at most 128 or small^3 <= 3 big^2 / 16.  With T = A + (B - 1)
// / 2 >= 2048 the k-th term relative to the first is about r^k / k!, r =
// B^3 / (24 T^2) (c_k(B) grows like ((B - 1) / 24)^k / k!, the gamma
// functions like (B + 2k)^2k), at most 2^-8 by the bound on small (or,
// for small <= 128, 2^-3; then the terms fall as (B + 2k)^2 / (2 pi T)^2
// and (ln(1 + v) / 2 pi)^2 do), so eight terms leave less than 1e-21.
// Gamma(B, u) / Gamma(B) is the chi-square tail of small df at 2u, the
// higher orders follow upward, Gamma(s + 1, u) = s Gamma(s, u) + u^s e^-u,
// all terms positive.  The tail has the relative accuracy of the
// chi-square tail and of e^-u u^B, whose exponent rounds to about u 2^-63.

constexpr int32_t kSmallDf = 128;

// Whether the expansion serves df small beside big (big above 4096): small
// <= 128, or small^3 <= 3 big^2 / 16, checked in integers as small (q + 1)
// <= 3 big / 16, q = floor(small^2 / big) (conservative; no overflow).
bool expansion_serves(int32_t small, int32_t big) {
    if (small <= 0 || big <= 2 * kSeriesTerms || small > big) return false;
    if (small <= kSmallDf) return true;
    const uint64_t s = uint64_t(small), b = uint64_t(big);
    return s * ((s * s) / b + 1) <= 3 * b / 16;
}
constexpr int kBetaTerms = 8;

o::ld chi_tail(int32_t df, o::ld x, bool lower);

o::ld beta_large_small(int32_t big, int32_t small, o::ld v) {
    const o::ld b = o::mul(o::load_i32(small), o::load(&kHalf));
    const o::ld big_t = o::mul(o::load_i64(2 * int64_t(big) + small - 2), o::load(&kQuarter));
    const o::ld y = o::less(v, o::load(&kQuarter)) ? o::yl2xp1(v, o::ln2()) : o::yl2x(o::add(o::one(), v), o::ln2());
    const o::ld u = o::mul(big_t, y);
    const o::ld tau = o::div(o::one(), o::square(big_t));
    // ln(Gamma(A + B) / (Gamma(A) T^B))
    const o::ld d = o::mul(b, o::load(&kHalf));
    const o::ld d2 = o::square(d);
    o::ld lr = o::zero();
    for (int j = 4; j >= 1; --j) {
        o::ld bp = o::load(&kBernoulliOdd[j - 1][4]);
        for (int i = 3; i >= 0; --i) bp = o::add(o::mul(bp, d2), o::load(&kBernoulliOdd[j - 1][i]));
        bp = o::mul(bp, d);
        const o::ld coef = o::div(o::mul(bp, o::load_i32(-2)), o::load_i32(2 * j * (2 * j + 1)));
        lr = o::mul(o::add(lr, coef), tau);
    }
    const o::ld ratio = exp_e(lr);
    // c_k(B) from exp((B - 1) sum e_j w^2j)
    const o::ld bm1 = o::sub(b, o::one());
    o::ld h[kBetaTerms + 1], c[kBetaTerms + 1];
    c[0] = o::one();
    for (int j = 1; j <= kBetaTerms; ++j) h[j] = o::mul(bm1, o::load(&kSinhLog[j - 1]));
    for (int k = 1; k <= kBetaTerms; ++k) {
        o::ld acc = o::zero();
        for (int j = 1; j <= k; ++j) acc = o::add(acc, o::mul(o::mul(o::load_i32(j), h[j]), c[k - j]));
        c[k] = o::div(acc, o::load_i32(k));
    }
    // e^-u u^B / Gamma(B): for small df from Gamma(B) as a product, beyond
    // as B e^(-B mu) / (sqrt(2 pi B) Gamma*(B)), mu = lambda - 1 - ln lambda,
    // lambda = u / B (Gamma(B) itself would overflow from B = 1755 on)
    o::ld e;
    if (small <= kSmallDf) {
        o::ld gb = (small & 1) ? o::sqrt(o::load(&kPi)) : o::one();
        for (o::ld k = (small & 1) ? o::load(&kHalf) : o::one(); o::less(k, b); k = o::add(k, o::one()))
            gb = o::mul(gb, k);
        e = o::div(exp_e(o::sub(o::mul(b, o::yl2x(u, o::ln2())), u)), gb);
    } else {
        const o::ld lam = o::div(u, b);
        const o::ld t = o::div(o::sub(u, b), b);
        const o::ld mu = (!o::less(lam, o::load(&kTemmeLow)) && !o::greater(lam, o::load(&kTemmeHigh)))
                             ? mu_near_one(t)
                             : o::sub(t, o::yl2x(lam, o::ln2()));
        const Product bm = exact_product(b, mu);
        if (o::greater(bm.hi, o::load(&kFarBelowRange))) {
            e = o::zero();
        } else {
            const Scaled g = exp_minus(bm);
            const o::ld root = o::mul(o::sqrt(b), o::load(&kSqrt2Pi));
            e = scale(o::div(o::mul(g.m, b), o::mul(root, gamma_star(o::div(o::one(), b)))), g.e);
        }
    }
    o::ld q = chi_tail(small, o::mul(u, two()), false);
    o::ld sum = q, tk = o::one(), sv = b;
    for (int k = 1; k <= kBetaTerms; ++k) {
        for (int step = 0; step < 2; ++step) {
            q = o::add(o::mul(sv, q), e);
            e = o::mul(e, u);
            sv = o::add(sv, o::one());
        }
        tk = o::mul(tk, tau);
        sum = o::add(sum, o::mul(o::mul(c[k], tk), q));
    }
    return o::mul(ratio, sum);
}

// P(F > f) (lower false) or P(F <= f) for f > 0.  The lower tail is the
// upper tail of 1 / f with the degrees of freedom exchanged.  Where the sum
// that this takes would run beyond kSeriesTerms terms: with one df at most
// 128 (the other above 4096) the expansion above; else, both df even, the
// other sum, of df1 / 2 instead of df2 / 2 terms (for the upper tail df2 /
// 2 instead of df1 / 2), as 1 minus the other tail; else the long sum.
// Probabilities for positive df are brought into [0, 1].
o::ld f_tail(int32_t m, int32_t n, o::ld f, bool lower) {
    const bool sound = m > 0 && n > 0;
    const bool capped = sound && o::less(f, o::load(&kLargest));
    bool too_long = false;
    o::ld r = lower ? f_upper(n, m, o::div(o::one(), f), capped ? &too_long : nullptr)
                    : f_upper(m, n, f, capped ? &too_long : nullptr);
    if (lower && !o::greater(o::div(o::one(), f), o::zero())) return o::one();
    if (!too_long) return sound ? unit_interval(r) : r;
    o::ld upper;
    if (expansion_serves(m, n)) {
        upper = beta_large_small(n, m, o::div(o::mul(o::load_i32(m), f), o::load_i32(n)));
    } else if (expansion_serves(n, m)) {
        upper = o::sub(o::one(), beta_large_small(m, n, o::div(o::load_i32(n), o::mul(o::load_i32(m), f))));
    } else if (m % 2 == 0 && n % 2 == 0) {
        bool other_too_long = false;
        const o::ld other = lower ? f_upper(m, n, f, &other_too_long) : f_upper(n, m, o::div(o::one(), f), &other_too_long);
        if (!other_too_long) return unit_interval(o::sub(o::one(), other));
        r = lower ? f_upper(n, m, o::div(o::one(), f)) : f_upper(m, n, f);
        return unit_interval(r);
    } else {
        r = lower ? f_upper(n, m, o::div(o::one(), f)) : f_upper(m, n, f);
        return unit_interval(r);
    }
    upper = unit_interval(upper);
    return lower ? o::sub(o::one(), upper) : upper;
}

}  // namespace

extern "C" {

// The smaller tail (z >= 1 for the upper, z <= -1 for the lower) comes
// from the Mills ratio, with relative accuracy; the larger one, and both
// for |z| < 1, from the series.
Ext80 *TENREAL_CALL tenreal_dist_normal_u(const Ext80 *z, Ext80 *dst) {
    if (screened_call(z, dst)) return dst;
    const o::ld v = o::load(z);
    o::store(dst, mills_region(v) ? normal_tail(v, gauss_scaled(v)) : unit_interval(normal_upper(v)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_normal_d(const Ext80 *z, Ext80 *dst) {
    if (screened_call(z, dst)) return dst;
    const o::ld v = o::load(z), a = o::neg(v);
    o::store(dst, mills_region(a) ? normal_tail(a, gauss_scaled(a)) : unit_interval(normal_lower(v)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_t_u(int32_t df, const Ext80 *t, Ext80 *dst) {
    if (screened_call(t, dst)) return dst;
    o::store(dst, unit_interval(student(df, o::load(t), true)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_t_d(int32_t df, const Ext80 *t, Ext80 *dst) {
    if (screened_call(t, dst)) return dst;
    o::store(dst, unit_interval(student(df, o::load(t), false)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_chi_u(int32_t df, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, chi_tail(df, o::load(x), false));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_chi_d(int32_t df, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, chi_tail(df, o::load(x), true));
    return dst;
}

// A statistic of 0 or less is settled from its bits, without a flag (a
// comparison would raise denormal operand for a negative denormal).
Ext80 *TENREAL_CALL tenreal_dist_f_u(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *dst) {
    if (screened_call(f, dst)) return dst;
    o::store(dst, o::not_positive_bits(f) ? o::one() : f_tail(df1, df2, o::load(f), false));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_dist_f_d(int32_t df1, int32_t df2, const Ext80 *f, Ext80 *dst) {
    if (screened_call(f, dst)) return dst;
    o::store(dst, o::not_positive_bits(f) ? o::zero() : f_tail(df1, df2, o::load(f), true));
    return dst;
}

}  // extern "C"
