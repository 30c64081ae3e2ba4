// SPDX-License-Identifier: MIT
// Sine and cosine of pi/2 y for a reduced |y| <= 1/2: the fast 128-bit
// kernel and the accurate multiword one.  Used by sin, cos, tan, sincos,
// sinpi, cospi, tanpi (trig/) and by their tests.
#pragma once

#include <cstdint>

#include "../reduce/mpfix.h"
#include "../reduce/reduce.h"
#include "approx.h"

namespace tenreal_cr {

// sin(pi/2 |y|) and cos(pi/2 |y|) for |y| = r.y 2^-(128 + r.k) (the error of
// the reduction, below 1.01 of those units, included), each as a Wide with
// an error bound in units of its last bit.  Either output may be null.
void sincos_fast(const Reduced &r, Wide *s, uint64_t *s_err, Wide *c, uint64_t *c_err);

// The same with multiword arithmetic: y 2^-scale is the reduced argument
// (any sign, |y| 2^-scale <= 1/2 + 2^-60, |y| <= 1/2 + 2^-60, y's error below
// y_err units); the results, of y's width, are 2^scale sin(pi/2 |y| 2^-scale)
// and cos(pi/2 |y| 2^-scale) with their bounds in units.  (A scale lets a
// tiny argument keep its relative precision.)
void sincos_accurate(const Fx &y, uint64_t y_err, int scale, Fx *s, uint64_t *s_err, Fx *c,
                     uint64_t *c_err);

}  // namespace tenreal_cr
