// SPDX-License-Identifier: MIT
// The logarithm kernels of tenreal_cr: log, log2, log10 and log1p of exact
// binary numbers, in integer arithmetic, each with a proven error bound.
//
// This is an internal interface, open to the other function families (the
// inverse hyperbolic functions take log1p and log from here):
//   - log_fast(): the fast kernel, an approximation with a proven bound of
//     1.5 2^-92 absolute (log_fast.h, also inline there for a fixed base),
//     and log_precise(), about 2^-106 relative (2^-88 at worst, next to 1);
//   - log_mp() (log_accurate.h): the value at any precision with its bound,
//     for the rare arguments whose rounding the fast bound leaves open.
// Nothing here touches the x87 or MXCSR.
#pragma once

#include <cstdint>

#include "u128.h"

namespace tenreal_cr::logk {

// A real number v = (neg ? -1 : 1) * sig * 2^scale, sig normalized (bit 127
// set), approximating an exact value y with |y - v| <= err * 2^scale.
struct Approx {
    bool neg;
    w::U128 sig;
    int32_t scale;
    uint64_t err;
};

enum class Base { natural, two, ten };

// The argument of the kernels: an exact positive number
//   X = sig * 2^(exp - 63) + lo * 2^(exp - 127),
// sig normalized (bit 63 set), 0 <= lo < 2^64 (lo is zero for log; for
// log1p it carries the bits of 1 + x below sig's last bit).
struct Arg {
    uint64_t sig;
    int32_t exp;
    uint64_t lo;
};

// Approximates log_b(X) for X != 1. Always succeeds. log_fast's bound is
// 1.5 2^-92 absolute (proven in log_fast.h), enough for the logarithms' own
// rounding test to fail about once in 2^24 calls; log_precise's is about
// 2^-106 relative (2^-88 at worst, next to 1; proven in log_kernel.cpp), for
// callers that scale the logarithm up (pow). Within 2^-18 of 1 both use
// log1p_small.
Approx log_fast(const Arg &x, Base b);
Approx log_precise(const Arg &x, Base b);
// Whether X lies within 2^-18 of 1 (log_fast and log_precise then return
// log_near_one, which is log1p_small of the exact X - 1).
inline bool near_one(const Arg &x) {
    const uint64_t M = x.sig;
    return (x.exp == 0 && M - (uint64_t{1} << 63) < (uint64_t{1} << 45)) ||
           (x.exp == -1 && ~M < (uint64_t{1} << 46) - 1);
}
Approx log_near_one(const Arg &x, Base b);

// Approximates log_b(1 + z) for z = (neg ? -1 : 1) * sig * 2^(exp - 63),
// sig normalized, exp <= -19 (|z| < 2^-18). Relative error below 2^-110.
Approx log1p_small(bool neg, uint64_t sig, int32_t exp, Base b);

}  // namespace tenreal_cr::logk
