// SPDX-License-Identifier: MIT
// Hyperbolic functions, their inverses and the Pythagorean sum.
//
// The hyperbolic functions take e^x and e^-x by the power-of-two split and
// combine them; the inverses are logarithms by FYL2X.  Every intermediate
// stays in an x87 register, rounded under the caller's control word.
#include "core/screen.h"
#include "elementary/x87_seq.h"

#include <utility>

using namespace tnr;

namespace {

constexpr Ext80 kTwo = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40}};
constexpr Ext80 kFour = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40}};

// e^x above e^-x.  Entry: empty.  Exit: st(0) = e^-x, st(1) = e^x.  Four
// registers at the deepest.
#define TNR_ASM_EXP_PAIR(x)                                  \
    "fldt " x "\n\t"                                         \
    "fldl2e\n\t"                                             \
    "fmulp\n\t"                /* x*log2(e) */               \
    TNR_ASM_POW2_SPLIT         /* a = e^x */                 \
    "fldt " x "\n\t"                                         \
    "fchs\n\t"                                               \
    "fldl2e\n\t"                                             \
    "fmulp\n\t"                /* -x*log2(e) a */            \
    TNR_ASM_POW2_SPLIT         /* b = e^-x, a */

// Entry: st(0) = the argument of the logarithm, st(1) = 1.  Exit: st(0) =
// log2(argument) / log2(e).
#define TNR_ASM_LN_OF_TOP  \
    "fyl2x\n\t"            \
    "fldl2e\n\t"           \
    "fdivrp\n\t"

// One step of the Pythagorean sum on p = st(0), q = st(1):
// r = (q/p)^2, s = r/(r+4), q = q*s, p = p + (s*p)*2.  Four registers.
#define TNR_ASM_HYPOT_RATIO(four)                           \
    "fld %%st(1)\n\t"          /* q p q */                  \
    "fdiv %%st(1), %%st\n\t"   /* q/p p q */                \
    "fmul %%st(0), %%st\n\t"   /* r p q */                  \
    "fldt " four "\n\t"        /* 4 r p q */                \
    "fadd %%st(1), %%st\n\t"   /* r+4 r p q */              \
    "fdivrp\n\t"               /* s p q */
#define TNR_ASM_HYPOT_Q                                     \
    "fmul %%st, %%st(2)\n\t"   /* s p q*s */
#define TNR_ASM_HYPOT_P(two)                                \
    "fmul %%st(1), %%st\n\t"   /* s*p p q */                \
    "fldt " two "\n\t"                                      \
    "fmulp\n\t"                /* (s*p)*2 p q */            \
    "faddp\n\t"                /* p+(s*p)*2 q */
#define TNR_ASM_HYPOT_STEP(four, two) \
    TNR_ASM_HYPOT_RATIO(four) TNR_ASM_HYPOT_Q TNR_ASM_HYPOT_P(two)
#define TNR_ASM_HYPOT_LAST_STEP(four, two) \
    TNR_ASM_HYPOT_RATIO(four) TNR_ASM_HYPOT_P(two)

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_sinh(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        TNR_ASM_EXP_PAIR("%1")    // b a
        "fsubrp\n\t"              // a - b
        "fldt %2\n\t"
        "fdivrp\n\t"              // (a - b) / 2
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(kTwo));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_cosh(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        TNR_ASM_EXP_PAIR("%1")    // b a
        "faddp\n\t"               // a + b
        "fldt %2\n\t"
        "fdivrp\n\t"              // (a + b) / 2
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(kTwo));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_tanh(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        TNR_ASM_EXP_PAIR("%1")    // b a
        "fld %%st(1)\n\t"         // a b a
        "fsub %%st(1), %%st\n\t"  // a-b b a
        "fxch %%st(2)\n\t"        // a b a-b
        "faddp\n\t"               // a+b a-b
        "fdivrp\n\t"              // (a-b)/(a+b)
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_asinh(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fld1\n\t"                // 1 (the multiplier)
        "fldt %1\n\t"             // x 1
        "fld %%st(0)\n\t"
        "fmul %%st(0), %%st\n\t"  // x*x x 1
        "fld1\n\t"
        "faddp\n\t"               // x*x+1 x 1
        "fsqrt\n\t"
        "faddp\n\t"               // x+sqrt(x*x+1) 1
        TNR_ASM_LN_OF_TOP
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_acosh(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fld1\n\t"                // 1 (the multiplier)
        "fldt %1\n\t"             // x 1
        "fld %%st(0)\n\t"
        "fmul %%st(0), %%st\n\t"  // x*x x 1
        "fld1\n\t"
        "fsubrp\n\t"              // x*x-1 x 1
        "fsqrt\n\t"
        "faddp\n\t"               // x+sqrt(x*x-1) 1
        TNR_ASM_LN_OF_TOP
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_atanh(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fld1\n\t"                // 1 (the multiplier)
        "fldt %1\n\t"
        "fld1\n\t"
        "faddp\n\t"               // 1+x 1
        "fldt %1\n\t"
        "fld1\n\t"
        "fsubp\n\t"               // 1-x 1+x 1
        "fdivrp\n\t"              // (1+x)/(1-x) 1
        TNR_ASM_LN_OF_TOP
        "fldt %2\n\t"
        "fdivrp\n\t"              // / 2
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(kTwo));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_hypot(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    if (screened_value(a, b, dst)) return dst;
    long double p, q;
    bool a_not_below_b;
    asm volatile(
        "fldt %4\n\t"
        "fabs\n\t"
        "fldt %3\n\t"
        "fabs\n\t"                // |a| |b|
        "fucomi %%st(1), %%st\n\t"
        "setae %2"                // a byte, not a flag output (see toolkit/ops.h)
        : "=t"(p), "=u"(q), "=q"(a_not_below_b)
        : "m"(*a), "m"(*b)
        : "cc");
    if (!a_not_below_b) std::swap(p, q);
    bool zero, unordered;
    asm volatile(
        "fldz\n\t"
        "fucomip %%st(1), %%st\n\t"
        "sete %0\n\t"
        "setp %1"
        : "=q"(zero), "=q"(unordered)
        : "t"(q)
        : "cc");
    if (zero && !unordered) {
        asm volatile("fstp %%st(0)" : : "t"(q) : "st");
        asm volatile("fstpt %0" : "=m"(*dst) : "t"(p) : "st");
        return dst;
    }
    asm volatile(
        TNR_ASM_HYPOT_STEP("%3", "%4")
        TNR_ASM_HYPOT_STEP("%3", "%4")
        TNR_ASM_HYPOT_STEP("%3", "%4")
        TNR_ASM_HYPOT_STEP("%3", "%4")
        TNR_ASM_HYPOT_LAST_STEP("%3", "%4")
        "fstp %%st(1)\n\t"        // p
        "fstpt %0"
        : "=m"(*dst)
        : "t"(p), "u"(q), "m"(kFour), "m"(kTwo)
        : "st", "st(1)");
    return dst;
}

}  // extern "C"
