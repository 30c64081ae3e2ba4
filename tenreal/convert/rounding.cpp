// SPDX-License-Identifier: MIT
// Rounding to integers, decomposition, scaling, the next representable value
// and sign copying.
//
// Each routine is a thin layer over one x87 instruction (FRNDINT, FXTRACT,
// FSCALE); floor, ceiling and the integral/fractional split run it inside a
// control-word window of their own (every exception masked, the rounding
// direction they need), and put the caller's word back followed by a wait,
// so that an exception the caller unmasked is delivered after the results
// are stored.  The step to the neighbouring value works on the bit pattern.
#include "core/screen.h"
#include "core/x87.h"

using namespace tnr;

namespace {

// src rounded to an integer under the control word in force, into dst.
inline void round_to_integer(const Ext80 *src, Ext80 *dst) {
    asm volatile(
        "fldt %1\n\t"
        "frndint\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*src));
}

// floor and ceiling: screened, then rounded inside a window of their own.
Ext80 *round_directed(const Ext80 *x, Ext80 *dst, uint16_t window_cw) {
    if (screened_value(x, dst)) return dst;
    ControlWindow window(window_cw);
    round_to_integer(x, dst);
    return dst;
}

constexpr uint64_t kFractionMask = ~kIntegerBit;

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_int(Ext80 *x) {
    round_to_integer(x, x);
    return x;
}

Ext80 *TENREAL_CALL tenreal_eint(const Ext80 *x, Ext80 *dst) {
    round_to_integer(x, dst);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_floor(const Ext80 *x, Ext80 *dst) {
    return round_directed(x, dst, TENREAL_CW_FLOOR);
}

Ext80 *TENREAL_CALL tenreal_ceil(const Ext80 *x, Ext80 *dst) {
    return round_directed(x, dst, TENREAL_CW_CEIL);
}

void TENREAL_CALL tenreal_modf(const Ext80 *x, Ext80 *int_part, Ext80 *frac_part) {
    ControlWindow window(TENREAL_CW_CHOP);
    // st(0) = trunc(x), st(1) = x; the integer part is stored from a copy,
    // then fsubrp leaves x - trunc(x).
    asm volatile(
        "fldt %2\n\t"
        "fld %%st(0)\n\t"
        "frndint\n\t"
        "fld %%st(0)\n\t"
        "fstpt %0\n\t"
        "fsubrp\n\t"
        "fstpt %1"
        : "=m"(*int_part), "=m"(*frac_part)
        : "m"(*x));
}

void TENREAL_CALL tenreal_frexp(const Ext80 *x, int32_t *exponent, Ext80 *sig) {
    uint16_t sw;
    asm volatile(
        "fldt %1\n\t"
        "ftst\n\t"
        "fnstsw %0\n\t"
        "fstp %%st(0)"
        : "=a"(sw)
        : "m"(*x));
    if (sw & TENREAL_SW_C3) {  // equal to zero, or unordered (a NaN)
        set_significand(sig, 0);
        set_sign_exponent(sig, 0);
        *exponent = 0;
        return;
    }
    // FXTRACT leaves the significand in st(0) and the exponent in st(1); the
    // exponent of an infinity is +infinity, which the integer store turns
    // into the integer indefinite.  The wait delivers that invalid operation
    // inside the call when the caller unmasked it.
    asm volatile(
        "fldt %2\n\t"
        "fxtract\n\t"
        "fstpt %1\n\t"
        "fistpl %0\n\t"
        "fwait"
        : "=m"(*exponent), "=m"(*sig)
        : "m"(*x));
}

Ext80 *TENREAL_CALL tenreal_ldexp(const Ext80 *x, int32_t n, Ext80 *dst) {
    asm volatile(
        "fildl %2\n\t"
        "fldt %1\n\t"
        "fscale\n\t"
        "fstp %%st(1)\n\t"
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(n));
    return dst;
}

Ext80 *TENREAL_CALL tenreal_nextafter(const Ext80 *x, const Ext80 *y, Ext80 *dst) {
    const int cy = examine_code(y) & ~TENREAL_SW_C1;
    const int cx = examine_code(x) & ~TENREAL_SW_C1;
    if (cy == TENREAL_CLASS_NAN || cx == TENREAL_CLASS_NAN || cy == TENREAL_CLASS_UNSUPPORTED ||
        cx == TENREAL_CLASS_UNSUPPORTED) {
        // The unit's own answer: a NaN propagates (quieted, with invalid
        // operation for a signalling one); an unsupported encoding gives the
        // indefinite with invalid operation.
        asm volatile(
            "fldt %1\n\t"
            "fldt %2\n\t"
            "faddp\n\t"
            "fstpt %0"
            : "=m"(*dst)
            : "m"(*x), "m"(*y));
        return dst;
    }
    // st(0) = y, st(1) = x: C3 when equal, C0 when y < x.  The waiting
    // status store delivers an unmasked denormal-operand exception here,
    // before anything is written.
    uint16_t sw;
    asm volatile(
        "fldt %1\n\t"
        "fldt %2\n\t"
        "fucompp\n\t"
        "fstsw %0"
        : "=a"(sw)
        : "m"(*x), "m"(*y));
    if (sw & TENREAL_SW_C3) {
        std::memcpy(dst, x, sizeof(Ext80));
        return dst;
    }
    const bool y_above = !(sw & TENREAL_SW_C0);
    if (cx == TENREAL_CLASS_ZERO) {
        *dst = make_ext(y_above ? 0x0000 : kSignBit, 1);
        return dst;
    }
    const uint16_t se = sign_exponent(x);
    const uint16_t sign = se & kSignBit;
    uint16_t e = se & kExpMask;
    uint64_t s = significand(x);
    // A pseudo-denormal has the value of the normal number with exponent 1
    // and the same significand; step from that one.
    if (e == 0 && (s & kIntegerBit)) e = 1;
    const bool grow = y_above == (sign == 0);
    if (grow) {
        s += 1;
        if ((s & kFractionMask) == 0) e += 1;
    } else {
        if ((s & kFractionMask) == 0) e -= 1;
        s -= 1;
    }
    if (e != 0) s |= kIntegerBit;
    *dst = make_ext(static_cast<uint16_t>(sign | e), s);
    return dst;
}

void TENREAL_CALL tenreal_copysign(const Ext80 *sign_src, const Ext80 *mag_src, Ext80 *dst) {
    const uint16_t se =
        static_cast<uint16_t>((sign_exponent(mag_src) & kExpMask) | (sign_exponent(sign_src) & kSignBit));
    const uint64_t s = significand(mag_src);
    set_significand(dst, s);
    set_sign_exponent(dst, se);
}

}  // extern "C"
