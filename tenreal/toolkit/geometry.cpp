// SPDX-License-Identifier: MIT
// Plane geometry: the distance between two points and the rotation of a
// point about the origin.
#include "core/screen.h"
#include "elementary/x87_seq.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

// The square-root-free Pythagorean sum of p >= q >= 0 (q not zero): five
// fixed iterations, no convergence test; the fifth updates only p.
o::ld pythagorean_sum(o::ld p, o::ld q) {
    for (int i = 0; i < 5; ++i) {
        const o::ld r = o::square(o::div(q, p));
        const o::ld s = o::div(r, o::add(r, o::load(&kFour)));
        p = o::add(p, o::mul(o::mul(s, p), o::load(&kTwo)));
        if (i < 4) q = o::mul(q, s);
    }
    return p;
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_distance(const Ext80 *x1, const Ext80 *y1, const Ext80 *x2,
                                     const Ext80 *y2, Ext80 *dst) {
    if (is_nan_bits(x1) || is_nan_bits(y1) || is_nan_bits(x2) || is_nan_bits(y2)) {
        Ext80 scratch;
        if (screen_quaternary(x1, y1, x2, y2, dst, &scratch) == SCREEN_SNAN)
            signal_value_form(&scratch);
        return dst;
    }
    const o::ld dy = o::abs(o::sub(o::load(y2), o::load(y1)));
    const o::ld dx = o::abs(o::sub(o::load(x2), o::load(x1)));
    o::ld p = dx, q = dy;
    if (!o::greater_equal(dx, dy)) {
        p = dy;
        q = dx;
    }
    if (!o::equal(q, o::zero())) p = pythagorean_sum(p, q);
    o::store(dst, p);
    return dst;
}

void TENREAL_CALL tenreal_rotate(const Ext80 *angle, const Ext80 *x, const Ext80 *y, Ext80 *x_dst,
                                 Ext80 *y_dst) {
    if (is_nan_bits(angle) || is_nan_bits(x) || is_nan_bits(y)) {
        Ext80 scratch;
        const int code = screen_ternary(angle, x, y, x_dst, &scratch);
        std::memmove(y_dst, x_dst, sizeof(Ext80));
        if (code == SCREEN_SNAN) signal_value_form(&scratch);
        return;
    }
    // FSINCOS; for |angle| of 2^63 and more it sets C2 and pushes nothing,
    // so the operand is duplicated to keep the stack shape, then reduced
    // modulo twice the unit's pi and FSINCOS runs again.
    o::ld c, s;
    uint16_t sw;
    asm volatile(
        "fsincos\n\t"
        "fnstsw %2\n\t"
        "testb $4, %h2\n\t"
        "jz 1f\n\t"
        "fld %%st(0)\n"
        "1:"
        : "=t"(c), "=u"(s), "=a"(sw)
        : "0"(o::load(angle))
        : "cc");
    if (needs_reduction(sw)) {
        const o::ld r = reduce_huge_argument(c);
        asm volatile("fsincos" : "=t"(c), "=u"(s) : "0"(r));
    }
    const o::ld yv = o::load(y);
    const o::ld xv = o::load(x);
    // Every input is read; the stores follow.
    const o::ld xr = o::sub(o::mul(xv, c), o::mul(yv, s));
    const o::ld xs = o::mul(xv, s);
    const o::ld yr = o::add(xs, o::mul(yv, c));
    o::store(x_dst, xr);
    o::store(y_dst, yr);
}

}  // extern "C"
