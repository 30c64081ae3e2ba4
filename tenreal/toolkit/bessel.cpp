// SPDX-License-Identifier: MIT
// Bessel functions of integer order by Miller's backward recurrence,
// normalised by J0 + 2 (J2 + J4 + ...) = 1; the second kind from the
// Neumann sums gathered on the way and the forward recurrence.
#include <cstdint>

#include "core/screen.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

o::ld two() { return o::load(&kTwo); }

// Truncation of v to a 32-bit integer: rounding toward zero is set in a copy
// of the caller's word (masks kept), then the caller's word is back.  A
// value of 2^31 or more raises invalid operation and gives the integer
// indefinite, -2^31.
int32_t truncate_i32(o::ld v) {
    ControlWindow window(uint16_t(control_nowait() | TENREAL_CW_RC_ZERO));
    return o::store_i32(v);
}

struct Start {
    int64_t k;  // even start order
    o::ld a;    // start value
};

// The start search: a = prod (h / k) for k = k0 + 1, ... until a is no longer
// above the threshold.  Each factor is below 1/2 since k > y, so the search
// ends within about 67 steps.
Start start_order(o::ld y, int64_t k0) {
    const o::ld h = o::div(y, two());
    o::ld a = o::one();
    int64_t k = k0;
    do {
        ++k;
        a = o::mul(a, o::div(h, o::load_i64(k)));
    } while (o::greater(a, o::load(&kBesselStart)));
    return {(k & 1) ? k + 1 : k, a};
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_jn(int32_t n, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    if (n == INT32_MIN) return store_default_nan(dst);
    const o::ld xv = o::load(x);
    const o::ld y = o::abs(xv);
    const bool x_negative = o::less(xv, o::zero());
    const int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
    const bool negate = (m & 1) && ((n < 0) != x_negative);
    o::ld r;
    if (o::equal(y, o::zero())) {
        r = n == 0 ? o::one() : o::zero();
    } else {
        int64_t k0 = m;
        if (o::less(o::load_i64(m), y)) {
            k0 = truncate_i32(y);
            if (k0 < 0) {  // |x| of 2^31 or more, or infinite: invalid raised
                std::memcpy(dst, &kIndefinite, sizeof kIndefinite);
                return dst;
            }
        }
        const Start st = start_order(y, k0);
        int64_t k = st.k;
        o::ld p = o::zero(), b = st.a, s = o::zero(), cap = o::zero();
        while (k > 0) {
            p = o::sub(o::div(o::mul(o::load_i64(k * 2), b), y), p);
            s = o::add(s, b);
            if (m == k - 1) cap = p;
            b = o::sub(o::div(o::mul(o::load_i64((k - 1) * 2), p), y), b);
            if (m == k - 2) cap = b;
            k -= 2;
            // Once the recurrence has overflowed into a NaN the normaliser is
            // a NaN and so is the result; nothing later raises a new flag.
            if (o::is_nan(b)) break;
        }
        r = o::div(cap, o::add(b, o::mul(two(), s)));
    }
    if (negate) r = o::neg(r);
    o::store(dst, r);
    return dst;
}

Ext80 *TENREAL_CALL tenreal_yn(int32_t n, const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    if (o::not_positive_bits(x) || n == INT32_MIN) return store_default_nan(dst);
    const o::ld xv = o::load(x);
    const int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
    const o::ld h = o::div(xv, two());
    const o::ld lnh = o::ln_by_l2e(h);
    const int64_t k0 = truncate_i32(xv);
    if (k0 < 0) {  // x of 2^31 or more, or infinite: invalid raised
        std::memcpy(dst, &kIndefinite, sizeof kIndefinite);
        return dst;
    }
    const Start st = start_order(xv, k0);
    int64_t k = st.k;
    o::ld p = o::zero(), b = st.a, s = o::zero(), t = o::zero(), u = o::zero();
    while (k > 0) {
        p = o::sub(o::div(o::mul(o::load_i64(k * 2), b), xv), p);
        if (k - 1 > 2) {
            const int64_t j = k / 2 - 1;
            u = o::sub(o::div(o::mul(o::load_i64(k - 1), p), o::load_i64(j * (j + 1))), u);
        }
        s = o::add(s, b);
        t = o::sub(o::div(b, o::load_i64(k / 2)), t);
        b = o::sub(o::div(o::mul(o::load_i64((k - 1) * 2), p), xv), b);
        k -= 2;
    }
    const o::ld norm = o::add(o::mul(two(), s), b);
    const o::ld j0 = o::div(b, norm);
    const o::ld y0 = o::mul(o::add(o::mul(o::add(o::load(&kEuler), lnh), j0),
                                   o::mul(two(), o::div(t, norm))),
                            o::load(&kTwoOverPi));
    o::ld r = y0;
    if (m >= 1) {
        const o::ld y1 = o::mul(
            o::sub(o::add(o::mul(o::div(p, norm), o::add(lnh, o::load(&kEulerMinusOne))),
                          o::div(u, norm)),
                   o::div(j0, xv)),
            o::load(&kTwoOverPi));
        o::ld prev = y0;
        r = y1;
        for (int64_t k2 = 1; k2 < m; ++k2) {
            const o::ld next = o::sub(o::div(o::mul(o::load_i64(k2 * 2), r), xv), prev);
            prev = r;
            r = next;
            // A NaN stays a NaN to the end and raises nothing more.
            if (o::is_nan(r)) break;
        }
    }
    if (n < 0 && (m & 1)) r = o::neg(r);
    o::store(dst, r);
    return dst;
}

}  // extern "C"
