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

// ---- counts whose factorials overflow ----
//
// From N = 1755 on N! overflows although N! / (N - R)! and the binomial
// coefficient may well lie in the range (2000 * 1999 for N = 2000 and
// R = 2).  There the counts are formed as products of the R (or
// min(R, N - R)) factors that do not cancel, carried as m * 2^e: m is
// brought back by 2^-8192 whenever it passes 2^8192 (exact), and the
// result is scaled once at the end, so it overflows only where the count
// itself does.  The products run over increasing factors, each rounding
// once as the factorials' products do.

constexpr Ext80 kLastFiniteFactorial = o::constant(0x4009, 0xDB40000000000000ull);  // 1754
constexpr Ext80 kLargest = o::constant(0x7FFE, 0xFFFFFFFFFFFFFFFFull);
constexpr Ext80 kAboveStep = o::constant(0x3FFF + 8192, 0x8000000000000000ull);  // 2^8192
constexpr int64_t kStep = 8192;
// A scaled count whose exponent passes this is beyond the range whatever
// its significand.
constexpr int64_t kBeyondRange = 16384 + kStep;

struct Scaled {
    o::ld m;
    int64_t e;
};

o::ld scale(o::ld v, int64_t k) {
    const o::ld e = o::load_i64(k);
    o::ld r;
    asm volatile("fscale" : "=t"(r) : "0"(v), "u"(e));
    return r;
}

// p * f with the running exponent.
void times(Scaled *p, o::ld f) {
    p->m = o::mul(p->m, f);
    if (o::greater(p->m, o::load(&kAboveStep))) {
        p->m = scale(p->m, -kStep);
        p->e += kStep;
    }
}

bool huge_count(o::ld n) {
    return o::greater(n, o::load(&kLastFiniteFactorial)) && o::less(n, o::load(&kLargest));
}

// N! / (N - R)! = (N - R + 1) (N - R + 2) ... N for finite N > 1754.
o::ld falling_product(o::ld n, o::ld r) {
    Scaled p{o::one(), 0};
    o::ld k = o::add(o::sub(n, r), o::one());
    for (o::ld c = r; o::greater(c, o::zero()) && p.e <= kBeyondRange; c = o::sub(c, o::one())) {
        times(&p, k);
        k = o::add(k, o::one());
    }
    return scale(p.m, p.e);
}

// N! / (R! (N - R)!) for finite N > 1754, as the quotient of
// (N - S + 1) ... N by S!, S = min(R, N - R).  The partial quotients are
// binomial coefficients that grow with every step, so the loop ends once
// they have left the range.
o::ld binomial_product(o::ld n, o::ld r) {
    const o::ld rest = o::sub(n, r);
    const o::ld s = o::less(rest, r) ? rest : r;
    Scaled num{o::one(), 0}, den{o::one(), 0};
    o::ld k = o::add(o::sub(n, s), o::one()), j = o::one();
    for (o::ld c = s; o::greater(c, o::zero()) && num.e - den.e <= kBeyondRange; c = o::sub(c, o::one())) {
        times(&num, k);
        times(&den, j);
        k = o::add(k, o::one());
        j = o::add(j, o::one());
    }
    return scale(o::div(num.m, den.m), num.e - den.e);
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
    if (huge_count(nn)) {
        o::store(dst, falling_product(nn, rr));
        return dst;
    }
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
    if (huge_count(nn)) {
        o::store(dst, binomial_product(nn, rr));
        return dst;
    }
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
