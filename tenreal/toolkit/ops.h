// SPDX-License-Identifier: MIT
// Single x87 operations on values held in the register stack.
//
// The toolkit's routines are written as C control flow around these small
// asm blocks: each block is one instruction (or one fixed instruction
// sequence), so the order of operations, the rounding of every intermediate
// and the exceptions raised are exactly those of the instructions named here.
// Values pass between blocks as long double in st(0)/st(1); when the
// compiler spills one it uses the 80-bit store and load, which are exact and
// raise nothing.  Every block is volatile, so none is moved across another
// (in particular across a control-word change) or dropped.
//
// Operand convention: for the binary operations the first operand is in
// st(0) and the second in st(1), so the AT&T "fsubp" and "fdivp" compute
// first - second and first / second.
#pragma once

#include <cstdint>

#include "core/x87.h"

namespace tnr::ops {

using ld = long double;

// A constant from its sign-and-exponent word and its significand.
constexpr Ext80 constant(uint16_t se, uint64_t sig) {
    return Ext80{{uint8_t(sig), uint8_t(sig >> 8), uint8_t(sig >> 16), uint8_t(sig >> 24),
                  uint8_t(sig >> 32), uint8_t(sig >> 40), uint8_t(sig >> 48), uint8_t(sig >> 56),
                  uint8_t(se), uint8_t(se >> 8)}};
}

// ---- loads and stores ----

inline ld load(const Ext80 *x) {
    ld r;
    asm volatile("fldt %1" : "=t"(r) : "m"(*x));
    return r;
}

inline void store(Ext80 *dst, ld v) { asm volatile("fstpt %0" : "=m"(*dst) : "t"(v) : "st"); }

inline ld load_i32(int32_t i) {
    ld r;
    asm volatile("fildl %1" : "=t"(r) : "m"(i));
    return r;
}

inline ld load_i64(int64_t i) {
    ld r;
    asm volatile("fildll %1" : "=t"(r) : "m"(i));
    return r;
}

// Truncating-or-not conversion is the caller's business: FISTP under the
// control word in force.
inline int32_t store_i32(ld v) {
    int32_t i;
    asm volatile("fistpl %0" : "=m"(i) : "t"(v) : "st");
    return i;
}

inline ld zero() {
    ld r;
    asm volatile("fldz" : "=t"(r));
    return r;
}

inline ld one() {
    ld r;
    asm volatile("fld1" : "=t"(r));
    return r;
}

inline ld l2e() {
    ld r;
    asm volatile("fldl2e" : "=t"(r));
    return r;
}

inline ld ln2() {
    ld r;
    asm volatile("fldln2" : "=t"(r));
    return r;
}

inline ld pi() {
    ld r;
    asm volatile("fldpi" : "=t"(r));
    return r;
}

// ---- arithmetic ----

inline ld add(ld a, ld b) {
    ld r;
    asm volatile("faddp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
    return r;
}

inline ld sub(ld a, ld b) {
    ld r;
    asm volatile("fsubp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
    return r;
}

inline ld mul(ld a, ld b) {
    ld r;
    asm volatile("fmulp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
    return r;
}

inline ld div(ld a, ld b) {
    ld r;
    asm volatile("fdivp" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
    return r;
}

// a * a with a single rounding.
inline ld square(ld a) {
    ld r;
    asm volatile("fmul %%st(0), %%st" : "=t"(r) : "0"(a));
    return r;
}

inline ld abs(ld a) {
    ld r;
    asm volatile("fabs" : "=t"(r) : "0"(a));
    return r;
}

inline ld neg(ld a) {
    ld r;
    asm volatile("fchs" : "=t"(r) : "0"(a));
    return r;
}

inline ld sqrt(ld a) {
    ld r;
    asm volatile("fsqrt" : "=t"(r) : "0"(a));
    return r;
}

inline ld rndint(ld a) {
    ld r;
    asm volatile("frndint" : "=t"(r) : "0"(a));
    return r;
}

// FPATAN with y in st(1) and x in st(0): the angle of (x, y).
inline ld atan2(ld y, ld x) {
    ld r;
    asm volatile("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// FYL2X: m * log2(v), with v in st(0) and the multiplier m in st(1).
inline ld yl2x(ld v, ld m) {
    ld r;
    asm volatile("fyl2x" : "=t"(r) : "0"(v), "u"(m) : "st(1)");
    return r;
}

// FYL2XP1: m * log2(1 + v) for |v| < 1 - sqrt(2)/2.
inline ld yl2xp1(ld v, ld m) {
    ld r;
    asm volatile("fyl2xp1" : "=t"(r) : "0"(v), "u"(m) : "st(1)");
    return r;
}

// Natural logarithm as FYL2X with multiplier 1, divided by log2(e).
inline ld ln_by_l2e(ld v) { return div(yl2x(v, one()), l2e()); }

// One FPREM of a by b; returns the partial remainder and the status word
// read right after it (C2 set: not complete yet).
inline ld prem(ld a, ld b, uint16_t *sw) {
    ld r;
    asm volatile(
        "fprem\n\t"
        "fnstsw %1"
        : "=t"(r), "=a"(*sw)
        : "0"(a), "u"(b));
    return r;
}

// ---- comparisons ----

// x <= 0 for a value that is not a NaN (either zero, or the sign set),
// decided from the bits: unlike a comparison it raises nothing, not even
// denormal operand for a negative denormal.
inline bool not_positive_bits(const Ext80 *x) {
    return (sign_exponent(x) & kSignBit) || ((sign_exponent(x) & kExpMask) == 0 && significand(x) == 0);
}

//
// Ordered comparisons (FCOMI): invalid operation for any NaN; an unordered
// pair answers false.  Unordered equality (FUCOMI): invalid operation only
// for a signalling NaN.
//
// The flags go to the compiler as flag outputs, so that it branches on them
// directly; except for the carry flag alone (greater_equal), which GCC, when
// it chooses a value by an x87 conditional move on it, spells FCMOVC/FCMOVNC,
// mnemonics the assembler does not know (seen at -O1): that one is turned
// into a byte by SETAE inside the block.

inline bool greater(ld a, ld b) {
    bool r;
    asm volatile("fcomi %%st(1), %%st" : "=@cca"(r) : "t"(a), "u"(b) : "cc");
    return r;
}

inline bool greater_equal(ld a, ld b) {
    bool r;
    asm volatile("fcomi %%st(1), %%st\n\tsetae %0" : "=q"(r) : "t"(a), "u"(b) : "cc");
    return r;
}

inline bool less(ld a, ld b) { return greater(b, a); }

// a > b by FUCOMI: false for an unordered pair, invalid only for a
// signalling NaN.
inline bool greater_quiet(ld a, ld b) {
    bool r;
    asm volatile("fucomi %%st(1), %%st" : "=@cca"(r) : "t"(a), "u"(b) : "cc");
    return r;
}

inline bool equal(ld a, ld b) {
    bool z, p;
    asm volatile("fcomi %%st(1), %%st" : "=@ccz"(z), "=@ccp"(p) : "t"(a), "u"(b) : "cc");
    return z && !p;
}

inline bool equal_unordered(ld a, ld b) {
    bool z, p;
    asm volatile("fucomi %%st(1), %%st" : "=@ccz"(z), "=@ccp"(p) : "t"(a), "u"(b) : "cc");
    return z && !p;
}

// A value other than itself: a NaN.  FUCOMI raises nothing for a quiet NaN.
inline bool is_nan(ld a) {
    bool p;
    asm volatile("fucomi %%st(0), %%st" : "=@ccp"(p) : "t"(a) : "cc");
    return p;
}

}  // namespace tnr::ops
