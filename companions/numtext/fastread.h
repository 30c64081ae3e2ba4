// SPDX-License-Identifier: MIT
// The decimal reader's fast path, and the reader with or without it.
#pragma once

#include <cstdint>

namespace numtext {

constexpr int kExpLimit = 100000000;  // decimal exponents saturate here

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

// 10^q as P x 2^b with P in [2^127, 2^128) and 10^q - 3 x 2^b < P x 2^b <=
// 10^q, for kPow10First <= q <= kPow10First + 27 kPow10Count - 1 (about
// 10^-4970 .. 10^4938): a table entry times an exact power of five.
U128 pow10_128(int q, int *b);

// Reads the unsigned decimal number at p (digits with at most one point, an
// optional exponent) when that can be done quickly: at most 38 significant
// digits, a value that is zero or a normal number (or overflows), and a
// product not too close to a rounding boundary.  Then it stores the value
// (negated when neg), sets *rc and returns the end of the number, with the
// same bits, result and end as the exact reader.  Otherwise it returns null
// and touches nothing, and the exact reader takes over.
const char *fast_decimal(const char *p, bool neg, void *dst, int32_t *rc);

// The whole reader of ___numtext_strtold, with its fast path (fast = true,
// what the library exports) or exact arithmetic alone.
int32_t read_number(const char *text, char **end, void *dst, bool fast);

}  // namespace numtext
