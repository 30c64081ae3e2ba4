// SPDX-License-Identifier: MIT
// The rounding classes of sinh, cosh, tanh, asinh, acosh and atanh for
// finite nonzero arguments.  Used by hyper/ and its tests.
#pragma once

#include "../trig/circular.h"

namespace tenreal_cr {

Result sinh_class(const Arg &x, Path path = Path::kAuto);
Result cosh_class(const Arg &x, Path path = Path::kAuto);
Result tanh_class(const Arg &x, Path path = Path::kAuto);
Result asinh_class(const Arg &x, Path path = Path::kAuto);
Result acosh_class(const Arg &x, Path path = Path::kAuto);
Result atanh_class(const Arg &x, Path path = Path::kAuto);

// The fast paths alone, for the public functions' common case: false for
// an argument the class functions treat specially; else the approximation
// (its bound may still leave the class open: then the class function
// decides).
bool sinh_fast(const Arg &x, Approx &a);
bool cosh_fast(const Arg &x, Approx &a);
bool tanh_fast(const Arg &x, Approx &a);
bool asinh_fast(const Arg &x, Approx &a);
bool acosh_fast(const Arg &x, Approx &a);
bool atanh_fast(const Arg &x, Approx &a);

}  // namespace tenreal_cr
