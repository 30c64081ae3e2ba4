// SPDX-License-Identifier: MIT
// 64 x 64 -> 128-bit products, for the writer's and the reader's scaling.
#pragma once

#include <cstdint>

namespace numtext {

// Unsigned 128-bit integer as two halves, for the platforms without a
// 128-bit type (i686) as much as for the others.
struct U128 {
    uint64_t hi, lo;
};

// a x b, from four 32 x 32 -> 64-bit products.
inline U128 mul64_portable(uint64_t a, uint64_t b) {
    const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32;
    const uint64_t b0 = static_cast<uint32_t>(b), b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // middle column: at most 3 (2^32 - 1) < 2^34, no overflow
    const uint64_t mid = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | static_cast<uint32_t>(p00)};
}

inline U128 mul64(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
    return mul64_portable(a, b);
#endif
}

}  // namespace numtext
