// SPDX-License-Identifier: MIT
// The public hyperbolic functions and their inverses (the frame:
// trig/api_frame.h; methods and bounds: hyperbolic.cpp and the kernels).
#include "../trig/api_frame.h"
#include "hyperbolic.h"
#include "tenreal_cr.h"

namespace {

using tenreal_cr::Arg;
using tenreal_cr::api::At;
using tenreal_cr::Approx;
using tenreal_cr::api::unary_fast;

}  // namespace

extern "C" {

// The two At values give the results at zero and at infinity, in that order. As sinh is odd and
// unbounded, both keep the sign of x: -0 gives -0, -inf gives -inf.
TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_sinh(const Ext80 *x, Ext80 *dst) {
    return unary_fast(
        x, dst, At::kSameZero, At::kSameInf, [](const Arg &a, Approx &r) { return tenreal_cr::sinh_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::sinh_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_cosh(const Ext80 *x, Ext80 *dst) {
    // cosh is even, so the sign of x is dropped at both ends: -0 gives 1 and -inf gives +inf.
    return unary_fast(
        x, dst, At::kOne, At::kPosInf, [](const Arg &a, Approx &r) { return tenreal_cr::cosh_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::cosh_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_tanh(const Ext80 *x, Ext80 *dst) {
    // Odd but bounded: -0 stays -0, while -inf gives the finite limit -1.
    return unary_fast(
        x, dst, At::kSameZero, At::kSignedOne, [](const Arg &a, Approx &r) { return tenreal_cr::tanh_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::tanh_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_asinh(const Ext80 *x, Ext80 *dst) {
    // asinh grows without bound and is odd, hence the same pair as sinh.
    return unary_fast(
        x, dst, At::kSameZero, At::kSameInf, [](const Arg &a, Approx &r) { return tenreal_cr::asinh_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::asinh_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_acosh(const Ext80 *x, Ext80 *dst) {
    // The real domain starts at 1, so zero of either sign is already outside it, and only +inf has
    // an infinite result.
    return unary_fast(
        x, dst, At::kInvalid, At::kPosInfOnly, [](const Arg &a, Approx &r) { return tenreal_cr::acosh_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::acosh_class(a); });
}

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_atanh(const Ext80 *x, Ext80 *dst) {
    // The domain ends at the poles -1 and 1, so both infinities are invalid, while -0 stays -0.
    return unary_fast(
        x, dst, At::kSameZero, At::kInvalid, [](const Arg &a, Approx &r) { return tenreal_cr::atanh_fast(a, r); },
        [](const Arg &a) { return tenreal_cr::atanh_class(a); });
}

}  // extern "C"
