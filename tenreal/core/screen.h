// SPDX-License-Identifier: MIT
// NaN screening of the inputs of the elementary and toolkit functions.
//
// A screen looks at its inputs in argument order.  The first signalling NaN
// ends the scan: it is copied unchanged to scratch and, quieted, to dst
// (SCREEN_SNAN).  Otherwise the first quiet NaN, if any, is copied unchanged
// to dst (SCREEN_QNAN).  With no NaN nothing is written (SCREEN_NONE).
// Infinities and unsupported encodings are not NaNs here: they reach the
// computation, where the unit deals with them.  The screens raise nothing.
#pragma once

#include "core/x87.h"

namespace tnr {

enum ScreenCode : int { SCREEN_NONE = 0, SCREEN_QNAN = 1, SCREEN_SNAN = 2 };

int screen_unary(const Ext80 *x, Ext80 *dst, Ext80 *scratch);
int screen_binary(const Ext80 *a, const Ext80 *b, Ext80 *dst, Ext80 *scratch);
int screen_ternary(const Ext80 *a, const Ext80 *b, const Ext80 *c, Ext80 *dst, Ext80 *scratch);
int screen_quaternary(const Ext80 *a, const Ext80 *b, const Ext80 *c, const Ext80 *d, Ext80 *dst,
                      Ext80 *scratch);

// The value form of signalling: load the scratch copy, add it to itself,
// pop.  Sets IE while masked, traps while unmasked.
inline void signal_value_form(const Ext80 *scratch) {
    asm volatile(
        "fldt %0\n\t"
        "fadd %%st(0), %%st\n\t"
        "fstp %%st(0)"
        :
        : "m"(*scratch)
        : "memory");
}

// The call form: tenreal_add with the scratch buffer as both arguments.
inline void signal_call_form(Ext80 *scratch) { tenreal_add(scratch, scratch); }

// The caller's side for the value-form functions with one input: returns
// true when the screen has settled the call (dst holds the NaN and, for a
// signalling one, invalid operation has been raised).
inline bool screened_value(const Ext80 *x, Ext80 *dst) {
    if (!is_nan_bits(x)) return false;
    Ext80 scratch;
    if (screen_unary(x, dst, &scratch) == SCREEN_SNAN) signal_value_form(&scratch);
    return true;
}

inline bool screened_value(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    if (!is_nan_bits(a) && !is_nan_bits(b)) return false;
    Ext80 scratch;
    if (screen_binary(a, b, dst, &scratch) == SCREEN_SNAN) signal_value_form(&scratch);
    return true;
}

// The same for the call-form functions.
inline bool screened_call(const Ext80 *x, Ext80 *dst) {
    if (!is_nan_bits(x)) return false;
    Ext80 scratch;
    if (screen_unary(x, dst, &scratch) == SCREEN_SNAN) signal_call_form(&scratch);
    return true;
}

inline bool screened_call(const Ext80 *a, const Ext80 *b, Ext80 *dst) {
    if (!is_nan_bits(a) && !is_nan_bits(b)) return false;
    Ext80 scratch;
    if (screen_binary(a, b, dst, &scratch) == SCREEN_SNAN) signal_call_form(&scratch);
    return true;
}

}  // namespace tnr
