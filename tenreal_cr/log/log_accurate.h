// SPDX-License-Identifier: MIT
// The accurate logarithm path: rigorous enclosures of log_b at any
// precision, in the interval arithmetic of mp.h, for the arguments whose
// rounding the fast kernel leaves open. Internal interface, open to the
// other function families.
#pragma once

#include <cstdint>

#include "log_kernel.h"
#include "mp.h"

namespace tenreal_cr::logk {

// log_b(X) for X of log_kernel.h's Arg (X != 1), with n >= 3 limbs.
mp::Interval log_interval(const Arg &x, Base b, unsigned n);
// log_b(1 + z), z = (neg ? -1 : 1) sig 2^(exp - 63), |z| < 2^-18, z != 0.
mp::Interval log1p_small_interval(bool neg, uint64_t sig, int32_t exp, Base b, unsigned n);
// log 2 and log 10.
mp::Interval ln2_interval(unsigned n);

// The value rounded to the 65-bit grid class, raising the precision until
// the enclosure decides it (it always does: log_b X is irrational for
// every X this is called with, so never a grid point, and the enclosures
// shrink to it). The result is an Approx with err 0 that lies strictly
// between the same two grid neighbours as the exact value (the midpoint of
// them), so that rounding it rounds the exact value in every precision and
// direction.
Approx log_accurate(const Arg &x, Base b);
Approx log1p_small_accurate(bool neg, uint64_t sig, int32_t exp, Base b);
// log1p(x) for x = sig 2^(exp - 63) >= 2^128, whose 1 the 128 bits of Arg
// cannot hold: log x + log1p(1/x), 1/x - 1/(2x^2) < log1p(1/x) < 1/x.
mp::Interval log1p_large_interval(uint64_t sig, int32_t exp, unsigned n);
Approx log1p_large_accurate(uint64_t sig, int32_t exp);

// Shared by the accurate paths: the Approx standing for a decided class.
Approx from_class(bool neg, w::U128 top, int64_t exp2, bool exact);

}  // namespace tenreal_cr::logk
