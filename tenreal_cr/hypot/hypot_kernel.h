// SPDX-License-Identifier: MIT
// The hypot kernel of tenreal_cr: sqrt(x^2 + y^2) to 66 bits and a sticky
// bit, decided exactly (integer arithmetic, no floating point).
#pragma once

#include <cstdint>

#include "../log/log_kernel.h"

namespace tenreal_cr::hypotk {

// sqrt(X^2 + Y^2) for X = mx 2^(ex - 63) >= Y = my 2^(ey - 63) > 0 (both
// significands normalised), as an Approx with err 0 lying in the same open
// interval between 65-bit grid neighbours as the exact value, or equal to
// it when that is on the grid.
logk::Approx hypot_class(uint64_t mx, int32_t ex, uint64_t my, int32_t ey);

}  // namespace tenreal_cr::hypotk
