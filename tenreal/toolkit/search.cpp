// The zero search over a packed array.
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
