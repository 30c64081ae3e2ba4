// SPDX-License-Identifier: MIT
// Roots, exponentials and logarithms.
//
// Each function is one x87 sequence under the caller's control word.  The
// exponentials end in the power-of-two split; the logarithms are FYL2X with
// 1 as the multiplier, divided by the logarithm of the base.
#include "core/screen.h"
#include "elementary/x87_seq.h"

using namespace tnr;

namespace {

constexpr Ext80 kThree = {{0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}};
// log2(10) rounded to nearest, independent of the rounding control (the
// FLDL2T value follows it).
constexpr Ext80 kLog2Ten = {{0xFE, 0x8A, 0x1B, 0xCD, 0x4B, 0x78, 0x9A, 0xD4, 0x00, 0x40}};

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_sqrt(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        "fsqrt\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_cbrt(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    long double v;
    uint16_t sw;
    asm volatile(
        "fldt %2\n\t"
        "ftst\n\t"
        "fnstsw %1"
        : "=t"(v), "=a"(sw)
        : "m"(*x));
    if ((sw & (TENREAL_SW_C3 | TENREAL_SW_C2 | TENREAL_SW_C0)) == TENREAL_SW_C3) {
        // a zero of either sign is its own cube root
        asm volatile("fstpt %0" : "=m"(*dst) : "t"(v) : "st");
        return dst;
    }
    asm volatile(
        "fld1\n\t"
        "fxch %%st(1)\n\t"        // x 1
        "fyl2x\n\t"               // log2(x)
        "fldl2e\n\t"
        "fdivrp\n\t"              // ln x
        "fldt %2\n\t"
        "fdivrp\n\t"              // ln(x) / 3
        "fldl2e\n\t"
        "fmulp\n\t"               // log2(x) / 3, by way of ln
        TNR_ASM_POW2_SPLIT
        "fstpt %0"
        : "=m"(*dst)
        : "t"(v), "m"(kThree)
        : "st");
    return dst;
}

Ext80 *TENREAL_CALL tenreal_exp(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        "fldl2e\n\t"
        "fmulp\n\t"               // x*log2(e)
        TNR_ASM_POW2_SPLIT
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_pow2(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        TNR_ASM_POW2_SPLIT
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_pow10(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "fmulp\n\t"               // x*log2(10)
        TNR_ASM_POW2_SPLIT
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(kLog2Ten));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_ln(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fld1\n\t"
        "fldt %1\n\t"
        "fyl2x\n\t"               // log2(x)
        "fldl2e\n\t"
        "fdivrp\n\t"              // / log2(e)
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_log(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fld1\n\t"
        "fldt %1\n\t"
        "fyl2x\n\t"               // log2(x)
        "fldl2t\n\t"
        "fdivrp\n\t"              // / log2(10)
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_log2(const Ext80 *x, Ext80 *dst) {
    if (screened_value(x, dst)) return dst;
    asm volatile(
        "fld1\n\t"
        "fldt %1\n\t"
        "fyl2x\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_logxy(const Ext80 *x, const Ext80 *y, Ext80 *dst) {
    if (screened_value(x, y, dst)) return dst;
    asm volatile(
        "fld1\n\t"
        "fldt %2\n\t"
        "fyl2x\n\t"               // log2(y)
        "fld1\n\t"
        "fldt %1\n\t"
        "fyl2x\n\t"               // log2(x) log2(y)
        "fdivrp\n\t"              // log2(y) / log2(x)
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(*y));
    return dst;
}

}  // extern "C"
