// SPDX-License-Identifier: MIT
#include "core/screen.h"

namespace tnr {

namespace {

// Examines the inputs in order; returns the code and leaves dst and scratch
// written as the code says.
int screen_inputs(const Ext80 *const *inputs, int n, Ext80 *dst, Ext80 *scratch) {
    // Points into the caller's inputs rather than at a copy, which holds up because the loop
    // writes dst only on the path that returns.
    const Ext80 *first_quiet = nullptr;
    for (int i = 0; i < n; ++i) {
        const Ext80 *x = inputs[i];
        if (!is_nan_bits(x)) continue;
        if (is_quiet_bits(x)) {
            // Keeps the earliest quiet NaN but scans on, since a later signalling one outranks it:
            // quiet a with signalling b gives SCREEN_SNAN and b's bits.
            if (!first_quiet) first_quiet = x;
            continue;
        }
        Ext80 nan;
        std::memcpy(&nan, x, sizeof nan);  // x may be dst itself
        std::memcpy(scratch, &nan, sizeof nan);
        // Must follow the copy to scratch, which has to stay signalling for the caller to raise
        // invalid operation from it. Significand 0xA000000000000000 becomes 0xE000000000000000
        // here.
        set_significand(&nan, significand(&nan) | kQuietBit);
        std::memcpy(dst, &nan, sizeof nan);
        return SCREEN_SNAN;
    }
    if (!first_quiet) return SCREEN_NONE;
    // dst may be the very input chosen, and memmove allows that overlap.
    std::memmove(dst, first_quiet, sizeof(Ext80));
    return SCREEN_QNAN;
}

}  // namespace

int screen_unary(const Ext80 *x, Ext80 *dst, Ext80 *scratch) {
    const Ext80 *in[] = {x};
    return screen_inputs(in, 1, dst, scratch);
}

int screen_binary(const Ext80 *a, const Ext80 *b, Ext80 *dst, Ext80 *scratch) {
    const Ext80 *in[] = {a, b};
    return screen_inputs(in, 2, dst, scratch);
}

int screen_ternary(const Ext80 *a, const Ext80 *b, const Ext80 *c, Ext80 *dst, Ext80 *scratch) {
    const Ext80 *in[] = {a, b, c};
    return screen_inputs(in, 3, dst, scratch);
}

int screen_quaternary(const Ext80 *a, const Ext80 *b, const Ext80 *c, const Ext80 *d, Ext80 *dst,
                      Ext80 *scratch) {
    // Array order sets precedence: if b and d are both quiet, b is delivered.
    const Ext80 *in[] = {a, b, c, d};
    return screen_inputs(in, 4, dst, scratch);
}

}  // namespace tnr
