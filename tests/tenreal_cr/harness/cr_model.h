// SPDX-License-Identifier: MIT
// The tests' model of the unit: what one x87 arithmetic instruction
// delivers for an exact value z under a control word (result bits, flags,
// trap), derived with MPFR independently of the library.  reference_model_test
// holds the model to the unit's own FADD, FMUL and FDIV on exact operands
// under all 12 precision and rounding pairs, masked and unmasked.
//
// The rules (measured; the model test keeps them honest):
//  - r = z rounded to p bits (24, 53, 64) with an unbounded exponent, in the
//    direction of the rounding control.
//  - |r| >= 2^16384: overflow.  Masked: the infinity (to nearest, or away
//    from zero by a directed rounding) or the largest finite p-bit value,
//    flags OE and PE.  Unmasked: the trap, with OE and PE when r != z.
//  - |r| < 2^-16382: tiny (tininess after rounding).  Masked: z rounded to a
//    multiple of 2^(-16382 - (p - 1)) (which may be 2^-16382 itself), UE and
//    PE when that is inexact, nothing when exact.  Unmasked: the trap, even
//    for an exact z, with UE and PE when r != z.
//  - otherwise r, with PE when r != z; a trap when PE is unmasked.
//  - with some exceptions masked and others not, the masked ones' responses
//    and flags come first, and the trap carries every flag raised.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <string>

#include "fpu_test.h"

namespace crt {

// One of the 12 (precision, rounding) pairs of the control word.
struct Pair {
    unsigned bits;   // 24, 53 or 64
    uint16_t field;  // TENREAL_CW_PC_* | TENREAL_CW_RC_*
    const char *name;
};
extern const Pair kPairs[12];

// Exception masks a driver runs each case under.
constexpr uint16_t kAllMasked = 0x3F;
constexpr uint16_t kNoneMasked = 0x00;
constexpr uint16_t kOnlyPrecisionMasked = 0x20;  // the usual "traps on" setting
extern const uint16_t kMaskModes[3];

inline uint16_t control_word(const Pair &p, uint16_t masks) { return uint16_t(0x0040 | p.field | masks); }

// What a call should do under one control word.
struct Expect {
    Ext80 value;        // the result stored, when there is no trap
    uint16_t flags;     // the flags raised (status & 0x3F), with or without a trap
    bool trap;          // an unmasked exception traps
};

// The outcome of one instruction rounding the exact, finite, non-zero value
// z (any exponent) under pair p and masks.
Expect expect_rounded(mpfr_srcptr z, const Pair &p, uint16_t masks);

// The outcome of an instruction whose result is fixed (a NaN, an infinity,
// an exact zero) with the given flags (IE, ZE or none).
Expect expect_special(const Ext80 &value, uint16_t flags, uint16_t masks);

// The outcome when a denormal operand is seen first (DE, a pre-computation
// exception: with DE unmasked the trap comes alone).
Expect with_denormal_operand(const Expect &e, uint16_t masks);

// z exactly: y is f rounded toward zero to y's precision (at least 66 bits)
// with MPFR's ternary value t; when t != 0 the exact value lies strictly
// between y and the next value away from zero, and every value there rounds
// alike under every control word (all rounding boundaries are on the 65-bit
// grid), so the point halfway (one more bit) stands for it.
void exact_from_toward_zero(mpfr_ptr z, mpfr_srcptr y, int ternary);

// |x| < 2^e, for a finite non-zero x.
inline bool below_2exp(mpfr_srcptr x, long e) { return mpfr_get_exp(x) <= e; }

// The Ext80 of x (any encoding of a finite value) as an MPFR value, exact.
void mpfr_of(mpfr_ptr out, const Ext80 &x);

std::string describe(const Expect &e);

}  // namespace crt
