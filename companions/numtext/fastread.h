// SPDX-License-Identifier: MIT
// The decimal reader's fast path, and the reader with or without it.
#pragma once

#include <cstdint>

#include "wide.h"

namespace numtext {

// The digits of an exponent, at least one at p: read exactly below 10^17
// and saturated from there (p moves past all of them).  No text in memory
// has enough digits to move the point by 10^16 places, so every exponent
// from 10^17 on gives the same result as the exact one would: an overflow
// or an underflow (or zero, for a zero mantissa).
constexpr int64_t kExponentSaturation = 100000000000000000;  // 10^17
inline int64_t exponent_digits(const char *&p) {
    int64_t x = 0;
    for (unsigned v; (v = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') <= 9; ++p)
        if (x < kExponentSaturation) x = x * 10 + v;
    return x;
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
