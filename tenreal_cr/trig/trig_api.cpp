// SPDX-License-Identifier: MIT
// The public circular functions and their inverses: operand decoding, the
// special values, and the delivery of each rounding class by the core's one
// final x87 instruction (core/finish.h).  The methods and bounds are in
// circular.cpp, inverse.cpp and the kernels.
#include "api_frame.h"
#include "tenreal_cr.h"

namespace {

using tenreal_cr::Arg;
using tenreal_cr::Result;
using tenreal_cr::api::At;
using tenreal_cr::api::arg_of;
using tenreal_cr::api::deliver;
using tenreal_cr::api::kOneSe;
using tenreal_cr::Approx;
using tenreal_cr::api::unary_fast;

}  // namespace

extern "C" {

// The two selectors name the results at zero and at infinity: sin keeps a signed zero and is
// invalid at infinity. The lambdas hand the frame a fast approximation, whose bool lets it
// decline, and a class function that must answer for whatever is left.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_sin(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::sin_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::sin_class(a); });
}

// Cosine is even and exactly 1 at either zero, so the zero's sign is dropped here.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cos(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kOne, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::cos_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::cos_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_tan(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::tan_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::tan_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_sinpi(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::sinpi_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::sinpi_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cospi(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kOne, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::cospi_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::cospi_class(a); });
}

// Unlike tan, whose poles are irrational, tanpi has poles at representable arguments such as 0.5.
// Only zero and infinity are selected here, so those arguments reach the lambdas.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_tanpi(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::tanpi_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::tanpi_class(a); });
}

// asin_fast declines |x| > 1 and |x| < 2^-33; asin_class then answers with the invalid class or
// with a neighbour of x.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_asin(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::asin_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::asin_class(a); });
}

// Zero gives pi/2 whatever its sign. The other exact case, acos 1 = +0, comes from acos_class,
// since acos_fast declines it.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_acos(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kQuarterPi2, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::acos_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::acos_class(a); });
}

// The one function here with a finite limit at infinity: +-pi/2, inexact and not invalid.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_atan(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kSignedHalfPi, [](const Arg &a, Approx &r) { return tenreal_cr::atan_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::atan_class(a); });
}

TENREAL_CR_API void TENREAL_CALL tenreal_cr_sincos(const Ext80 *x, Ext80 *sin_dst, Ext80 *cos_dst) {
    const tcr::Operand o = tcr::decode(x);
    switch (o.kind) {
        case tcr::Kind::qnan:
        case tcr::Kind::snan:
        case tcr::Kind::unsupported: {
            const Ext80 v = *x;  // sin_dst may be x
            tcr::deliver_nan(&v, sin_dst);
            tcr::deliver_nan(&v, cos_dst);
            return;
        }
        case tcr::Kind::zero:
            // The sine keeps the operand's sign (0x8000 is the sign bit of the sign-exponent
            // word); the cosine is +1, its significand carrying the explicit integer bit.
            tcr::deliver_bits(sin_dst, o.negative ? 0x8000 : 0, 0);
            tcr::deliver_bits(cos_dst, kOneSe, 1ull << 63);
            return;
        case tcr::Kind::infinity:
            tcr::deliver_invalid(sin_dst);
            tcr::deliver_invalid(cos_dst);
            return;
        // Raises the exception, then leaves the switch to be computed like a normal operand.
        case tcr::Kind::denormal: tcr::raise_denormal(x); break;
        case tcr::Kind::normal: break;
    }
    // Both classes are computed from the decoded copy before either store, so a destination may
    // overlap x.
    Result s, c;
    tenreal_cr::sincos_class(arg_of(o), s, c);
    deliver(s, sin_dst);
    deliver(c, cos_dst);
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_atan2(const Ext80 *y, const Ext80 *x, Ext80 *dst) {
    // two normal operands: the fast path first
    const uint64_t ys = tcr::sig_bits(y), xs = tcr::sig_bits(x);
    const uint16_t yse = tcr::se_bits(y), xse = tcr::se_bits(x);
    const uint32_t yb = yse & 0x7FFFu, xb = xse & 0x7FFFu;
    // The unsigned subtraction makes one test of two: a zero exponent wraps to 0xFFFFFFFF and
    // 0x7FFF becomes 0x7FFE, both failing, which leaves 1 .. 0x7FFE. The top significand bits
    // exclude unnormal encodings.
    if (yb - 1 < 0x7FFEu && xb - 1 < 0x7FFEu && (ys >> 63) && (xs >> 63)) {
        Approx a;
        // Either call may decline: atan2_fast when x > 0 and y's exponent is at least 66 below
        // x's, finish when it returns false. Control then falls through to the full decoding.
        if (tenreal_cr::atan2_fast(Arg{(yse >> 15) != 0, ys, int(yb) - tcr::kExpBias},
                                   Arg{(xse >> 15) != 0, xs, int(xb) - tcr::kExpBias}, a) &&
            tcr::finish(a.neg, tcr::Wide{tcr::U128{a.v.hi, a.v.lo}, static_cast<int32_t>(a.v.exp)}, a.err, dst))
            return dst;
    }
    const tcr::Operand oy = tcr::decode(y), ox = tcr::decode(x);
    // Tested before the denormals, so a NaN paired with a denormal returns without raising the
    // denormal exception.
    if (tcr::is_nan_or_unsupported(oy.kind) || tcr::is_nan_or_unsupported(ox.kind))
        return tcr::deliver_nan2(y, x, dst);
    // One raise is enough for two denormals, as the x87 exception flag is sticky.
    if (oy.kind == tcr::Kind::denormal) tcr::raise_denormal(y);
    else if (ox.kind == tcr::Kind::denormal) tcr::raise_denormal(x);
    // The order of the branches below matters: a zero y is settled before x is looked at for zero
    // or infinity, and an infinite y before an infinite x.
    const bool yzero = oy.kind == tcr::Kind::zero, xzero = ox.kind == tcr::Kind::zero;
    const bool yinf = oy.kind == tcr::Kind::infinity, xinf = ox.kind == tcr::Kind::infinity;
    Result r;
    if (yzero) {
        // +-0 for x > 0 or x = +0; +-pi for x < 0 or x = -0
        if (ox.negative) r = tenreal_cr::quarter_pi_class(4, oy.negative);
        else r = {Result::kZero, oy.negative, {}};
    } else if (yinf) {
        // +-pi/2 for finite x, +-pi/4 for +inf, +-3pi/4 for -inf
        r = tenreal_cr::quarter_pi_class(xinf ? (ox.negative ? 3 : 1) : 2, oy.negative);
    } else if (xzero) {
        // y is finite and nonzero here, so the sign of the zero x is irrelevant: two quarters of
        // pi with y's sign.
        r = tenreal_cr::quarter_pi_class(2, oy.negative);
    } else if (xinf) {
        // For example atan2(-3, -inf) is -pi (k = 4) and atan2(-3, +inf) is -0.
        if (ox.negative) r = tenreal_cr::quarter_pi_class(4, oy.negative);
        else r = {Result::kZero, oy.negative, {}};
    } else {
        // Both operands are finite and nonzero, as atan2_class requires. With y = 2^-70 and x = 1
        // the exponent difference -70 selects its long division.
        r = tenreal_cr::atan2_class(arg_of(oy), arg_of(ox));
    }
    deliver(r, dst);
    return dst;
}

}  // extern "C"
