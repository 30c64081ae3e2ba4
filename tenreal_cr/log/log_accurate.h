// SPDX-License-Identifier: MIT
// The accurate logarithm paths, in the core's multi-word fixed point
// (core/mp.h), for the arguments whose rounding the fast kernels leave
// open. Internal interface, open to the other function families (pow takes
// log_mp from here).
#pragma once

#include <cstdint>

#include "core/mp.h"
#include "log_kernel.h"
#include "tenreal.h"

namespace tenreal_cr::logk {

// (-1)^neg v 2^scale, v in core/mp.h's fixed point of v.n words, within
// err units of v's last bit (times 2^scale) of the exact value.
struct MpValue {
    tcr::Mp v;
    bool neg;
    int32_t scale;
    uint64_t err;
};

// log_b(X) for an Arg X != 1 in n words (5 <= n <= tcr::kMpMaxWords),
// scale 0: an absolute bound.
void log_mp(const Arg &x, Base b, int n, MpValue *out);
// log_b(1 + z), z = (neg ? -1 : 1) sig 2^(exp - 63), exp <= -19 (|z| <
// 2^-18): a bound relative to |z| (the value at scale exp + 1).
void log1p_small_mp(bool neg, uint64_t sig, int32_t exp, Base b, int n, MpValue *out);
// log1p(x) for x = sig 2^(exp - 63) >= 2^128.
void log1p_large_mp(uint64_t sig, int32_t exp, int n, MpValue *out);

// The accurate paths: the value in 5, 9, 17 and 37 words until the bound
// decides its 65-bit grid class, which is then delivered into dst. Every
// value that reaches them is irrational (log.cpp), so never a grid point,
// and some precision decides; at 37 words (2304 bits) the class of the
// last value is delivered whatever its bound (no argument is known to need
// more than the first).
void log_decide(const Arg &x, Base b, Ext80 *dst);  // X within 2^-18 of 1 by log1p_small_mp
void log1p_small_decide(bool neg, uint64_t sig, int32_t exp, Base b, Ext80 *dst);
void log1p_large_decide(uint64_t sig, int32_t exp, Ext80 *dst);

}  // namespace tenreal_cr::logk
