// SPDX-License-Identifier: MIT
// Array statistics over packed Ext80 arrays (stride 10).
//
// Each reduction is one asm block: the running value stays in an x87
// register for the whole pass and only the final result is stored, so every
// step rounds to the caller's precision control and nothing else.  NaN
// elements are not screened; they go through the arithmetic.  A count of
// zero or less returns 0 without reading the arrays or writing anything.
#include <cstdint>

#include "core/x87.h"
#include "elementary/x87_seq.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;

namespace {

// Sum of the elements from +0, left in st(0).
inline o::ld sum_pass(const Ext80 *a, int32_t n) {
    o::ld r;
    asm volatile(
        "fldz\n\t"
        "1:\n\t"
        "fldt (%1)\n\t"
        "faddp\n\t"
        "add $10, %1\n\t"
        "dec %2\n\t"
        "jnz 1b"
        : "=t"(r), "+r"(a), "+r"(n)
        :
        : "memory", "cc");
    return r;
}

// sum / count, count loaded as a 32-bit integer.
inline o::ld divide_by_count(o::ld s, int32_t n) { return o::div(s, o::load_i32(n)); }

}  // namespace

extern "C" {

int32_t TENREAL_CALL tenreal_sum(const Ext80 *array, int32_t count, Ext80 *dst) {
    if (count <= 0) return 0;
    o::store(dst, sum_pass(array, count));
    return 1;
}

int32_t TENREAL_CALL tenreal_sum_square(const Ext80 *array, int32_t count, Ext80 *dst) {
    if (count <= 0) return 0;
    o::ld r;
    asm volatile(
        "fldz\n\t"
        "1:\n\t"
        "fldt (%1)\n\t"
        "fmul %%st(0), %%st\n\t"
        "faddp\n\t"
        "add $10, %1\n\t"
        "dec %2\n\t"
        "jnz 1b"
        : "=t"(r), "+r"(array), "+r"(count)
        :
        : "memory", "cc");
    o::store(dst, r);
    return 1;
}

int32_t TENREAL_CALL tenreal_sum_mul(const Ext80 *a, const Ext80 *b, int32_t count, Ext80 *dst) {
    if (count <= 0) return 0;
    o::ld r;
    asm volatile(
        "fldz\n\t"
        "1:\n\t"
        "fldt (%1)\n\t"
        "fldt (%2)\n\t"
        "fmulp\n\t"
        "faddp\n\t"
        "add $10, %1\n\t"
        "add $10, %2\n\t"
        "dec %3\n\t"
        "jnz 1b"
        : "=t"(r), "+r"(a), "+r"(b), "+r"(count)
        :
        : "memory", "cc");
    o::store(dst, r);
    return 1;
}

int32_t TENREAL_CALL tenreal_mean_a(const Ext80 *array, int32_t count, Ext80 *dst) {
    if (count <= 0) return 0;
    o::store(dst, divide_by_count(sum_pass(array, count), count));
    return 1;
}

int32_t TENREAL_CALL tenreal_mean_g(const Ext80 *array, int32_t count, Ext80 *dst) {
    if (count <= 0) return 0;
    const o::ld l = o::ln2();
    o::ld prod;
    const Ext80 *p = array;
    int32_t n = count;
    asm volatile(
        "fld1\n\t"
        "1:\n\t"
        "fldt (%1)\n\t"
        "fmulp\n\t"
        "add $10, %1\n\t"
        "dec %2\n\t"
        "jnz 1b"
        : "=t"(prod), "+r"(p), "+r"(n)
        :
        : "memory", "cc");
    // ln P, times 1/count, times log2(e), then 2 to that power.
    const o::ld lnp = o::yl2x(prod, l);
    const o::ld inv = o::div(o::one(), o::load_i32(count));
    o::store(dst, pow2_split(o::mul(o::mul(lnp, inv), o::l2e())));
    return 1;
}

int32_t TENREAL_CALL tenreal_variance(const Ext80 *array, int32_t count, Ext80 *dst) {
    if (count <= 0) return 0;
    const o::ld m = divide_by_count(sum_pass(array, count), count);
    o::ld r;
    const Ext80 *p = array;
    int32_t n = count;
    // The mean stays beneath the running sum for the whole second pass and
    // is discarded at its end.
    asm volatile(
        "fldz\n\t"
        "1:\n\t"
        "fldt (%1)\n\t"
        "fsub %%st(2), %%st\n\t"
        "fmul %%st(0), %%st\n\t"
        "faddp\n\t"
        "add $10, %1\n\t"
        "dec %2\n\t"
        "jnz 1b\n\t"
        "fstp %%st(1)"
        : "=t"(r), "+r"(p), "+r"(n)
        : "0"(m)
        : "memory", "cc");
    o::store(dst, divide_by_count(r, count));
    return 1;
}

int32_t TENREAL_CALL tenreal_maxmin(const Ext80 *array, int32_t count, Ext80 *max_dst,
                                    Ext80 *min_dst) {
    if (count <= 0) return 0;
    o::ld mx, mn;
    const Ext80 *p = array + 1;
    int32_t n = count - 1;
    // [max, min]; per element: [x, max, min] -> compare max with x and take x
    // unless max >= x (unordered takes it), then compare min with x and take
    // x only if min > x (unordered keeps min).
    asm volatile(
        "fldt %4\n\t"
        "fld %%st(0)\n\t"
        "test %3, %3\n\t"
        "jz 2f\n\t"
        "1:\n\t"
        "fldt (%2)\n\t"
        "fxch %%st(1)\n\t"
        "fcomi %%st(1), %%st\n\t"
        "fcmovb %%st(1), %%st\n\t"
        "fxch %%st(2)\n\t"
        "fcomi %%st(1), %%st\n\t"
        "fcmovnbe %%st(1), %%st\n\t"
        "fxch %%st(2)\n\t"
        "fstp %%st(1)\n\t"
        "add $10, %2\n\t"
        "dec %3\n\t"
        "jnz 1b\n\t"
        "2:"
        : "=t"(mx), "=u"(mn), "+r"(p), "+r"(n)
        : "m"(*array)
        : "memory", "cc");
    // The inputs are all read; now the stores, maximum first.
    if (max_dst) o::store(max_dst, mx);
    if (min_dst) o::store(min_dst, mn);
    return 1;
}

}  // extern "C"
