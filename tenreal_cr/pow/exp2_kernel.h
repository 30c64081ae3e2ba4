// SPDX-License-Identifier: MIT
// pow's fast 2^f kernel: 2^f for a 128-bit fraction f, in integer
// arithmetic, with a proven error bound.
#pragma once

#include <cstdint>

#include "../log/log_kernel.h"

namespace tenreal_cr::powk {

// 2^f for f = F / 2^128 in [0, 1): sig 2^-127 (sig normalised, 2^f in
// [1, 2)), within kExp2Err units of sig's last bit.
constexpr uint64_t kExp2Err = 60000;
w::U128 exp2_frac(w::U128 F);

}  // namespace tenreal_cr::powk
