// SPDX-License-Identifier: MIT
// The 128-bit division behind tenreal_ui128div.
#pragma once

#include <cstdint>

namespace tnr {

// Quotient and remainder of the 128-bit numbers n / d, each four 32-bit
// words, least significant first.  False, with q and r untouched, when d is
// zero.  The compiler's 128-bit division where it has one, long_divide
// elsewhere.
bool divide_words(const uint32_t n[4], const uint32_t d[4], uint32_t q[4], uint32_t r[4]);

// The same by long division in 32-bit digits, on every target.
bool long_divide(const uint32_t n[4], const uint32_t d[4], uint32_t q[4], uint32_t r[4]);

}  // namespace tnr
