// SPDX-License-Identifier: MIT
// Instruction sequences shared by the elementary functions and the toolkit.
//
// The power-of-two split
//   TNR_ASM_POW2_SPLIT is assembler text to paste into an asm block.  On
//   entry st(0) holds an exponent t; on exit st(0) holds 2^t and the rest of
//   the stack is as it was.  It needs two free registers above t.
//     n = FRNDINT(t)          under the caller's rounding control
//     f = t - n               |f| <= 1/2 to nearest, |f| < 1 otherwise
//     m = F2XM1(f) + 1        2^f
//     FSCALE(m, n), n dropped
//   An infinite t makes f infinity minus infinity: invalid operation, NaN.
//   pow2_split() is the same sequence on a value held in st(0).
//
// The huge-argument reduction
//   FSIN, FCOS, FSINCOS and FPTAN leave their operand unchanged and set C2
//   when |x| >= 2^63.  reduce_huge_argument() takes that operand and returns
//   its partial remainder (FPREM, truncating, sign of x) by twice the unit's
//   pi (FLDPI doubled), repeating FPREM while C2 stays set; the result lies
//   below 2 pi in magnitude, so the instruction can be executed again on it.
//   FPREM is exact, so the remainder is the exact remainder by that modulus.
//   Typical use:
//     long double r;
//     uint16_t sw;
//     asm volatile("fldt %2\n\tfsin\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "m"(*x));
//     if (tnr::needs_reduction(sw)) {
//         r = tnr::reduce_huge_argument(r);
//         asm volatile("fsin" : "+t"(r));
//     }
//     asm volatile("fstpt %0" : "=m"(*dst) : "t"(r) : "st");
#pragma once

#include <cstdint>

#include "core/x87.h"

// st(0) = t  ->  st(0) = 2^t; uses st(1) and st(2) on the way.
#define TNR_ASM_POW2_SPLIT         \
    "fld %%st(0)\n\t"   /* t t */   \
    "frndint\n\t"       /* n t */   \
    "fxch %%st(1)\n\t"  /* t n */   \
    "fsub %%st(1), %%st\n\t" /* f=t-n n */ \
    "f2xm1\n\t"         /* 2^f-1 n */ \
    "fld1\n\t"                      \
    "faddp\n\t"         /* 2^f n */ \
    "fscale\n\t"        /* 2^f*2^n n */ \
    "fstp %%st(1)\n\t"  /* 2^t */

namespace tnr {

// 2^t by the split, on a value the compiler keeps in st(0).
inline long double pow2_split(long double t) {
    asm volatile(TNR_ASM_POW2_SPLIT : "+t"(t) : : "st(1)", "st(2)");
    return t;
}

// True when the status word read right after FSIN, FCOS, FSINCOS or FPTAN
// says the operand was out of the instruction's range.
inline bool needs_reduction(uint16_t sw) { return __builtin_expect((sw & TENREAL_SW_C2) != 0, 0); }

// x modulo twice the unit's pi by repeated partial remainders.
inline long double reduce_huge_argument(long double x) {
    long double two_pi;
    asm volatile(
        "fldpi\n\t"
        "fadd %%st(0), %%st"
        : "=t"(two_pi));
    uint16_t sw;
    do {
        asm volatile(
            "fprem\n\t"
            "fnstsw %1"
            : "+t"(x), "=a"(sw)
            : "u"(two_pi));
    } while (sw & TENREAL_SW_C2);
    return x;
}

// FSIN of v, operands of 2^63 and more reduced first.
inline long double sine_with_reduction(long double v) {
    uint16_t sw;
    asm volatile(
        "fsin\n\t"
        "fnstsw %1"
        : "+t"(v), "=a"(sw));
    if (needs_reduction(sw)) {
        v = reduce_huge_argument(v);
        asm volatile("fsin" : "+t"(v));
    }
    return v;
}

}  // namespace tnr
