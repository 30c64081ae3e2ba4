// SPDX-License-Identifier: MIT
// The cube root kernel of tenreal_cr: the 66 leading bits of cbrt(x) and
// whether any bit beyond them is set, decided exactly (integer arithmetic,
// no floating point).
#pragma once

#include <cstdint>

#include "../log/log_kernel.h"

namespace tenreal_cr::cbrtk {

// cbrt(sig 2^(exp - 63)) for sig normalised, as an Approx (err 0) that
// lies in the same open interval between 65-bit grid neighbours as the
// exact root, or is the exact root when that is on the grid.
logk::Approx cbrt_class(uint64_t sig, int32_t exp);

}  // namespace tenreal_cr::cbrtk
