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

}  // namespace tenreal_cr
