// The gamma function: shift to 16, Stirling's series for ln gamma there,
// exponential by the power-of-two split; reflection for negative arguments.
// The control word is never touched: every step rounds as the caller says.
#include "core/screen.h"
#include "elementary/x87_seq.h"
#include "toolkit/ops.h"

using namespace tnr;
namespace o = tnr::ops;

namespace {

// Stirling coefficients B(2k) / (2k (2k - 1)), k = 1..8, as encoded here:
// c2 and c5 (and ln(2 pi) below) sit one unit in the last place away from
// the nearest extended values; the results depend on these exact bits.
constexpr Ext80 kC[8] = {
    o::constant(0x3FFB, 0xAAAAAAAAAAAAAAABull),  //  1/12
    o::constant(0xBFF6, 0xB60B60B60B60B60Cull),  // -1/360
    o::constant(0x3FF4, 0xD00D00D00D00D00Dull),  //  1/1260
    o::constant(0xBFF4, 0x9C09C09C09C09C0Aull),  // -1/1680
    o::constant(0x3FF4, 0xDCA8F158C7F91AB9ull),  //  1/1188
    o::constant(0xBFF5, 0xFB5586CCC9E3E410ull),  // -691/360360
    o::constant(0x3FF7, 0xD20D20D20D20D20Dull),  //  1/156
    o::constant(0xBFF9, 0xF21436587A9CBEE1ull),  // -3617/122400
};
constexpr Ext80 kShiftLimit = o::constant(0x4003, 0x8000000000000000ull);  // 16
constexpr Ext80 kHalf = o::constant(0x3FFE, 0x8000000000000000ull);
constexpr Ext80 kPi = o::constant(0x4000, 0xC90FDAA22168C235ull);
constexpr Ext80 kLn2Pi = o::constant(0x3FFF, 0xEB3F8E4325F5A534ull);

// exp(ln gamma(y)) for y not negative.
o::ld gamma_core(o::ld y) {
    // Shift up to 16: gamma(y0) = gamma(y) / P.
    o::ld p = o::one();
    while (o::less(y, o::load(&kShiftLimit))) {
        p = o::mul(p, y);
        y = o::add(y, o::one());
    }
    const o::ld w = o::div(o::one(), o::square(y));
    const o::ld lnp = o::ln_by_l2e(p);
    const o::ld lny = o::ln_by_l2e(y);
    o::ld s = o::load(&kC[7]);
    for (int k = 6; k >= 0; --k) s = o::add(o::load(&kC[k]), o::mul(w, s));
    const o::ld half = o::load(&kHalf);
    o::ld l = o::add(o::div(s, y), o::mul(half, o::load(&kLn2Pi)));
    l = o::sub(l, lnp);
    l = o::sub(l, y);
    l = o::add(l, o::mul(o::sub(y, half), lny));
    return pow2_split(o::mul(l, o::l2e()));
}

// FSIN with the reduction of arguments of 2^63 and more.
o::ld sine(o::ld v) {
    uint16_t sw;
    asm volatile(
        "fsin\n\t"
        "fnstsw %1"
        : "+t"(v), "=a"(sw));
    if (needs_reduction(sw)) {
        v = reduce_huge_argument(v);
        asm volatile("fsin" : "+t"(v));
    }
    return v;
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
        const o::ld s = sine(o::mul(o::load(&kPi), v));
        const o::ld g = gamma_core(o::sub(o::one(), v));
        r = o::div(o::load(&kPi), o::mul(s, g));
    }
    o::store(dst, r);
    return dst;
}

}  // extern "C"
