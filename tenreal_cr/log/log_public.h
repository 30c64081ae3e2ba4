// SPDX-License-Identifier: MIT
// Internal entry points of the logarithm family, for the other families of
// tenreal_cr (the inverse hyperbolic functions and pow use them): each
// takes an exact argument and stores the correctly rounded result with the
// flags of one instruction, through the core's finish().
#pragma once

#include "log_kernel.h"
#include "tenreal.h"

namespace tcr {
struct Operand;
}

namespace tenreal_cr::logk {

// Stores a's value, rounded (a.err must decide it: an exact or decided
// Approx has err 0), or tries to: try_deliver returns false, storing
// nothing, when a.err leaves the rounding open.
Ext80 *deliver(const Approx &a, Ext80 *dst);
bool try_deliver(const Approx &a, Ext80 *dst);

// log_b(X), correctly rounded, for an exact X != 1 (log_kernel.h's Arg).
Ext80 *log_of_positive(const Arg &x, Base b, Ext80 *dst);

// log1p(x), correctly rounded, for a finite non-zero x > -1 (decoded).
Ext80 *log1p_of(const tcr::Operand &x, Ext80 *dst);

}  // namespace tenreal_cr::logk
