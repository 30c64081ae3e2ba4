// SPDX-License-Identifier: MIT
// pow's accurate path: |x|^y in the core's multi-word fixed point
// (core/mp.h), for the arguments whose rounding the fast path leaves open.
#pragma once

#include <cstdint>

#include "tenreal.h"

namespace tenreal_cr::powk {

// Delivers (-1)^neg |x|^y for |x| = mx 2^(ex - 63) != 1, |y| = my 2^(ey -
// 63) (both normalised, y's sign y_neg) with 2^-72 < |y log2 |x|| < 2^15.01
// and |x|^y off the 65-bit grid (pow_exact.cpp delivers the points), in 5,
// 9, 17 and 37 words until the bound decides the value's class; at 37 words
// (2304 bits) the class of the last value whatever its bound.
void pow_decide(uint64_t mx, int32_t ex, bool y_neg, uint64_t my, int32_t ey, bool neg, Ext80 *dst);

}  // namespace tenreal_cr::powk
