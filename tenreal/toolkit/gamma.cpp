// SPDX-License-Identifier: MIT
// The gamma function: shift to 16, Stirling's series for ln gamma there,
// exponential by the power-of-two split; reflection for negative arguments.
// The control word is never touched: every step rounds as the caller says.
#include "core/screen.h"
#include "elementary/x87_seq.h"
#include "toolkit/constants.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;
using namespace tnr::toolkit;

namespace {

// exp(ln gamma(y)) for y not negative.
o::ld gamma_core(o::ld y) {
    // Shift up to 16: gamma(y0) = gamma(y) / P.
    o::ld p = o::one();
    while (o::less(y, o::load(&kSixteen))) {
        p = o::mul(p, y);
        y = o::add(y, o::one());
    }
    const o::ld w = o::div(o::one(), o::square(y));
    const o::ld lnp = o::ln_by_l2e(p);
    const o::ld lny = o::ln_by_l2e(y);
    o::ld s = o::load(&kStirling[7]);
    for (int k = 6; k >= 0; --k) s = o::add(o::load(&kStirling[k]), o::mul(w, s));
    const o::ld half = o::load(&kHalf);
    o::ld l = o::add(o::div(s, y), o::mul(half, o::load(&kLn2Pi)));
    l = o::sub(l, lnp);
    l = o::sub(l, y);
    l = o::add(l, o::mul(o::sub(y, half), lny));
    return pow2_split(o::mul(l, o::l2e()));
}

}  // namespace

extern "C" {

Ext80 *TENREAL_CALL tenreal_gamma(const Ext80 *x, Ext80 *dst) {
    if (screened_call(x, dst)) return dst;
    const o::ld v = o::load(x);
    o::ld r;
    if (o::greater_equal(v, o::zero())) {
        r = gamma_core(v);
    } else {
        // gamma(x) = pi / (sin(pi x) gamma(1 - x))
        const o::ld s = sine_with_reduction(o::mul(o::load(&kPi), v));
        const o::ld g = gamma_core(o::sub(o::one(), v));
        r = o::div(o::load(&kPi), o::mul(s, g));
    }
    o::store(dst, r);
    return dst;
}

}  // extern "C"
