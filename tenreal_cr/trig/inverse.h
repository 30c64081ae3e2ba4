// SPDX-License-Identifier: MIT
// The rounding classes of atan, asin, acos and atan2 for finite nonzero
// arguments (atan2: both finite and nonzero; its zeros and infinities are
// the public function's).  Used by trig/ and its tests.
#pragma once

#include "circular.h"

namespace tenreal_cr {

Result atan_class(const Arg &x, Path path = Path::kAuto);
Result asin_class(const Arg &x, Path path = Path::kAuto);
Result acos_class(const Arg &x, Path path = Path::kAuto);
Result atan2_class(const Arg &y, const Arg &x, Path path = Path::kAuto);

// The fast paths alone (as circular.h's): false for the arguments the class
// functions treat specially.
bool atan_fast(const Arg &x, Approx &a);
bool asin_fast(const Arg &x, Approx &a);
bool acos_fast(const Arg &x, Approx &a);
bool atan2_fast(const Arg &y, const Arg &x, Approx &a);

// The class of (-1)^neg k pi/4 for k = 1 .. 4 (the special values of atan,
// acos and atan2).
Result quarter_pi_class(int k, bool neg);

}  // namespace tenreal_cr
