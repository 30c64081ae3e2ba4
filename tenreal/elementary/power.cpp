// SPDX-License-Identifier: MIT
// The general power: the sign and zero cases of the base, then the core.
#include "elementary/power.h"

#include "core/screen.h"
#include "elementary/x87_seq.h"

namespace tnr {

Ext80 *TENREAL_CALL pow_core(const Ext80 *x, const Ext80 *y, Ext80 *dst) {
    asm volatile(
        "fldln2\n\t"
        "fldt %1\n\t"
        "fyl2x\n\t"               // ln x
        "fldt %2\n\t"
        "fmulp\n\t"               // y * ln x
        "fldl2e\n\t"
        "fmulp\n\t"               // (y * ln x) * log2(e)
        TNR_ASM_POW2_SPLIT
        "fstpt %0"
        : "=m"(*dst)
        : "m"(*x), "m"(*y));
    return dst;
}

}  // namespace tnr

using namespace tnr;

extern "C" {

Ext80 *TENREAL_CALL tenreal_pow(const Ext80 *x, const Ext80 *y, Ext80 *dst) {
    if (screened_call(x, y, dst)) return dst;
    const int32_t sx = tenreal_sgn(x);
    const int32_t sy = tenreal_sgn(y);
    if (sx == 0) {
        if (sy > 0) return tenreal_setz(dst);  // +0 for either zero
        return pow_core(x, y, dst);           // the logarithm of zero fails
    }
    if (sx > 0) return pow_core(x, y, dst);

    // Negative base: defined for an integral exponent only.
    Ext80 whole, fraction;
    tenreal_modf(y, &whole, &fraction);
    if (tenreal_nzero(&fraction)) return pow_core(x, y, dst);  // fails: ln of x < 0
    Ext80 magnitude;
    tenreal_eabs(x, &magnitude);
    pow_core(&magnitude, y, dst);
    Ext80 parity;
    tenreal_efmod(&whole, &tnr_const_2, &parity);  // -1, -0, +0 or 1
    if (tenreal_nzero(&parity)) tenreal_nabs(dst);
    return dst;
}

}  // extern "C"
