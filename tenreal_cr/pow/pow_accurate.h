// SPDX-License-Identifier: MIT
// pow's accurate path: an enclosure of |x|^y at any precision (interval
// arithmetic of log/mp.h), for the arguments whose rounding the fast path
// leaves open.
#pragma once

#include <cstdint>

#include "../log/log_kernel.h"
#include "../log/mp.h"

namespace tenreal_cr::powk {

// [lo, hi] of exp(t) for t = (neg ? -1 : 1) [tlo, thi], 0 <= tlo <= thi <
// 2^16, with n >= 3 limbs.
mp::Interval exp_interval(bool neg, const mp::Num &tlo, const mp::Num &thi, unsigned n);

// |x|^y for |x| = mx 2^(ex - 63) != 1, |y| = my 2^(ey - 63), |y log2 |x||
// < 2^15, as an Approx with err 0 in the same 65-bit grid class as the
// exact value (never on the grid: the exact cases are caught first), the
// precision doubling until the enclosure decides.
logk::Approx pow_accurate(uint64_t mx, int32_t ex, bool y_neg, uint64_t my, int32_t ey);

}  // namespace tenreal_cr::powk
