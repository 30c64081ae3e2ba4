// SPDX-License-Identifier: MIT
// Multiword exponential and logarithm of the hyperbolic functions'
// accurate paths, with their bounds.  Used by hyper/hyperbolic.cpp and its
// tests.
#pragma once

#include <cstdint>

#include "../trig/mw.h"

namespace tenreal_cr {

// e^x for an n-word fixed-point x, |x| < 11400, within x_err units.
Mw mw_exp(const Fx &x, uint64_t x_err);

// log v for v >= 1 as an n-word fixed-point value, with its bound in units.
Fx mw_log(const Mw &v, uint64_t &err);

// 2^scale log(1 + w) for w > 0, the scale making a small w's value keep its
// relative precision (scale = 0 unless w < 2^-9).
Fx mw_log1p(const Mw &w, int &scale, uint64_t &err);

}  // namespace tenreal_cr
