// SPDX-License-Identifier: MIT
// Classification and special values.
#include "core/x87.h"

using namespace tnr;

namespace {

// The class of x with the sign (C1) folded away.
int unsigned_class(const Ext80 *x) { return examine_code(x) & ~TENREAL_SW_C1; }

// Bit of the checktable mask that an element selects, by its examine code
// and, for NaNs, its quiet bit.
uint32_t selector_bit(const Ext80 *x) {
    const int code = examine_code(x);
    const bool negative = code & TENREAL_SW_C1;
    int index;
    switch (code & ~TENREAL_SW_C1) {
    case TENREAL_CLASS_UNSUPPORTED: index = 0; break;
    // The examine code is the same for both kinds of NaN, so the quiet bit has to tell them apart.
    case TENREAL_CLASS_NAN: index = is_quiet_bits(x) ? 2 : 4; break;
    case TENREAL_CLASS_NORMAL: index = 6; break;
    case TENREAL_CLASS_INFINITY: index = 8; break;
    case TENREAL_CLASS_ZERO: index = 10; break;
    default: index = 12; break;  // denormal
    }
    // Each class takes an even bit for plus and the odd bit above it for minus. A negative
    // signalling NaN examines as 0x0300, so index is 4 and the result is 1 << 5 = 0x0020.
    return 1u << (index + (negative ? 1 : 0));
}

}  // namespace

extern "C" {

int32_t TENREAL_CALL tenreal_examine(const Ext80 *x) { return examine_code(x); }

int32_t TENREAL_CALL tenreal_isnan(const Ext80 *x) { return unsigned_class(x) == TENREAL_CLASS_NAN; }

int32_t TENREAL_CALL tenreal_isqnan(const Ext80 *x) {
    // The quiet bit means something only within the NaN class: 1.5 has bit 62 of its significand
    // set too.
    return unsigned_class(x) == TENREAL_CLASS_NAN && is_quiet_bits(x);
}

int32_t TENREAL_CALL tenreal_issnan(const Ext80 *x) {
    return unsigned_class(x) == TENREAL_CLASS_NAN && !is_quiet_bits(x);
}

int32_t TENREAL_CALL tenreal_isinfinite(const Ext80 *x) {
    return unsigned_class(x) == TENREAL_CLASS_INFINITY;
}

int32_t TENREAL_CALL tenreal_isdenormal(const Ext80 *x) {
    return unsigned_class(x) == TENREAL_CLASS_DENORMAL;
}

int32_t TENREAL_CALL tenreal_isunsupport(const Ext80 *x) {
    return unsigned_class(x) == TENREAL_CLASS_UNSUPPORTED;
}

int32_t TENREAL_CALL tenreal_isnormal(const Ext80 *x) {
    const int c = unsigned_class(x);
    return c == TENREAL_CLASS_NORMAL || c == TENREAL_CLASS_ZERO;
}

const Ext80 *TENREAL_CALL tenreal_checktable(const Ext80 *array, int32_t count, uint32_t mask) {
    // selector_bit gives bits 0 to 13 and nothing above, so a mask with none of these scans all
    // count elements and returns null.
    mask &= 0x3FFFu;
    for (int32_t i = 0; i < count; ++i) {
        if (selector_bit(array + i) & mask) return array + i;
    }
    return nullptr;
}

Ext80 *TENREAL_CALL tenreal_qnan(uint64_t payload, Ext80 *dst) {
    // Payload bits 0 to 61 pass through as given: 5 becomes 0xC000000000000005.
    set_significand(dst, payload | kIntegerBit | kQuietBit);
    set_sign_exponent(dst, kExpMask);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_snan(uint64_t payload, Ext80 *dst) {
    uint64_t s = (payload | kIntegerBit) & ~kQuietBit;
    // With bits 0 to 61 clear, the significand 0x8000000000000000 under an all-ones exponent would
    // be an infinity. A payload of 0 therefore becomes 0x8000000000000001.
    if ((s & 0x3FFFFFFFFFFFFFFFull) == 0) s |= 1;
    set_significand(dst, s);
    set_sign_exponent(dst, kExpMask);
    return dst;
}

}  // extern "C"
