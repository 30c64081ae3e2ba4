// SPDX-License-Identifier: MIT
// Constants of the toolkit's series and recurrences, as 10-byte values.
//
// The Stirling coefficients B(2k) / (2k (2k - 1)) and ln(2 pi) are encoded
// as here on purpose: c2, c5 and ln(2 pi) lie one unit in the last place
// away from the nearest extended values (whose significands would end in
// ...B60B, ...1AB8 and ...A535), the others are the nearest values.  The
// start threshold of the Bessel recurrence is the double nearest to 1e-20,
// widened.  The results of the functions depend on these exact bits.
#pragma once

#include "toolkit/ops.h"

namespace tnr::toolkit {

inline constexpr Ext80 kStirling[8] = {
    ops::constant(0x3FFB, 0xAAAAAAAAAAAAAAABull),  //  1/12
    ops::constant(0xBFF6, 0xB60B60B60B60B60Cull),  // -1/360
    ops::constant(0x3FF4, 0xD00D00D00D00D00Dull),  //  1/1260
    ops::constant(0xBFF4, 0x9C09C09C09C09C0Aull),  // -1/1680
    ops::constant(0x3FF4, 0xDCA8F158C7F91AB9ull),  //  1/1188
    ops::constant(0xBFF5, 0xFB5586CCC9E3E410ull),  // -691/360360
    ops::constant(0x3FF7, 0xD20D20D20D20D20Dull),  //  1/156
    ops::constant(0xBFF9, 0xF21436587A9CBEE1ull),  // -3617/122400
};
inline constexpr Ext80 kLn2Pi = ops::constant(0x3FFF, 0xEB3F8E4325F5A534ull);
inline constexpr Ext80 kPi = ops::constant(0x4000, 0xC90FDAA22168C235ull);
inline constexpr Ext80 kSqrt2Pi = ops::constant(0x4000, 0xA06C98FFB1382CB3ull);
inline constexpr Ext80 kHalf = ops::constant(0x3FFE, 0x8000000000000000ull);
inline constexpr Ext80 kMinusHalf = ops::constant(0xBFFE, 0x8000000000000000ull);
inline constexpr Ext80 kTwo = ops::constant(0x4000, 0x8000000000000000ull);
inline constexpr Ext80 kFour = ops::constant(0x4001, 0x8000000000000000ull);
inline constexpr Ext80 kSixteen = ops::constant(0x4003, 0x8000000000000000ull);

inline constexpr Ext80 kBesselStart = ops::constant(0x3FBC, 0xBCE5086492111800ull);  // 1e-20
inline constexpr Ext80 kTwoOverPi = ops::constant(0x3FFE, 0xA2F9836E4E44152Aull);
inline constexpr Ext80 kEuler = ops::constant(0x3FFE, 0x93C467E37DB0C7A5ull);
inline constexpr Ext80 kEulerMinusOne = ops::constant(0xBFFD, 0xD8773039049E70B6ull);
inline constexpr Ext80 kIndefinite = ops::constant(0xFFFF, 0xC000000000000000ull);

}  // namespace tnr::toolkit
