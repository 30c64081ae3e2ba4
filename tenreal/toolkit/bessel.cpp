// SPDX-License-Identifier: MIT
// Bessel functions of integer order.
//
// Arguments up to 45 in magnitude: Miller's backward recurrence, normalised
// by J0 + 2 (J2 + J4 + ...) = 1; the second kind from the Neumann sums
// gathered on the way and the forward recurrence.  Its start order lies only
// about 67 above max(|n|, |x|), enough up to there and not beyond.
//
// Larger arguments (below 2^31): Hankel's asymptotic expansion for the
// orders n <= M = floor(2 sqrt(trunc x)), where its terms stay below 2 and
// fall under 2^-68 well before they would grow again.  Above M, Y and J
// (while n < trunc x) recur forward from the expansion at M - 1 and M; J
// for higher orders recurs backward from a start chosen by the growth of a
// trial solution and is scaled to the expansion at M - 1 and M.  These
// recurrences run on pairs of extended values.
#include <algorithm>
#include <cstdint>

#include "core/screen.h"
#include "fpuenv/env.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

o::ld two() { return o::load(&kTwo); }

// Largest argument of the short recurrence.
constexpr Ext80 kRecurrenceLimit = o::constant(0x4004, 0xB400000000000000ull);  // 45

// pi/4 = C1 + C2 + C3 (to 2^-136): C1 and C2 have 32 significant bits, so
// their products with an odd multiplier below 2^32 are exact; C3 is the
// next 64 bits, rounded.
constexpr Ext80 kPiQuarter[3] = {
    o::constant(0x3FFE, 0xC90FDAA200000000ull),
    o::constant(0x3FDC, 0x85A308D300000000ull),
    o::constant(0x3FB9, 0x98CC51701B839A25ull),
};

constexpr Ext80 kSeriesEnd = o::constant(0x3FBB, 0x8000000000000000ull);    // 2^-68
constexpr Ext80 kTrialGrowth = o::constant(0x4033, 0x8000000000000000ull);  // 2^52
constexpr Ext80 kRescaleAbove = o::constant(0x4FFF, 0x8000000000000000ull); // 2^4096
constexpr Ext80 kRescaleBy = o::constant(0x2FFF, 0x8000000000000000ull);    // 2^-4096
constexpr Ext80 kThreeHalves = o::constant(0x3FFF, 0xC000000000000000ull);
constexpr Ext80 kSplitter = o::constant(0x401F, 0x8000000080000000ull);    // 2^32 + 1
constexpr Ext80 kBelowRange = o::constant(0x0001, 0x8000000000000000ull);   // 2^-16382
constexpr Ext80 kRecurrenceLeast = o::constant(0x0002, 0x8000000000000000ull);  // 2^-16381
constexpr Ext80 kLargest = o::constant(0x7FFE, 0xFFFFFFFFFFFFFFFFull);
constexpr Ext80 kSeriesNegligible = o::constant(0x3FFF - 40, 0x8000000000000000ull);  // 2^-40

// The phase reduction and the recurrences above the expansion's orders run
// under 64-bit precision and rounding to nearest, every exception masked.
constexpr uint16_t kExactWord = 0x037F;

constexpr int kMaxTerms = 64;

// Truncation of v to a 32-bit integer: rounding toward zero is set in a copy
// of the caller's word (masks kept), then the caller's word is back.  A
// value of 2^31 or more raises invalid operation and gives the integer
// indefinite, -2^31.
int32_t truncate_i32(o::ld v) {
    ControlWindow window(uint16_t(control_nowait() | TENREAL_CW_RC_ZERO));
    return o::store_i32(v);
}

// floor(sqrt(v)) for 0 <= v < 2^62, in integers.
int64_t isqrt(int64_t v) {
    int64_t r = 0;
    for (int64_t bit = int64_t(1) << 30; bit != 0; bit >>= 1) {
        if ((r + bit) * (r + bit) <= v) r += bit;
    }
    return r;
}

Ext80 *store_indefinite(Ext80 *dst) {
    std::memcpy(dst, &kIndefinite, sizeof kIndefinite);
    return dst;
}

// ---- short recurrence ----

struct Start {
    int64_t k;  // even start order
    o::ld a;    // start value
};

// The start search: a = prod (h / k) for k = k0 + 1, ... until a is no longer
// above the threshold.  Each factor is below 1/2 since k > y, so the search
// ends within about 67 steps.
Start start_order(o::ld y, int64_t k0) {
    const o::ld h = o::div(y, two());
    o::ld a = o::one();
    int64_t k = k0;
    do {
        ++k;
        a = o::mul(a, o::div(h, o::load_i64(k)));
    } while (o::greater(a, o::load(&kBesselStart)));
    return {(k & 1) ? k + 1 : k, a};
}

// J_m(y) for 0 < y <= 45, start order from k0.  *sound is cleared when
// the normaliser left the range (the recurrence overflowed, or for the
// least denormal y its start value y/2 was already 0).
o::ld jn_recurrence(int64_t m, o::ld y, int64_t k0, bool *sound = nullptr) {
    const Start st = start_order(y, k0);
    int64_t k = st.k;
    o::ld p = o::zero(), b = st.a, s = o::zero(), cap = o::zero();
    while (k > 0) {
        p = o::sub(o::div(o::mul(o::load_i64(k * 2), b), y), p);
        s = o::add(s, b);
        if (m == k - 1) cap = p;
        b = o::sub(o::div(o::mul(o::load_i64((k - 1) * 2), p), y), b);
        if (m == k - 2) cap = b;
        k -= 2;
        // Once the recurrence has overflowed into a NaN the normaliser is
        // a NaN and so is the result; nothing later raises a new flag.
        if (o::is_nan(b)) break;
    }
    const o::ld norm = o::add(b, o::mul(two(), s));
    if (sound) {
        const o::ld a = o::abs(norm);
        *sound = o::greater(a, o::zero()) && o::less(a, o::load(&kLargest));
    }
    return o::div(cap, norm);
}

// J_m(y) from its power series, (y/2)^m / m! (1 - q / (m + 1) + ...) with
// q = (y/2)^2: for the arguments at which the recurrence overflows, where
// y is tiny against the order (q / (m + 1) < 2^-5 there).  The leading
// term is the product of the factors (y/2) / k, which only fall, so it
// underflows only where the result does; once it stops changing, below
// the range, the loop ends.  Below y / 2 = 2^-40 the
// correction is under 2^-80 and left out (q itself might underflow).
o::ld jn_series(int64_t m, o::ld y) {
    const o::ld h = o::div(y, two());
    o::ld t = o::one();
    for (int64_t k = 1; k <= m; ++k) {
        const o::ld next = o::mul(t, o::div(h, o::load_i64(k)));
        // Below the range the product is 0 (or, rounding upward, the least
        // denormal) and stays so: no later factor changes it.
        const bool stuck = o::equal(next, t);
        t = next;
        if (stuck) break;
    }
    if (!o::greater(h, o::load(&kSeriesNegligible))) return t;
    const o::ld q = o::square(h);
    o::ld sum = o::one(), term = o::one();
    for (int64_t k = 1; k < 64; ++k) {
        term = o::neg(o::mul(term, o::div(q, o::load_i64(k * (m + k)))));
        const o::ld next = o::add(sum, term);
        if (o::equal(next, sum)) break;
        sum = next;
    }
    return o::mul(t, sum);
}

// ceil(log2 k) summed over k = 2 ... m: an upper bound of log2(m!).
int64_t log2_factorial_ceil(int64_t m) {
    int64_t total = 0;
    for (int j = 1; (int64_t(1) << (j - 1)) < m; ++j) {
        const int64_t first = (int64_t(1) << (j - 1)) + 1;  // ceil(log2 k) = j for k in [first, 2^j]
        const int64_t last = std::min(m, int64_t(1) << j);
        total += j * (last - first + 1);
    }
    return total;
}

// Whether the recurrence for J_m(y) may overflow.  Its unnormalised J_0 is
// about 1 / (J_m(y) (y/2)), so it overflows only where (y/2)^(m+1) / m!
// lies near or below 2^-16384; measured, it does so from about 2^-16413
// (order 1000) to 2^-16382 (order 2).  With y in [2^e, 2^(e+1)), so
// log2(y/2) >= e - 1, and log2(m!) at most the sum of ceil(log2 k), the
// bound below is at most log2 of (y/2)^(m+1) / m!: every point where that
// lies below 2^(-16384 + 300) is flagged, and so every point that
// overflows.
bool may_overflow(int64_t m, const Ext80 *x) {
    const int e = int(sign_exponent(x) & kExpMask) - 16383;
    return (m + 1) * (e - 1) - log2_factorial_ceil(m) < -16384 + 300;
}

// J_m(y) where the recurrence may overflow: it runs with every exception
// masked and keeps its bits whenever its normaliser stays in range; else
// the flags it raised are dropped (those of before are kept) and the
// series gives the result under the caller's word.
o::ld jn_guarded(int64_t m, o::ld y, int64_t k0) {
    X87Env before;
    env_store(&before);  // masks every exception until the word is back
    bool sound = false;
    const o::ld r = jn_recurrence(m, y, k0, &sound);
    if (sound) {
        control_load(before.control);
        fwait();
        return r;
    }
    X87Env now;
    env_store(&now);
    now.control = before.control;
    now.status = uint16_t((now.status & ~0x3Fu) | (before.status & 0x3Fu));
    env_load(&now);
    return jn_series(m, y);
}

// Y_(k+1) = (2k / x) Y_k - Y_(k-1) from (prev, cur) at orders (k0 - 1, k0)
// up to order m; a NaN stays a NaN to the end and raises nothing more.
o::ld forward(o::ld prev, o::ld cur, int64_t k0, int64_t m, o::ld x) {
    for (int64_t k = k0; k < m; ++k) {
        const o::ld next = o::sub(o::div(o::mul(o::load_i64(k * 2), cur), x), prev);
        prev = cur;
        cur = next;
        if (o::is_nan(cur)) break;
    }
    return cur;
}

// Y_m(x) for 0 < x <= 45.
o::ld yn_recurrence(int64_t m, o::ld xv, int64_t k0) {
    const o::ld h = o::div(xv, two());
    const o::ld lnh = o::ln_by_l2e(h);
    const Start st = start_order(xv, k0);
    int64_t k = st.k;
    o::ld p = o::zero(), b = st.a, s = o::zero(), t = o::zero(), u = o::zero();
    while (k > 0) {
        p = o::sub(o::div(o::mul(o::load_i64(k * 2), b), xv), p);
        if (k - 1 > 2) {
            const int64_t j = k / 2 - 1;
            u = o::sub(o::div(o::mul(o::load_i64(k - 1), p), o::load_i64(j * (j + 1))), u);
        }
        s = o::add(s, b);
        t = o::sub(o::div(b, o::load_i64(k / 2)), t);
        b = o::sub(o::div(o::mul(o::load_i64((k - 1) * 2), p), xv), b);
        k -= 2;
    }
    const o::ld norm = o::add(o::mul(two(), s), b);
    const o::ld j0 = o::div(b, norm);
    const o::ld y0 = o::mul(o::add(o::mul(o::add(o::load(&kEuler), lnh), j0),
                                   o::mul(two(), o::div(t, norm))),
                            o::load(&kTwoOverPi));
    if (m == 0) return y0;
    const o::ld y1 = o::mul(
        o::sub(o::add(o::mul(o::div(p, norm), o::add(lnh, o::load(&kEulerMinusOne))),
                      o::div(u, norm)),
               o::div(j0, xv)),
        o::load(&kTwoOverPi));
    return forward(y0, y1, 1, m, xv);
}

// Y_m(x) for x below 2^-16381, where the recurrence's divisions by x
// overflow: Y_0 = (2/pi) (ln(x/2) + gamma) and Y_1 = -(2/pi) / x, the
// terms of order x^2 ln x and x ln x left out lying below 2^-32000 of
// them; higher orders recur forward (and overflow, as their values do).
// ln(x/2) is (log2 x - 1) / log2(e): x / 2 itself would round.
o::ld yn_tiny(int64_t m, o::ld x) {
    const o::ld lnh = o::div(o::sub(o::yl2x(x, o::one()), o::one()), o::l2e());
    const o::ld y0 = o::mul(o::add(o::load(&kEuler), lnh), o::load(&kTwoOverPi));
    if (m == 0) return y0;
    const o::ld y1 = o::neg(o::div(o::load(&kTwoOverPi), x));
    return forward(y0, y1, 1, m, x);
}

// ---- double-extended pairs ----
//
// Above the expansion's orders the three-term recurrence runs on values
// hi + lo (|lo| at most half a unit of hi), under the exact word: a plain
// recurrence amplifies its rounding errors near the turning point n = x
// (by about x^(1/3) sqrt(n)), the pairs keep them near 2^-128.  Only
// recurrences of more than kPairSteps steps run plain, for speed.

struct Two {
    o::ld hi, lo;
};

// a + b exactly.
Two two_sum(o::ld a, o::ld b) {
    const o::ld s = o::add(a, b);
    const o::ld bb = o::sub(s, a);
    return {s, o::add(o::sub(a, o::sub(s, bb)), o::sub(b, bb))};
}

// a = hi + lo with 32 significant bits in each part.
Two split(o::ld a) {
    const o::ld t = o::mul(a, o::load(&kSplitter));
    const o::ld hi = o::sub(t, o::sub(t, a));
    return {hi, o::sub(a, hi)};
}

// a b exactly.
Two two_prod(o::ld a, o::ld b) {
    const o::ld p = o::mul(a, b);
    const Two sa = split(a), sb = split(b);
    const o::ld e = o::add(o::add(o::add(o::sub(o::mul(sa.hi, sb.hi), p), o::mul(sa.hi, sb.lo)),
                                  o::mul(sa.lo, sb.hi)),
                           o::mul(sa.lo, sb.lo));
    return {p, e};
}

// Recurrences longer than this run on single values (several times faster
// per order: bench/toolkit_bench), with the plain recurrence's accuracy.
constexpr int64_t kPairSteps = 65536;

// (2k / x) v - w: 2k / x as a pair from the exact residual of its quotient;
// on single values (lo = 0) unless in pairs.
Two step(int64_t k, const Two &v, const Two &w, o::ld x, bool pairs) {
    if (!pairs) return {o::sub(o::div(o::mul(o::load_i64(k * 2), v.hi), x), w.hi), o::zero()};
    const o::ld twice = o::load_i64(k * 2);
    const o::ld q = o::div(twice, x);
    const Two qx = two_prod(q, x);
    const o::ld q_lo = o::div(o::sub(o::sub(twice, qx.hi), qx.lo), x);
    const Two p = two_prod(q, v.hi);
    const o::ld p_lo = o::add(p.lo, o::add(o::mul(q, v.lo), o::mul(q_lo, v.hi)));
    const Two s = two_sum(p.hi, o::neg(w.hi));
    return two_sum(s.hi, o::add(s.lo, o::sub(p_lo, w.lo)));
}

// The forward recurrence above the expansion's orders, from (prev, cur) at
// orders (k0 - 1, k0) up to order m; once it is a NaN (after an overflow)
// it stops.
o::ld forward_large(o::ld prev, o::ld cur, int64_t k0, int64_t m, o::ld x) {
    const bool pairs = m - k0 <= kPairSteps;
    ControlWindow window(kExactWord);
    Two a{prev, o::zero()}, b{cur, o::zero()};
    for (int64_t k = k0; k < m; ++k) {
        const Two c = step(k, b, a, x, pairs);
        a = b;
        b = c;
        if (o::is_nan(b.hi)) break;
    }
    return o::add(b.hi, b.lo);
}

// ---- large arguments ----

// x = (2q + 1) pi/4 + r with |r| about pi/4 at most; cos r, sin r and the
// envelope sqrt(2 / (pi x)).
struct Phase {
    int64_t q;
    o::ld c, s, env;
};

Phase phase(o::ld x) {
    Phase ph;
    o::ld r;
    {
        // The products of the multiplier 2q + 1 < 2^32 with the 32-bit
        // pieces are exact, and so is x minus the first, which lies within
        // about 1.3 of x; the two later subtractions round by at most 2^-65
        // each (|r| < 1), the product with C3 by far less: r is good to
        // about 2^-64.  The rounding of x 2/pi only picks q.
        ControlWindow window(kExactWord);
        ph.q = o::store_i32(o::sub(o::mul(x, o::load(&kTwoOverPi)), o::load(&kHalf)));
        const o::ld odd = o::load_i64(2 * ph.q + 1);
        r = o::sub(x, o::mul(odd, o::load(&kPiQuarter[0])));
        r = o::sub(r, o::mul(odd, o::load(&kPiQuarter[1])));
        r = o::sub(r, o::mul(odd, o::load(&kPiQuarter[2])));
    }
    asm volatile("fsincos" : "=t"(ph.c), "=u"(ph.s) : "0"(r));
    ph.env = o::sqrt(o::div(o::load(&kTwoOverPi), x));
    return ph;
}

struct Pair {
    o::ld j, y;
};

// Hankel's expansion of order n at x (n <= 2 sqrt(x), x > 45):
//   J = env (P cos chi - Q sin chi),  Y = env (P sin chi + Q cos chi),
//   chi = x - (n/2 + 1/4) pi = r + (q - n) pi/2,
// P and Q the even and odd terms, with alternating signs, of
//   t_k = t_(k-1) (4n^2 - (2k - 1)^2) / (8 k x),  t_0 = 1.
Pair hankel(int64_t n, o::ld x, const Phase &ph) {
    const int64_t mu = 4 * n * n;
    const o::ld eight_x = o::mul(o::load_i32(8), x);
    const o::ld end = o::load(&kSeriesEnd);
    o::ld t = o::one(), p = o::one(), q = o::zero();
    for (int64_t k = 1; k <= kMaxTerms; ++k) {
        const int64_t odd = 2 * k - 1;
        t = o::div(o::mul(t, o::load_i64(mu - odd * odd)), o::mul(o::load_i64(k), eight_x));
        switch (k & 3) {
        case 1: q = o::add(q, t); break;
        case 2: p = o::sub(p, t); break;
        case 3: q = o::sub(q, t); break;
        default: p = o::add(p, t); break;
        }
        if (o::less(o::abs(t), end)) break;
    }
    // cos and sin of chi from those of r, by the quarter turns (q - n) mod 4.
    o::ld c = ph.c, s = ph.s;
    switch ((ph.q - n) & 3) {
    case 1: c = o::neg(ph.s); s = ph.c; break;
    case 2: c = o::neg(ph.c); s = o::neg(ph.s); break;
    case 3: c = ph.s; s = o::neg(ph.c); break;
    default: break;
    }
    return {o::mul(ph.env, o::sub(o::mul(p, c), o::mul(q, s))),
            o::mul(ph.env, o::add(o::mul(p, s), o::mul(q, c)))};
}

// A result below the extended range, rounded as the caller's word says
// (zero, or the smallest denormal under directed rounding), underflow and
// precision raised.
o::ld below_range() {
    const o::ld tiny = o::load(&kBelowRange);
    return o::mul(tiny, tiny);
}

// J_m(y) for m above the expansion's orders M and not below trunc y.
//
// When (3y / 2m)^m, a bound of (y/2)^m / m!, lies below 2^-16500 the result
// is below the extended range.  Otherwise a trial solution recurs forward
// from 0 and 1 at orders max(m, k0) and one above, until it passes 2^52:
// the order K reached makes the relative error of the backward recurrence
// from K, about y / (trial at K)^2, negligible.  The backward recurrence
// runs from 1 at K (0 above) down to M - 1, rescaled by 2^-4096 when it
// passes 2^4096, and the value captured at m is scaled by the least-squares
// factor that matches the recurrence at M - 1 and M to the expansion there.
o::ld jn_backward(int64_t m, o::ld y, int64_t k0, int64_t M, const Phase &ph) {
    if (m > 2 * int64_t(k0) + 2) {
        const o::ld bound = o::yl2x(o::div(o::mul(y, o::load(&kThreeHalves)), o::load_i64(m)),
                                    o::load_i64(m));
        if (o::less(bound, o::load_i32(-16500))) return below_range();
    }
    int64_t k = (m > k0 ? m : k0) + 1;
    o::ld prev = o::zero(), cur = o::one();
    const o::ld growth = o::load(&kTrialGrowth);
    while (!o::greater(o::abs(cur), growth)) {
        const o::ld next = o::sub(o::div(o::mul(o::load_i64(k * 2), cur), y), prev);
        prev = cur;
        cur = next;
        ++k;
    }
    // hi at order k + 1, b at order k, down to b at M - 1 and hi at M.
    o::ld b0, b1, c;
    {
        const bool pairs = k - M <= kPairSteps;
        ControlWindow window(kExactWord);
        Two hi{o::zero(), o::zero()}, b{o::one(), o::zero()}, cap{o::zero(), o::zero()};
        bool captured = false;
        const o::ld above = o::load(&kRescaleAbove);
        for (; k >= M; --k) {
            const Two lo = step(k, b, hi, y, pairs);
            hi = b;
            b = lo;
            if (k - 1 == m) {
                cap = b;
                captured = true;
            }
            if (o::greater(o::abs(b.hi), above)) {
                const o::ld by = o::load(&kRescaleBy);
                b = {o::mul(b.hi, by), o::mul(b.lo, by)};
                hi = {o::mul(hi.hi, by), o::mul(hi.lo, by)};
                if (captured) {
                    cap = {o::mul(cap.hi, by), o::mul(cap.lo, by)};
                    // Below the range already: the result is this zero.
                    if (o::equal(cap.hi, o::zero())) break;
                }
            }
        }
        b0 = b.hi;
        b1 = hi.hi;
        c = o::add(cap.hi, cap.lo);
    }
    if (o::equal(c, o::zero())) return c;
    const Pair lo = hankel(M - 1, y, ph), up = hankel(M, y, ph);
    const o::ld scale = o::div(o::add(o::mul(lo.j, b0), o::mul(up.j, b1)),
                               o::add(o::square(b0), o::square(b1)));
    return o::mul(c, scale);
}

// J_m(y) for 45 < y < 2^31 (k0 = trunc y).
o::ld jn_large(int64_t m, o::ld y, int64_t k0) {
    const Phase ph = phase(y);
    const int64_t M = isqrt(4 * k0);
    if (m <= M) return hankel(m, y, ph).j;
    if (m < k0) return forward_large(hankel(M - 1, y, ph).j, hankel(M, y, ph).j, M, m, y);
    return jn_backward(m, y, k0, M, ph);
}

// Y_m(x) for 45 < x < 2^31 (k0 = trunc x).
o::ld yn_large(int64_t m, o::ld x, int64_t k0) {
    const Phase ph = phase(x);
    const int64_t M = isqrt(4 * k0);
    if (m <= M) return hankel(m, x, ph).y;
    return forward_large(hankel(M - 1, x, ph).y, hankel(M, x, ph).y, M, m, x);
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_jn(int32_t n, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    if (n == INT32_MIN) return store_default_nan(dst);
    const o::ld xv = o::load(x);
    const o::ld y = o::abs(xv);
    const bool x_negative = o::less(xv, o::zero());
    const int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
    const bool negate = (m & 1) && ((n < 0) != x_negative);
    o::ld r;
    if (o::equal(y, o::zero())) {
        r = n == 0 ? o::one() : o::zero();
    } else if (o::greater(y, o::load(&kRecurrenceLimit))) {
        const int32_t k0 = truncate_i32(y);
        if (k0 < 0) return store_indefinite(dst);  // 2^31 or more, or infinite: invalid raised
        r = jn_large(m, y, k0);
    } else {
        const int64_t k0 = o::less(o::load_i64(m), y) ? truncate_i32(y) : m;
        r = may_overflow(m, x) ? jn_guarded(m, y, k0) : jn_recurrence(m, y, k0);
    }
    if (negate) r = o::neg(r);
    o::store(dst, r);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_yn(int32_t n, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    if (o::not_positive_bits(x) || n == INT32_MIN) return store_default_nan(dst);
    const o::ld xv = o::load(x);
    const int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
    o::ld r;
    if (o::greater(xv, o::load(&kRecurrenceLimit))) {
        const int32_t k0 = truncate_i32(xv);
        if (k0 < 0) return store_indefinite(dst);  // 2^31 or more, or infinite: invalid raised
        r = yn_large(m, xv, k0);
    } else if (o::less(xv, o::load(&kRecurrenceLeast))) {
        r = yn_tiny(m, xv);
    } else {
        r = yn_recurrence(m, xv, truncate_i32(xv));
    }
    if (n < 0 && (m & 1)) r = o::neg(r);
    o::store(dst, r);
    return dst;
}

}  // extern "C"
