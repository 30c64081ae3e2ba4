// SPDX-License-Identifier: MIT
// The first approximation of the root kernels (cbrt_kernel.h for the cube
// root, hypot_kernel.h for the square root): w0 = u^(-1/n) at u = M 2^(r-63)
// from the line of a start table (cbrt_tables.h, rsqrt_tables.h; made by
// tools/gen_root_tables.py, which bounds the line's error over every bin).
// The table's line for r and the Bits bits after M's leading 1 gives the
// bin centre mc and w0 there (units of 2^-63) and the slope's magnitude k
// (units of 2^-64, the line falling as M grows):
//   w0(M) = w0 - (M - mc) k   (the product's high word, in units of 2^-63).
#pragma once

#include <cstddef>
#include <cstdint>

#include "../log/u128.h"

namespace tenreal_cr::roots {

template <int Bits, class Line, std::size_t N>
inline uint64_t line_start(const Line (&table)[N], uint64_t M, unsigned r) {
    const Line &st = table[(r << Bits) | ((M >> (63 - Bits)) & ((1u << Bits) - 1))];
    const uint64_t dm = M >= st.mc ? M - st.mc : st.mc - M;
    const uint64_t slope = w::mulhi(dm, st.k);
    return M >= st.mc ? st.w0 - slope : st.w0 + slope;
}

}  // namespace tenreal_cr::roots
