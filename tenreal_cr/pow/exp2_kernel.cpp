// SPDX-License-Identifier: MIT
// pow's fast 2^f kernel (see exp2_kernel.h).
//
// Method: f = i/2^8 + j/2^16 + r, r = R / 2^128 < 2^-16 (i, j the top two
// bytes of F), 2^f = T1[i] T2[j] e^z with z = r log 2 < 2^-16.53, and
//   e^z = 1 + z + z^2/2 + z^3 (1/6 + z/24 + z^2/120 + z^3/720) + R7,
//   R7 <= z^7/5040 (1 + z) < 2^-128.
// Every product truncates; in units u = 2^-127 of e^z (P = e^z 2^127):
//   z: Z = floor((R 2^16) kLn2 / 2^128) = z 2^144 within 1.01 (kLn2 is
//      within 2^-129 of log 2), shifted down by 17: within 1.01u;
//   z^2/2: zh = floor(Z / 2^64) (z 2^80), zl = Z mod 2^64:
//      floor(zh^2 / 2^34) + floor(zh zl / 2^97): within 2.01u;
//   z^3 (...): q = floor(zh^2 / 2^64) (z^2 2^96), c3 = floor(q zh / 2^64)
//      (z^3 2^112) and c ~ (1/6 + z/24 + z^2/120 + z^3/720) 2^66, then
//      floor(c3 c / 2^51): zh's truncation (z - zh 2^-80 < 2^-80) costs
//      z^2/2 2^-80 < 2^-114.06 (7900u), q's (2^-96 of z^2) z 2^-96 / 6
//      (3700u), c3's (2^-112 of z^3) 2^-112 / 6 (5462u), c's (its four
//      truncations, below 3.67 units of 2^-66) 3.67 z^3 2^61 (9983u), the
//      final floor 1u: below 27046u;
//   R7: 1u.
// So P is within 27051u, below e^z. Then 2^f = T1 T2 P: the tables are
// within 0.5u (relative 2^-128 each), the two 128 x 128-bit products
// truncate (2u each after the doubling that keeps 2^f normalised): the
// result is within 27051 * 2.006 + 8 < 54275u < kExp2Err (relative
// 2^-111.1).

#include "exp2_kernel.h"

#include "exp2_tables.h"

namespace tenreal_cr::powk {

using w::U128;

namespace {
// floor(2^66 / k) for k = 6, 24, 120, 720
constexpr uint64_t kSixth = 0xAAAAAAAAAAAAAAAAu, kTwentyFourth = 0x2AAAAAAAAAAAAAAAu,
                   kHundredTwentieth = 0x0888888888888888u, kSevenHundredTwentieth = 0x016C16C16C16C16Cu;
}  // namespace

U128 exp2_frac(U128 F) {
    const unsigned i = static_cast<unsigned>(F.hi >> 56), j = static_cast<unsigned>(F.hi >> 48) & 0xFF;
    const U128 R{F.hi & 0x0000FFFFFFFFFFFFu, F.lo};
    const U128 Z = w::mulhi128(w::shl(R, 16), U128{kLn2.hi, kLn2.lo});  // z 2^144
    const uint64_t zh = Z.hi, zl = Z.lo;
    U128 P{uint64_t{1} << 63, 0};                                  // 1
    P = w::add(P, w::shr(Z, 17));                                  // z
    P = w::add(P, w::shr(w::mul64(zh, zh), 34));                   // z^2 / 2
    P = w::add64(P, w::mulhi(zh, zl) >> 33);
    const uint64_t q = w::mulhi(zh, zh);                           // z^2 2^96
    const uint64_t c3 = w::mulhi(q, zh);                           // z^3 2^112
    const uint64_t c = kSixth + (w::mulhi(zh, kTwentyFourth) >> 16) + (w::mulhi(q, kHundredTwentieth) >> 32) +
                       w::mulhi(c3 >> 48, kSevenHundredTwentieth);
    P = w::add(P, w::shr(w::mul64(c3, c), 51));                    // z^3 (1/6 + ...)
    const U128 t = w::shl(w::mulhi128(U128{kExp2Hi[i].hi, kExp2Hi[i].lo}, U128{kExp2Lo[j].hi, kExp2Lo[j].lo}), 1);
    return w::shl(w::mulhi128(t, P), 1);
}

}  // namespace tenreal_cr::powk
