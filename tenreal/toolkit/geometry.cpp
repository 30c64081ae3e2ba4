// Plane geometry: the distance between two points and the rotation of a
// point about the origin.
#include "core/screen.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;

namespace {

constexpr Ext80 kTwo = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40}};
constexpr Ext80 kFour = {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40}};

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

}  // extern "C"
