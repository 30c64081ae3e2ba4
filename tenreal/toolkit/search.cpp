// SPDX-License-Identifier: MIT
// The zero search over a packed array, and the composition of a value from
// a mantissa, a base and an exponent.
#include <cstdint>

#include "core/x87.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;

extern "C" {

const Ext80 *TENREAL_CALL tenreal_searchzero(const Ext80 *array, int32_t count,
                                             const Ext80 *tolerance) {
    if (count <= 0) return nullptr;
    const o::ld t = tolerance ? o::abs(o::load(tolerance)) : o::zero();
    const Ext80 *p = array;
    int32_t n = count;
    // |x| compared with t (ordered: invalid for a NaN); the element matches
    // unless |x| is above t, so an unordered pair matches.
    asm volatile(
        "1:\n\t"
        "fldt (%0)\n\t"
        "fabs\n\t"
        "fcomip %%st(1), %%st\n\t"
        "jbe 2f\n\t"
        "add $10, %0\n\t"
        "dec %1\n\t"
        "jnz 1b\n"
        "2:"
        : "+r"(p), "+r"(n)
        : "t"(t)
        : "memory", "cc");
    return n ? p : nullptr;
}

}  // extern "C"

extern "C" {

// mantissa * base^exponent, negated when asked; composed of the exported
// loaders, powers, multiplication and sign change.
Ext80 *TENREAL_CALL tenreal_fval(int32_t negative, uint64_t mantissa, uint32_t base,
                                 int32_t exponent, Ext80 *dst) {
    Ext80 b, e, power;
    tenreal_ulongto(base, &b);
    tenreal_longto(exponent, &e);
    if (base == 2)
        tenreal_pow2(&e, &power);
    else if (base == 10)
        tenreal_pow10(&e, &power);
    else
        tenreal_pow(&b, &e, &power);
    tenreal_uint64to(mantissa, dst);
    tenreal_mul(dst, &power);
    if (negative != 0) tenreal_chsign(dst);
    return dst;
}

}  // extern "C"
