// SPDX-License-Identifier: MIT
// exp, exp2, exp10 and expm1, correctly rounded (tenreal_cr.h).
//
// Method, for each function b^x (b = e, 2, 10) and e^x - 1:
//  1. Special operands (tenreal_cr.h lists their results), operands whose
//     value lies in a known cell of the 65-bit grid (core/finish.h: b^x in
//     (1, 1 + 2^-64) or (1 - 2^-65, 1) for |x| below 2^-66 (e) or 2^-67
//     (2, 10); e^x - 1 in the cell just beyond x or just short of it for
//     |x| < 2^-64, in the top cell below 1 in magnitude for x <= -46) and
//     operands whose value is beyond every range (the unit's overflow or
//     underflow response).
//  2. Exact cases: 2^n for integers n, 10^n for integers 0 <= n <= 27
//     (5^n < 2^63), handed to finish() as exact values, so that the unit
//     rounds them as it would any exact value.  No other operand has a
//     value on the 65-bit grid (Lindemann: e^x and e^x - 1 are
//     transcendental for rational x != 0; 2^x and 10^x are irrational for x
//     not an integer; 10^-n has no finite binary expansion; 10^n for
//     n >= 28 has more than 65 significant bits).
//  3. The fast path (exp_fast.h): b^x = 2^k 2^(j/4096) e^r, r in
//     [0, ln(2)/4096), with a degree-3 interpolant for (e^r - 1 - r)/r^2,
//     in 64- and 128-bit integers; its proven bound is below 2^-84.4 of the
//     value (e^x - 1 near 0: a series, below 2^-83.3), and finish() rounds
//     when the bound keeps the value inside one cell: on random operands all
//     but about one call in 2^19.
//  4. Otherwise the accurate path (exp_mp.cpp): the same computation in
//     multi-word fixed point at 256, 512, 1024 and 2304 bits, each with its
//     proven bound, until one decides the cell.  By 2., some precision does
//     for every operand that gets here.  Where the operands have been
//     searched, 256 bits always decide: for e^x, CORE-MATH's search (its
//     expl.wc, tests/tenreal_cr/data/README.md) lists every binary80
//     operand in [-16, 0x1.484p+9) with 54 or more identical bits after the
//     rounding bit, each of which 256 bits decide (tested), and found none
//     with 101 or more in [0x1.484p+9, 11356.52); 256 bits bound the error
//     below 2^-229 of the value, while fewer than 101 identical bits keep it
//     2^-167 or more from the grid.  So e^x needs no more than 256 bits on
//     [-16, 11356.52).  Elsewhere nobody has searched the whole binary80
//     range; an operand needing more than 2304 bits would have its value
//     within 2^-2230 of a grid point (none is known; the hardest known need
//     about 130 bits), and would be delivered as the cell of the 2304-bit
//     value.
// Tests (tests/tenreal_cr/exp_test.cpp, exp_kernel_internal_test.cpp):
// MPFR truth under all 12 precision and rounding pairs, masked and
// unmasked, on random operands, the special values, the exact cases, the
// thresholds, CORE-MATH's expl.wc (158,686 operands) and a part of
// exp2l.wc, our own searched hard cases (exp10, expm1, and near the 24- and
// 53-bit boundaries of all four); the kernels' bounds against MPFR; the
// accurate path at every precision.
#include "tenreal_cr.h"

#include "core/finish.h"
#include "core/operand.h"
#include "exp_fast.h"
#include "exp_kernel.h"

namespace tcr {

namespace {

// The cells next to 1: (1, 1 + 2^-64) and (1 - 2^-65, 1), as their
// midpoints.
constexpr Wide kAboveOne{{0x8000000000000000ull, 0x4000000000000000ull}, 0};
constexpr Wide kBelowOne{{0xFFFFFFFFFFFFFFFFull, 0xC000000000000000ull}, -1};

Ext80 *special(const Operand &o, const Ext80 *x, Ext80 *dst, bool minus_one) {
    switch (o.kind) {
    case Kind::zero:
        // b^0 = 1; e^(+-0) - 1 = +-0
        return minus_one ? deliver_bits(dst, o.negative ? 0x8000 : 0, 0) : deliver_bits(dst, 0x3FFF, kTopBit);
    case Kind::infinity:
        // b^(+inf) = +inf; b^(-inf) = +0, e^(-inf) - 1 = -1
        if (!o.negative) return deliver_bits(dst, 0x7FFF, kTopBit);
        return minus_one ? deliver_bits(dst, 0xBFFF, kTopBit) : deliver_bits(dst, 0, 0);
    default:
        return deliver_nan(x, dst);
    }
}

// b^x for a normal operand that is neither tiny nor out of range.
void power(const Operand &o, Base b, Ext80 *dst) {
    Approx a;
    if (exp_fast(o, b, &a) && finish(false, a.v, a.err, dst)) return;
    exp_decide(o, b, false, dst);
}

// The shared frame of exp, exp2 and exp10: tiny_exp is the exponent below
// which b^x is in a cell next to 1, huge_exp the one from which it is out of
// every range.
Ext80 *exponential(const Ext80 *x, Ext80 *dst, Base b, int32_t tiny_exp, int32_t huge_exp) {
    const Operand o = decode(x);
    if (!is_finite_nonzero(o.kind)) return special(o, x, dst, false);
    if (o.kind == Kind::denormal) raise_denormal(x);
    if (o.exp < tiny_exp) {
        finish(false, o.negative ? kBelowOne : kAboveOne, 0, dst);
        return dst;
    }
    if (o.exp >= huge_exp) return o.negative ? deliver_underflow(false, dst) : deliver_overflow(false, dst);
    if (b == Base::two && o.exp >= 0 && (o.sig << o.exp << 1) == 0) {
        // 2^n for an integer n: exact
        const int32_t n = int32_t(o.sig >> (63 - o.exp));
        finish(false, Wide{{kTopBit, 0}, o.negative ? -n : n}, 0, dst);
        return dst;
    }
    if (b == Base::ten && !o.negative && o.exp >= 0 && o.exp <= 4 && (o.sig << o.exp << 1) == 0) {
        const uint64_t n = o.sig >> (63 - o.exp);
        if (n <= 27) {
            // 10^n = 5^n 2^n exactly, 5^n < 2^63
            uint64_t p = 1;
            for (uint64_t i = 0; i < n; ++i) p *= 5;
            const unsigned lz = clz64(p);
            finish(false, Wide{{p << lz, 0}, int32_t(n) + 63 - int32_t(lz)}, 0, dst);
            return dst;
        }
    }
    power(o, b, dst);
    return dst;
}

// e^x - 1 for the operands outside the fast path's range: the special
// ones, |x| < 2^-64 (denormals included) and |x| >= 2^14.
Ext80 *expm1_rest(const Ext80 *x, Ext80 *dst) {
    const Operand o = decode(x);
    if (!is_finite_nonzero(o.kind)) return special(o, x, dst, true);
    if (o.kind == Kind::denormal) raise_denormal(x);
    if (o.exp < -64) {
        // |x| < 2^-64: e^x - 1 = x (1 + x/2 + ...) lies in the cell of the
        // 65-bit grid just beyond x (x > 0) or just short of it (x < 0)
        Wide w;
        if (!o.negative)
            w = Wide{{o.sig, 0x4000000000000000ull}, o.exp};
        else if (o.sig != kTopBit)
            w = Wide{{o.sig - 1, 0xC000000000000000ull}, o.exp};
        else
            w = Wide{{~0ull, 0xC000000000000000ull}, o.exp - 1};
        finish(o.negative, w, 0, dst);
        return dst;
    }
    if (o.exp >= 14) {
        if (!o.negative) return deliver_overflow(false, dst);
        finish(true, kBelowOne, 0, dst);  // e^x - 1 in (-1, -1 + 2^-65)
        return dst;
    }
    // (a normal operand of the fast range does not come here)
    Approx a;
    bool negative;
    if (!expm1_fast(o, &a, &negative) || !finish(negative, a.v, a.err, dst)) exp_decide(o, Base::e, true, dst);
    return dst;
}

}  // namespace

}  // namespace tcr

using namespace tcr;

extern "C" {

// The common operands go straight to the inline fast kernel and finish();
// exponential() takes the others (and is the reference for them all).

Ext80 *TENREAL_CALL tenreal_cr_exp(const Ext80 *x, Ext80 *dst) {
    const uint64_t sig = sig_bits(x);
    const uint16_t se = se_bits(x);
    const uint32_t be = se & 0x7FFFu;
    if (be - uint32_t(16383 - 66) <= 79u && (sig >> 63)) {  // 2^-66 <= |x| < 2^14
        const Approx a = expfast::exp_e(sig, int32_t(be) - 16383, (se >> 15) != 0);
        if (!finish(false, a.v, a.err, dst)) exp_decide(decode(x), Base::e, false, dst);
        return dst;
    }
    return exponential(x, dst, Base::e, -66, 14);
}

Ext80 *TENREAL_CALL tenreal_cr_exp2(const Ext80 *x, Ext80 *dst) {
    const uint64_t sig = sig_bits(x);
    const uint16_t se = se_bits(x);
    const uint32_t be = se & 0x7FFFu;
    const int32_t e = int32_t(be) - 16383;
    // 2^-67 <= |x| < 2^15, x not an integer
    if (be - uint32_t(16383 - 67) <= 81u && (sig >> 63) && (e < 0 || (sig << e << 1) != 0)) {
        const Approx a = expfast::exp_two(sig, e, (se >> 15) != 0);
        if (!finish(false, a.v, a.err, dst)) exp_decide(decode(x), Base::two, false, dst);
        return dst;
    }
    return exponential(x, dst, Base::two, -67, 15);
}

Ext80 *TENREAL_CALL tenreal_cr_exp10(const Ext80 *x, Ext80 *dst) {
    const uint64_t sig = sig_bits(x);
    const uint16_t se = se_bits(x);
    const uint32_t be = se & 0x7FFFu;
    const int32_t e = int32_t(be) - 16383;
    // 2^-67 <= |x| < 2^13, x not one of the integers 0..31
    if (be - uint32_t(16383 - 67) <= 79u && (sig >> 63) && (e < 0 || e > 4 || (sig << e << 1) != 0)) {
        const Approx a = expfast::exp_ten(sig, e, (se >> 15) != 0);
        if (!finish(false, a.v, a.err, dst)) exp_decide(decode(x), Base::ten, false, dst);
        return dst;
    }
    return exponential(x, dst, Base::ten, -67, 13);
}

Ext80 *TENREAL_CALL tenreal_cr_expm1(const Ext80 *x, Ext80 *dst) {
    const uint64_t sig = sig_bits(x);
    const uint16_t se = se_bits(x);
    const uint32_t be = se & 0x7FFFu;
    if (be - uint32_t(16383 - 64) <= 77u && (sig >> 63)) {  // 2^-64 <= |x| < 2^14
        const bool negative = (se >> 15) != 0;
        const Approx a = expfast::expm1_main(sig, int32_t(be) - 16383, negative);
        if (!finish(negative, a.v, a.err, dst)) exp_decide(decode(x), Base::e, true, dst);
        return dst;
    }
    return expm1_rest(x, dst);
}

}  // extern "C"
