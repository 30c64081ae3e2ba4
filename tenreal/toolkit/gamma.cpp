// SPDX-License-Identifier: MIT
// The gamma function: shift to 16, Stirling's series for ln gamma there,
// exponential by the power-of-two split; reflection for negative arguments.
// The control word is never touched: every step rounds as the caller says.
#include <cstdint>

#include "core/screen.h"
#include "elementary/x87_seq.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

// ln gamma(y) * log2(e) for y not negative: the exponent whose power of
// two is gamma(y).
o::ld gamma_log2(o::ld y) {
    // Shift up to 16: gamma(y0) = gamma(y) / P.
    o::ld p = o::one();
    while (o::less(y, o::load(&kSixteen))) {
        p = o::mul(p, y);
        y = o::add(y, o::one());
    }
    const o::ld w = o::div(o::one(), o::square(y));
    const o::ld lnp = o::ln_by_l2e(p);
    const o::ld lny = o::ln_by_l2e(y);
    o::ld s = o::load(&kStirling[7]);
    for (int k = 6; k >= 0; --k) s = o::add(o::load(&kStirling[k]), o::mul(w, s));
    const o::ld half = o::load(&kHalf);
    o::ld l = o::add(o::div(s, y), o::mul(half, o::load(&kLn2Pi)));
    l = o::sub(l, lnp);
    l = o::sub(l, y);
    l = o::add(l, o::mul(o::sub(y, half), lny));
    return o::mul(l, o::l2e());
}

// exp(ln gamma(y)) for y not negative.
o::ld gamma_core(o::ld y) { return pow2_split(gamma_log2(y)); }

// 1 - x from which the scaled quotient below is used: gamma(y) overflows
// from about 1755.455 on.  Between 1755 and there the quotient has the same
// bits either way while it is normal.
constexpr Ext80 kCoreOverflows = o::constant(0x4009, 0xDB60000000000000ull);  // 1755
constexpr Ext80 kLargest = o::constant(0x7FFE, 0xFFFFFFFFFFFFFFFFull);

// pi / (s * gamma(y)) for y from 1755 on, where gamma(y) alone would
// overflow although the quotient need not: gamma(y) = m * 2^n with m the
// split's 2^f, the quotient formed from m and scaled by 2^-n at the end
// (overflow or underflow only where the result itself leaves the range).
o::ld reflect_scaled(o::ld s, o::ld y) {
    const o::ld t = gamma_log2(y);
    const o::ld n = o::rndint(t);
    o::ld m = o::sub(t, n);
    asm volatile("f2xm1" : "+t"(m));
    m = o::add(m, o::one());
    const o::ld q = o::div(o::load(&kPi), o::mul(s, m));
    o::ld r;
    asm volatile("fscale" : "=t"(r) : "0"(q), "u"(o::neg(n)));
    return r;
}

// sin(pi x) for x < 0 from the distance d = x - n to an integer n (exact
// for |x| < 2^63): (-1)^n sin(pi d), with pi d, unlike pi x, rounded
// relative to the small value.  Used where x lies within |x| / 64 of an
// integer but is none: there the rounding of pi x itself would cost more
// than 64 units of 2^-64 of the sine.  Elsewhere, and at the integers (a
// huge finite value, no pole), the sine of the rounded pi x.
constexpr Ext80 kNearIntegerRatio = o::constant(0x3FF9, 0x8000000000000000ull);  // 1/64
constexpr Ext80 kTwo63 = o::constant(0x403E, 0x8000000000000000ull);

o::ld reflection_sine(o::ld x) {
    const o::ld ax = o::abs(x);
    if (o::less(ax, o::load(&kTwo63))) {
        const o::ld n = o::rndint(x);
        const o::ld d = o::sub(x, n);
        if (!o::equal(d, o::zero()) && o::less(o::abs(d), o::mul(ax, o::load(&kNearIntegerRatio)))) {
            int64_t k;
            asm volatile("fistpll %0" : "=m"(k) : "t"(n) : "st");
            const o::ld s = sine_with_reduction(o::mul(o::load(&kPi), d));
            return (k & 1) ? o::neg(s) : s;
        }
    }
    return sine_with_reduction(o::mul(o::load(&kPi), x));
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_gamma(const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    const o::ld v = o::load(x);
    o::ld r;
    if (o::greater_equal(v, o::zero())) {
        r = gamma_core(v);
    } else {
        // gamma(x) = pi / (sin(pi x) gamma(1 - x))
        const o::ld s = reflection_sine(v);
        const o::ld y = o::sub(o::one(), v);
        if (o::less(y, o::load(&kCoreOverflows)) || !o::less(y, o::load(&kLargest))) {
            r = o::div(o::load(&kPi), o::mul(s, gamma_core(y)));
        } else {
            r = reflect_scaled(s, y);
        }
    }
    o::store(dst, r);
    return dst;
}

}  // extern "C"
