// SPDX-License-Identifier: MIT
// The exponential kernels of tenreal_cr: e^x, 2^x, 10^x and e^x - 1 of an
// operand, fast (128-bit integer arithmetic, a proven error bound) and
// accurate (multi-word, precision growing until the rounding is decided).
// The exponential functions are built on them, and so may other functions
// be (pow on exp2_fixed, the hyperbolic functions on exp_fast and
// expm1_fast): this interface is kept stable (extend, do not rename).
//
// An Approx is a Wide value v with a bound err on |exact - v| in units of
// v's last bit, ready for finish() (core/finish.h); each function below
// returns false where its argument is outside the range it states.
#pragma once

#include <cstdint>

#include "core/finish.h"
#include "core/mp.h"
#include "core/operand.h"
#include "core/wide.h"

namespace tcr {

struct Approx {
    Wide v;
    uint64_t err;
};

// The bases of exp_fast and exp_accurate.
enum class Base : uint8_t { e, two, ten };

// The core: 2^(k + j/4096) e^r for r = r128 2^-128 in [0, ln(2)/4096) known
// within r_err units of 2^-128 (r_err < 2^40).  precise selects the
// polynomial of smaller absolute error (2^-98.7 against 2^-85.5 for e^r - 1),
// which e^x - 1 needs near 0.  The bound: see exp_kernel.cpp.
Approx exp_core(int32_t k, unsigned j, U128 r128, uint64_t r_err, bool precise);

// b^x for a normal or denormal x (kind normal or denormal) whose result is
// neither trivially 1 nor out of every range: |x| < 2^14 (e), 2^14 + 2^7
// (two: also the tiny results down to 2^-16447), 2^13 (ten), and
// |x| >= 2^-66 (e), 2^-67 (two, ten).  Relative error below 2^-84.4.
bool exp_fast(const Operand &x, Base b, Approx *out);

// 2^t for t = ti + tf 2^-128 (ti an integer with |ti| < 2^20, tf a 128-bit
// fraction, both exact): the kernel pow and others call with a t they have
// bounded; their own error on t adds (relative) t_err ln 2 to the result's.
Approx exp2_fixed(int32_t ti, U128 tf);

// e^x - 1 for x normal with 2^-64 <= |x| < 2^14 and x > -46 (below, e^x - 1
// is -1 plus less than 2^-66.3), as a magnitude with its sign in *negative:
// relative error below 2^-83.3.
bool expm1_fast(const Operand &x, Approx *out, bool *negative);

// The accurate paths: b^x (or b^x - 1 when minus_one, for b = e only)
// computed in multi-word fixed point with words limbs (5 to kMpMaxWords),
// its class on the 65-bit grid decided when the error bound allows: then
// the class is delivered into dst and true returned.  exp_decide loops over
// growing precisions until one decides (every exponential of a binary80
// operand that reaches it is irrational, so some precision does; the loop
// ends at kMpMaxWords words, 2304 bits, where the last value's class is
// delivered).  Same ranges as the fast paths.
bool exp_accurate(const Operand &x, Base b, bool minus_one, int words, Ext80 *dst);
void exp_decide(const Operand &x, Base b, bool minus_one, Ext80 *dst);

// The accurate paths' core, for other functions' accurate paths (pow): e^r
// for r in [0, ln 2 + small) in r's words (r.n), within *err units, r
// itself within dr units of the exact value (dr < 2^62).  The bound: see
// exp_mp.cpp.
void exp_reduced(Mp &e, const Mp &r, uint64_t dr, uint64_t *err);

}  // namespace tcr
