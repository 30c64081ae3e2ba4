// SPDX-License-Identifier: MIT
// Fast (128-bit) exponential and logarithm kernels of the hyperbolic
// functions and their inverses, with their bounds: e^x and e^-x together,
// the small-argument series of sinh, cosh and tanh, log v for v >= 1 and
// log1p w for w > 0.  Used by hyper/hyperbolic.cpp and its tests.
#pragma once

#include <cstdint>

#include "../trig/approx.h"

namespace tenreal_cr {

// e^x and e^-x for x = m 2^(ex - 63) exact, 2^-5 <= x < 11400: Wides with
// bounds in units of their last bits.
void exp_pair(uint64_t m, int ex, Wide &ep, uint64_t &eep, Wide &em, uint64_t &eem);

// For |x| < 2^-4 (x = m 2^(ex - 63), exact): sinh x, cosh x and tanh x of
// |x| by their Taylor series, as Wides with bounds.
Wide sinh_small(uint64_t m, int ex, uint64_t &err);
Wide cosh_small(uint64_t m, int ex, uint64_t &err);
Wide tanh_small(uint64_t m, int ex, uint64_t &err);

// log v for a Wide v >= 1 (bound ev, v's relative error below ev 2^-127;
// v > 1 + 2^-10 unless v is exact), as a Wide with its bound.
Wide log_wide(const Wide &v, uint64_t ev, uint64_t &err);

// log(1 + w) for a Wide w > 0 (bound ew): relatively for small w.
Wide log1p_wide(const Wide &w, uint64_t ew, uint64_t &err);

}  // namespace tenreal_cr
