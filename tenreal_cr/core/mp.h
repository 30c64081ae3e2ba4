// SPDX-License-Identifier: MIT
// Multi-word unsigned fixed-point arithmetic for the accurate paths of the
// correctly rounded functions (shared; stable interface: extend, do not
// rename).  Integer arithmetic only, portable to i686, no allocation.
//
// An Mp of n words (2 <= n <= kMpMaxWords) holds W 2^(-64 (n - 1)), W the
// integer of the words w[0..n-1], least significant first: the top word is
// the integer part, the other n - 1 words the fraction.  A "unit" is the
// value of the last bit, 2^(-64 (n - 1)).  Operands and result of one
// operation have the same n; the result may alias an operand.  Every
// operation is exact or truncates (rounds toward zero) as its comment says,
// so an error analysis counts at most one unit per truncating operation;
// overflow of the integer part is the caller's to avoid (it wraps).
//
// mp_deliver() turns such a value with an error bound into the rounded
// result: it decides the value's class on the 65-bit grid (core/finish.h)
// and delivers it, or reports that the bound leaves the class open.
#pragma once

#include <cstdint>

#include "tenreal.h"
#include "wide.h"

namespace tcr {

constexpr int kMpMaxWords = 37;

struct Mp {
    int n;
    uint64_t w[kMpMaxWords];
};

// a = 0 with n words.
void mp_zero(Mp &a, int n);
// a = sig 2^e, truncated to the fixed point's last bit (exact when
// sig 2^e is a multiple of a unit); sig 2^e must be below 2^64.
void mp_set(Mp &a, int n, uint64_t sig, int32_t e);
// a = the constant whose count words (least significant first, the last the
// integer part) are given, truncated to n words: below the constant by less
// than one unit (one more if the constant is itself truncated).
void mp_set_words(Mp &a, int n, const uint64_t *words, int count);

// r = a + b, returning the carry out of the integer word; r = a - b,
// returning the borrow (1 when b > a, r then wrapped).  Exact.
unsigned mp_add(Mp &r, const Mp &a, const Mp &b);
unsigned mp_sub(Mp &r, const Mp &a, const Mp &b);
// r = a * b truncated: below the exact product by less than one unit.
void mp_mul(Mp &r, const Mp &a, const Mp &b);
// r = a * m, exact; r = a / d truncated (less than one unit below), d != 0.
void mp_mul_u64(Mp &r, const Mp &a, uint64_t m);
void mp_div_u64(Mp &r, const Mp &a, uint64_t d);
// r = a / 2^bits truncated; r = a 2^bits, exact (bits < 64 (n - 1)).
void mp_shr(Mp &r, const Mp &a, unsigned bits);
void mp_shl(Mp &r, const Mp &a, unsigned bits);
// -1, 0, 1 as a <, =, > b; true when a is 0; true when a < one unit * u.
int mp_cmp(const Mp &a, const Mp &b);
bool mp_is_zero(const Mp &a);
bool mp_below_units(const Mp &a, uint64_t u);

// Delivers (-1)^negative v 2^scale, given |exact - v 2^scale| <= err units
// of v times 2^scale (err < 2^62), v > 0: when no point of the 65-bit grid
// of the value's binade lies within the bound, the value's cell is delivered
// into dst (deliver_class) and true returned; else false, nothing done.
// With force, the cell (or point) that v itself lies in is delivered
// whatever the bound.
bool mp_deliver(bool negative, const Mp &v, int32_t scale, uint64_t err, bool force, Ext80 *dst);

}  // namespace tcr
