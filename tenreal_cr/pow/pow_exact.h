// SPDX-License-Identifier: MIT
// pow's exact cases: the arguments for which |x|^y lies on the 65-bit grid
// (the 64-bit numbers and their midpoints), which Ziv's strategy alone could
// never round. Integer arithmetic only.
#pragma once

#include <cstdint>

#include "../log/u128.h"

namespace tenreal_cr::powk {

// |x| = mx 2^(ex - 63), |y| = my 2^(ey - 63), both normalised and non-zero,
// y's sign y_neg. When |x|^y is a power of two or an odd integer of at most
// 65 bits times one, returns true with |x|^y = odd 2^e2 (odd < 2^65; e2 may
// lie far outside the format's range, in which case *huge is set and e2 is
// only its sign's witness). Returns false when |x|^y is off the grid
// (irrational, or a dyadic rational with a longer odd part, or not dyadic).
struct Exact {
    w::U128 odd;
    int64_t e2;
    bool huge;
};
bool pow_exact(uint64_t mx, int32_t ex, uint64_t my, int32_t ey, bool y_neg, Exact *out);

}  // namespace tenreal_cr::powk
