// SPDX-License-Identifier: MIT
// Inverse tangent kernels for z in (0, 1]: fast (128-bit) and accurate
// (multiword).  Used by atan, asin, acos, atan2 (trig/inverse.cpp) and the
// tests.
#pragma once

#include <cstdint>

#include "../reduce/mpfix.h"
#include "approx.h"

namespace tenreal_cr {

// atan z for a Wide z in (0, 1] (bound ez units, z's relative error below
// ez 2^-127; z may exceed 1 by its error), as a 128-bit fraction A
// (atan z ~ A 2^-128) within err units of 2^-128.
U128 atan_fixed(const Wide &z, uint64_t ez, uint64_t &err);

// atan(y/x) for Wide y <= x (up to their bounds ey, ex), as atan_fixed
// gives it, with one division instead of two when y/x >= 2^-9.
U128 atan_ratio_fixed(const Wide &y, uint64_t ey, const Wide &x, uint64_t ex, uint64_t &err);

// The same as a Wide with a bound in its own units (relative all the way
// for small z).
Wide atan_wide(const Wide &z, uint64_t ez, uint64_t &err);

// Accurate: z = zf 2^-scale with zf an n-word fixed-point value in (0, 1]
// (within ez units, 0 < zf; scale >= 0, and zf <= 1/2 when scale > 0);
// returns 2^scale atan z within err units.
Fx atan_accurate(const Fx &zf, uint64_t ez, int scale, uint64_t &err);

// 1/sqrt(f) for an n-word f in [1/4, 1): within 8 units.
Fx fx_rsqrt(const Fx &f);

}  // namespace tenreal_cr
