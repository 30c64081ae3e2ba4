// SPDX-License-Identifier: MIT
// Circular functions and their inverses.
//
// Each function is one x87 sequence under the caller's control word.  The
// direct functions use the unit's own FSIN, FCOS, FPTAN and FSINCOS, with
// their own argument reduction below 2^63; from 2^63 up, where the
// instructions refuse the operand (C2), it is first reduced by partial
// remainders modulo twice the unit's pi.
#include "core/screen.h"
#include "elementary/x87_seq.h"

using namespace tnr;

namespace {

// The value nearest to pi/2, the minuend of the arccosine.
constexpr Ext80 kHalfPi = {{0x35, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0xFF, 0x3F}};

// 1 - x*x formed as (-x)*x + 1, its square root s, then FPATAN of x over s.
// Entry: st(0) = x.  Exit: st(0) = arcsine of x.  Three registers.
#define TNR_ASM_ASIN_CORE                          \
    "fld %%st(0)\n\t"          /* x x */           \
    "fchs\n\t"                 /* -x x */          \
    "fmul %%st(1), %%st\n\t"   /* (-x)*x x */      \
    "fld1\n\t"                                     \
    "faddp\n\t"                /* 1-x*x x */       \
    "fsqrt\n\t"                /* s x */           \
    "fpatan\n\t"               /* atan(x/s) */

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_sin(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    long double r;
    asm volatile("fldt %1" : "=t"(r) : "m"(*x));
    r = sine_with_reduction(r);
    asm volatile("fstpt %0" : "=m"(*dst) : "t"(r) : "st");
    return dst;
}

Ext80 *TENREAL_CALL tenreal_cos(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    long double r;
    uint16_t sw;
    asm volatile(
        "fldt %2\n\t"
        "fcos\n\t"
        "fnstsw %1"
        : "=t"(r), "=a"(sw)
        : "m"(*x));
    if (needs_reduction(sw)) {
        r = reduce_huge_argument(r);
        asm volatile("fcos" : "+t"(r));
    }
    asm volatile("fstpt %0" : "=m"(*dst) : "t"(r) : "st");
    return dst;
}

Ext80 *TENREAL_CALL tenreal_tan(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    long double r;
    uint16_t sw;
    // FPTAN pushes 1 above the tangent when it succeeds and leaves x alone
    // when it refuses; the 1 is dropped here so that one register remains
    // either way.
    asm volatile(
        "fldt %2\n\t"
        "fptan\n\t"
        "fnstsw %1\n\t"
        "testw $0x400, %1\n\t"
        "jnz 1f\n\t"
        "fstp %%st(0)\n"
        "1:"
        : "=t"(r), "=a"(sw)
        : "m"(*x)
        : "cc");
    if (needs_reduction(sw)) {
        r = reduce_huge_argument(r);
        asm volatile(
            "fptan\n\t"
            "fstp %%st(0)"
            : "+t"(r));
    }
    asm volatile("fstpt %0" : "=m"(*dst) : "t"(r) : "st");
    return dst;
}

void TENREAL_CALL tenreal_sincos(const Ext80 *x, Ext80 *sin_dst, Ext80 *cos_dst) {
    if (is_nan_bits(x)) {
        Ext80 scratch;
        const int code = screen_unary(x, sin_dst, &scratch);
        std::memmove(cos_dst, sin_dst, sizeof(Ext80));
        if (code == SCREEN_SNAN) signal_value_form(&scratch);
        return;
    }
    long double r;
    uint16_t sw;
    // FSINCOS leaves the cosine above the sine: the cosine is stored at once
    // and the sine stays in st(0).  When the instruction refuses x, x stays.
    asm volatile(
        "fldt %3\n\t"
        "fsincos\n\t"
        "fnstsw %1\n\t"
        "testw $0x400, %1\n\t"
        "jnz 1f\n\t"
        "fstpt %2\n"
        "1:"
        : "=t"(r), "=a"(sw), "=m"(*cos_dst)
        : "m"(*x)
        : "cc");
    if (needs_reduction(sw)) {
        r = reduce_huge_argument(r);
        asm volatile(
            "fsincos\n\t"
            "fstpt %1"
            : "+t"(r), "=m"(*cos_dst));
    }
    asm volatile("fstpt %0" : "=m"(*sin_dst) : "t"(r) : "st");
}

Ext80 *TENREAL_CALL tenreal_asin(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        TNR_ASM_ASIN_CORE
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_acos(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %2\n\t"             // h
        "fldt %1\n\t"             // x h
        TNR_ASM_ASIN_CORE         // asin h
        "fsubrp\n\t"              // h - asin
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(kHalfPi));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_atan(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        "fld1\n\t"
        "fpatan\n\t"              // atan(x/1)
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_atan2(const Ext80 *y, const Ext80 *x, Ext80 *dst) {
    if (screened_value(y, x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "fpatan\n\t"              // atan(y/x), quadrant from both signs
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*y), "m"(*x));
    return dst;
}

}  // extern "C"
