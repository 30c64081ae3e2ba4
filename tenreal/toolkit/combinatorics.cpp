// SPDX-License-Identifier: MIT
// Factorial, permutations, combinations, gcd and lcm on integer magnitudes.
//
// Each argument is reduced to its integer magnitude (truncated toward zero
// in a window of its own, sign dropped); everything after that runs under
// the caller's control word.  Factorials are always full products 1 * 2 * ... * M.
#include "core/screen.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;

namespace {

// Integer magnitude: FRNDINT toward zero and FABS inside the masked window;
// the caller's word comes back followed by a wait.
o::ld integer_magnitude(const Ext80 *x) {
    o::ld v = o::load(x);
    ControlWindow window(TENREAL_CW_CHOP);
    return o::abs(o::rndint(v));
}

// M! as the product 1 * 2 * ... * M in increasing order.  The loop stops
// once a factor no longer changes the product: from then on the product is
// +infinity (or, under a directed rounding, the saturated largest value) and
// every further step would deliver the same value and no flag that is not
// already set.  So the loop ends after about 1756 steps for any magnitude,
// 2^64 and above and infinities included, where stepping the count down by
// one no longer changes it.  A magnitude that is not greater than 0 (zero,
// or the NaN of a difference of two infinities) gives 1.
o::ld factorial(o::ld m) {
    o::ld p = o::one();
    if (!o::greater(m, o::zero())) return p;
    o::ld k = o::one();
    for (;;) {
        const o::ld next = o::mul(p, k);
        const bool stuck = o::equal_unordered(next, p) && o::greater(k, o::one());
        p = next;
        if (stuck) break;
        k = o::add(k, o::one());
        m = o::sub(m, o::one());
        if (!o::greater(m, o::zero())) break;
    }
    return p;
}

// Complete remainder of a by b: FPREM until C2 is clear.  A NaN partial
// result (an infinite dividend) ends the loop too.
o::ld remainder(o::ld a, o::ld b) {
    for (;;) {
        uint16_t sw;
        a = o::prem(a, b, &sw);
        if (!(sw & TENREAL_SW_C2) || o::is_nan(a)) return a;
    }
}

// Euclid on magnitudes, b not zero.  Every remainder of integers is exact.
// A NaN remainder (the remainder of an infinity, which raised invalid
// operation) ends the loop and is the result.
o::ld euclid(o::ld a, o::ld b) {
    for (;;) {
        const o::ld r = remainder(a, b);
        if (o::is_nan(r)) return r;
        a = b;
        b = r;
        if (o::equal_unordered(r, o::zero())) return a;
    }
}

o::ld gcd_of(o::ld a, o::ld b) {
    if (o::equal_unordered(b, o::zero())) return a;
    return euclid(a, b);
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_fact(const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    o::store(dst, factorial(integer_magnitude(x)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_permutation(const Ext80 *n, const Ext80 *r, Ext80 *dst) {
    if (screened_call(n, r, dst)) return dst;
    const o::ld nn = integer_magnitude(n);
    const o::ld rr = integer_magnitude(r);
    if (o::less(nn, rr)) return store_default_nan(dst);
    const o::ld a = factorial(nn);
    const o::ld b = factorial(o::sub(nn, rr));
    o::store(dst, o::div(a, b));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_combination(const Ext80 *n, const Ext80 *r, Ext80 *dst) {
    if (screened_call(n, r, dst)) return dst;
    const o::ld rr = integer_magnitude(r);
    if (o::equal_unordered(rr, o::zero())) {
        o::store(dst, o::one());
        return dst;
    }
    const o::ld nn = integer_magnitude(n);
    if (o::greater(rr, nn)) return store_default_nan(dst);
    const o::ld f1 = factorial(rr);
    const o::ld f2 = factorial(nn);
    const o::ld f3 = factorial(o::sub(nn, rr));
    o::store(dst, o::div(f2, o::mul(f3, f1)));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_gcm(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    if (screened_call(a, b, dst)) return dst;
    const o::ld aa = integer_magnitude(a);
    const o::ld bb = integer_magnitude(b);
    o::store(dst, gcd_of(aa, bb));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_lcm(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    if (screened_call(a, b, dst)) return dst;
    const o::ld aa = integer_magnitude(a);
    const o::ld bb = integer_magnitude(b);
    const o::ld g = gcd_of(aa, bb);
    o::store(dst, o::div(o::mul(aa, bb), g));
    return dst;
}

}  // extern "C"
