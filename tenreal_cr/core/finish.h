// SPDX-License-Identifier: MIT
// The finishing step of every correctly rounded function, and the delivery
// helpers for special results (shared; stable interface: extend, do not
// rename).
//
// A function computes its result in integer arithmetic (wide.h), as a Wide
// value v with a bound err on its error, and hands both to finish().  When
// the bound decides the rounding, finish() stores the correctly rounded
// result under the caller's control word with exactly the flags, and the
// trap, of one x87 arithmetic instruction delivering it; else it stores and
// raises nothing and returns false, and the caller computes again, more
// accurately (Ziv's strategy).  Until finish() or a helper below runs,
// nothing may touch the x87 unit or MXCSR: the final instruction is the only
// one that raises anything, so a call that raises nothing runs with every
// exception unmasked, and the caller's flags, control word, register stack
// and MXCSR stay as they were.
//
// Why one instruction can round for every control word.  The caller's
// precision (24, 53 or 64 bits) and rounding direction are unknown here, and
// need not be known: every boundary at which some control word's rounding,
// tininess or exactness changes lies on the 65-bit grid of the exact
// value's binade (the 64-bit numbers and the midpoints between them; the
// 24- and 53-bit numbers and midpoints are among them, and so are the
// denormal results and their midpoints, which are multiples of
// 2^(-16382 - (p - 1)) and of half that under precision p).  The exact value
// z is thus either on that grid (a "point") or inside one open cell between
// two neighbours (a "cell"), and every z' of the same class rounds to the
// same result with the same flags, for every control word, masked or not
// (the unit's unmasked underflow and overflow responses depend on whether
// the p-bit rounding is exact, which is again decided on the grid).
// finish() picks such a z' (z itself for a point) and has the unit compute
// it exactly and round it once:
//   - 2^-16317 <= |z| < 2^16384: FADD of hi and lo, hi the 64-bit number
//     below z' and lo = k 2^(e-65), k in {0, 1, 2, 3}: both normal, the sum
//     z' exact before the unit rounds it;
//   - 2^-16382 <= |z| < 2^-16317 (lo would be denormal): the same FADD on
//     operands scaled by 2^8192, which cannot underflow there, then an FMUL
//     by 2^-8192, which is exact (the product is a p-bit normal number);
//   - 2^-32763 <= |z| < 2^-16382 and 2^16384 <= |z| < 2^32765: one FMUL or
//     FDIV of two normal operands whose exact product or quotient is in z's
//     class: a cell (N, N + 1) of the 65-bit grid, N even, holds
//     (N/2 + 1) 2^(e-63) (1 - 2^-64); N odd, (N - 1)/2 2^(e-63) / (1 - 2^-64);
//     the two top cells of a binade and its top point (2^65 - 1) 2^(e-64)
//     hold fixed products (see finish.cpp); a point on the 64-bit grid is a
//     64-bit number times a power of two.  A point between two 64-bit
//     numbers (a 65-bit midpoint) is a boundary of nothing in these ranges
//     except of tininess under rounding to nearest just below 2^-16382, where
//     it is delivered exactly; elsewhere it goes as the cell above it (the
//     same result and flags; only the unit's condition bit C1, and the
//     scaled value an unmasked trap leaves in the register, may differ);
//   - beyond (|z| < 2^-32763 or |z| >= 2^32765, out of reach of one
//     instruction on finite operands): the product of fixed operands that
//     overflows (resp. underflows) to nothing representable and is inexact
//     at every precision, as deliver_overflow and deliver_underflow below.
// The operands never are denormal (no DE), the operation is never invalid,
// and the result is stored by a 10-byte store, which delivers an unmasked
// exception before it writes: dst keeps its old contents when it traps.
//
// Calling convention for all of these: call with the x87 register stack
// empty (up to 2 registers are used); dst may alias an operand (operands
// are read first).
#pragma once

#include <cstdint>

#include "tenreal.h"
#include "wide.h"
#include "x87.h"

namespace tcr {

// A positive value with a 128-bit significand: m * 2^(exp - 127), where
// m.hi has its top bit set, so that 2^exp <= value < 2^(exp + 1).  exp is
// any int32_t; finish() copes with results far outside the format's range.
struct Wide {
    U128 m;
    int32_t exp;
};

// Stores the correctly rounded (-1)^negative * z into dst and returns true,
// when |z - v| <= err units of v's last bit (2^(v.exp - 127)) decides the
// rounding for every control word: err == 0 (v is z itself, any 128-bit
// value), or no 65-bit grid point within err of v (err < 2^62).  Returns
// false and does nothing else when it does not: the caller must then bound z
// more tightly.  Exact results (err == 0) need no other treatment: an exact
// 64-bit value is stored as the unit rounds it under the caller's precision
// (PE if it does not fit), an exact denormal raises UE only if UE is unmasked,
// and so on, as one instruction producing z would.
inline bool finish(bool negative, const Wide &v, uint64_t err, Ext80 *dst);

// The cell variant, for callers that decided the class themselves (a
// multi-word evaluation, for instance): delivers the class of the 65-bit
// grid index n = 2 n_hi + n_bit0 (n_hi with its top bit set) of binade exp,
// the point n * 2^(exp - 64) when point is true, else the open cell
// (n, n + 1) * 2^(exp - 64).  finish() is classify-then-deliver_class.
void deliver_class(bool negative, int32_t exp, uint64_t n_hi, bool n_bit0, bool point, Ext80 *dst);

// ---- special results: each one x87 operation, so that flags and traps
// are the unit's own ----

// Stores the 10 bytes (sign/exponent word se, significand sig) with integer
// stores only: no flag, no trap.  Only for results that are exact at every
// precision and not denormal: zeros, infinities, small integers such as 1.
Ext80 *deliver_bits(Ext80 *dst, uint16_t se, uint64_t sig);

// (-1)^negative * infinity with the zero-divide flag: the division of +-1 by
// +0 (ZE; the trap when ZE is unmasked).
Ext80 *deliver_zero_divide(bool negative, Ext80 *dst);

// The x87 indefinite (negative quiet NaN 0xC000000000000000) with the
// invalid flag: the division 0 / 0 (IE; the trap when IE is unmasked).
Ext80 *deliver_invalid(Ext80 *dst);

// The NaN result of a unary function whose operand x is a NaN or an
// unsupported encoding: the FADD of x and +0, so a quiet NaN comes back
// unchanged with no flag, a signalling NaN quieted with IE, an unsupported
// encoding as the indefinite with IE.
Ext80 *deliver_nan(const Ext80 *x, Ext80 *dst);

// The NaN result of a binary function of which at least one operand is a
// NaN or an unsupported encoding: the FADD x + y, so that the unit picks
// (of two NaNs the larger significand, quieted; IE for a signalling or
// unsupported operand).  With one NaN and one ordinary operand, that NaN.
Ext80 *deliver_nan2(const Ext80 *x, const Ext80 *y, Ext80 *dst);

// Raises the denormal-operand flag for a denormal (or pseudo-denormal) x as
// an arithmetic instruction on x would, by an FTST of x: DE while masked;
// while unmasked the trap, before anything is stored.  Call it first, then
// deliver the result: the flags of the two accumulate as one instruction's
// would (DE is a pre-computation exception on the unit, so an unmasked DE
// traps before the result exists).
void raise_denormal(const Ext80 *x);

// A result too large for any control word (|z| >= 2^16385, inexact):
// overflow as the unit delivers it (OE and PE, the infinity or the largest
// finite value of the precision, by the rounding direction), by the product
// of two largest finite values.
Ext80 *deliver_overflow(bool negative, Ext80 *dst);

// A result too small for any control word (0 < |z| < 2^-16447, inexact at
// every precision): underflow as the unit delivers it (UE and PE, zero or
// the smallest denormal, by the rounding direction), by a product of two
// small normal values.
Ext80 *deliver_underflow(bool negative, Ext80 *dst);

// ---- finish(), inline: the common range here, the rest in finish.cpp ----

inline bool finish(bool negative, const Wide &v, uint64_t err, Ext80 *dst) {
    // v.m = n 2^63 + f: n the 65-bit grid index, f the position in its cell;
    // [v - err, v + err] must lie strictly inside the cell
    const uint64_t f = v.m.lo & 0x7FFFFFFFFFFFFFFFull;
    bool point = false;
    if (err == 0)
        point = f == 0;
    else if (err >= (1ull << 62) || f <= err || f + err >= (1ull << 63))
        return false;
    const int32_t e = v.exp;
    const bool n_bit0 = (v.m.lo >> 63) != 0;
    if (e >= -16317 && e <= 16383) {
        // FADD of hi = n_hi 2^(e-63) and lo = k 2^(e-65), k = 2 n_bit0 + (cell)
        const unsigned k = 2u * unsigned(n_bit0) + (point ? 0u : 1u);
        const uint16_t sign = negative ? 0x8000 : 0;
        const Ext80 hi = ext_bits(uint16_t(sign | uint32_t(e + 16383)), v.m.hi);
        const Ext80 lo = k == 0 ? ext_bits(sign, 0)
                                : ext_bits(uint16_t(sign | uint32_t(e - 65 + 16383 + (k >= 2 ? 1 : 0))),
                                           k == 3 ? 0xC000000000000000ull : 0x8000000000000000ull);
        x87_add(&hi, &lo, dst);
        return true;
    }
    deliver_class(negative, e, v.m.hi, n_bit0, point, dst);
    return true;
}

}  // namespace tcr
