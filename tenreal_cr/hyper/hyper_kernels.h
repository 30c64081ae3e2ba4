// SPDX-License-Identifier: MIT
// Fast (128-bit) kernels of the hyperbolic functions and their inverses,
// with their bounds: the small-argument series of sinh, cosh and tanh, and
// log w and log1p w on the tier's logarithm kernel.  Used by
// hyper/hyperbolic.cpp and its tests.
#pragma once

#include <cstdint>

#include "../trig/approx.h"

namespace tenreal_cr {

// For |x| < 2^-4 (x = m 2^(ex - 63), exact): sinh x, cosh x and tanh x of
// |x| by their Taylor series, as Wides with bounds.
Wide sinh_small(uint64_t m, int ex, uint64_t &err);
Wide cosh_small(uint64_t m, int ex, uint64_t &err);
Wide tanh_small(uint64_t m, int ex, uint64_t &err);

// log w for a Wide w at least 1 + 2^-9 (bound ew, w's relative error
// below ew 2^-127), as a Wide with its bound.
Wide log_of(const Wide &w, uint64_t ew, uint64_t &err);

// log(1 + w) for a Wide w > 0 (bound ew): relatively for small w.
Wide log1p_wide(const Wide &w, uint64_t ew, uint64_t &err);

}  // namespace tenreal_cr
