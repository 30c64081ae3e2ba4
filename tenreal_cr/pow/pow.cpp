// SPDX-License-Identifier: MIT
// tenreal_cr_pow: x^y, correctly rounded.
//
// Method
// ------
// After the special values and the exact cases (pow_exact.cpp: every
// argument whose result lies on the 65-bit grid, delivered exactly), |x|^y =
// 2^t with t = y log2|x|:
// - log2|x| from the logarithms' fast kernel (log_fast.h: absolute error
//   below 2^-91.4; relative 2^-88 next to 1, log1p_small's) or, should that
//   leave the rounding open, from the more accurate one (log_kernel.cpp:
//   2^-106 relative, 2^-88 at worst next to 1), or exactly g for |x| = 2^g;
// - t = y L from the top 128 bits of the 192-bit product, in fixed point t = K + F/2^128
//   (K = floor(t)), truncated: the error DT (units of 2^-128) is L's bound
//   times |y|, plus 2^16 + 2 for the truncations;
// - 2^(K + F/2^128) from the exponentials' exp2_fixed (exp/exp_kernel.h:
//   relative error below 2^-84, its bound a.err in units of its last bit);
// - |2^t - v| within a.err + (3/4) DT + 1 units (2^t log 2 DT 2^-128 is at
//   most 0.6932 DT units of v's last bit, v being normalised; the
//   second-order term, under (DT ln 2 2^-128)^2 2^127, is below one unit
//   while DT < 2^56, which is required, and the bound stays below 2^57).
// finish() rounds it when that bound decides, for every control word;
// otherwise the same with the accurate logarithm, and then the accurate
// path (pow_accurate.cpp), which encloses |x|^y ever more
// tightly, which decides since the exact value is off the grid. Far out of
// range (|t| >= 2^15) the result is an overflow or underflow whatever the
// precision; within 2^-71 of 0, 2^t lies strictly inside the grid cell next
// to 1 on t's side, which is delivered directly (the fast path could never
// separate it from 1).
//
// Special values (C99 Annex F) and flags:
//   pow(x, +-0) = 1 for any x, even a quiet NaN; pow(+1, y) = 1 for any y,
//   even a quiet NaN; a signalling NaN or unsupported operand still signals
//   (the unit's NaN or indefinite with IE, as for any other arguments: an
//   operand that signals always signals);
//   pow(+-0, y) = +-inf with ZE for odd integers y < 0, +inf with ZE for
//   other y < 0 (and y = -inf: +inf, no flag), +-0 for odd integers y > 0,
//   +0 for other y > 0;
//   pow(-1, +-inf) = 1; pow(x, -inf) = +inf for |x| < 1, +0 for |x| > 1;
//   pow(x, +inf) = +0 for |x| < 1, +inf for |x| > 1;
//   pow(-inf, y) = -0 for odd integers y < 0, +0 for other y < 0, -inf for
//   odd integers y > 0, +inf for other y > 0; pow(+inf, y) = +0 for y < 0,
//   +inf for y > 0;
//   pow(x, y) for finite x < 0 and finite non-integer y: the indefinite with
//   IE (no DE: a domain error comes first, as on the unit);
//   otherwise a NaN operand gives the unit's NaN of the two; a denormal
//   operand raises DE first.

#include "pow_accurate.h"
#include "pow_exact.h"

#include "../log/log_fast.h"
#include "../log/log_kernel.h"
#include "../log/log_public.h"
#include "core/finish.h"
#include "exp/exp_kernel.h"
#include "core/operand.h"
#include "tenreal_cr.h"

namespace tenreal_cr::powk {

namespace {

using w::U128;

enum class Parity { not_integer, even, odd };

Parity parity(const tcr::Operand &y) {  // y finite non-zero
    if (y.exp >= 64) return Parity::even;
    if (y.exp < 0) return Parity::not_integer;
    const unsigned frac = static_cast<unsigned>(63 - y.exp);  // bits below the units bit
    if (frac && (y.sig << (64 - frac)) != 0) return Parity::not_integer;
    return ((y.sig >> frac) & 1) ? Parity::odd : Parity::even;
}

Ext80 *one(Ext80 *dst) { return tcr::deliver_bits(dst, 0x3FFF, tcr::kTopBit); }
Ext80 *inf(bool neg, Ext80 *dst) { return tcr::deliver_bits(dst, neg ? 0xFFFF : 0x7FFF, tcr::kTopBit); }
Ext80 *zero(bool neg, Ext80 *dst) { return tcr::deliver_bits(dst, neg ? 0x8000 : 0, 0); }

// |x| compared with 1 for a finite or infinite x: -1, 0, 1
int cmp_one(const tcr::Operand &x) {
    if (x.kind == tcr::Kind::zero) return -1;
    if (x.kind == tcr::Kind::infinity) return 1;
    if (x.exp != 0) return x.exp < 0 ? -1 : 1;
    return x.sig == tcr::kTopBit ? 0 : 1;
}

bool signals(tcr::Kind k) { return k == tcr::Kind::snan || k == tcr::Kind::unsupported; }

// The fast path, with log2 |x| from the logarithms' fast kernel or, when
// precise, from the more accurate one: false when its bound leaves the
// rounding open (nothing stored then).
bool fast(const tcr::Operand &x, const tcr::Operand &y, bool neg, bool precise, Ext80 *dst) {
    logk::Approx L;  // log2 |x|
    if (x.sig == tcr::kTopBit) {
        const uint32_t g = static_cast<uint32_t>(x.exp < 0 ? -x.exp : x.exp);
        const int top = 31 - __builtin_clz(g);
        L = logk::Approx{x.exp < 0, U128{static_cast<uint64_t>(g) << (63 - top), 0}, top - 127, 0};
    } else {
        const logk::Arg X{x.sig, x.exp, 0};
        L = precise               ? logk::log_precise(X, logk::Base::two)
            : logk::near_one(X)   ? logk::log_near_one(X, logk::Base::two)
                                  : logk::log_fast_inline<logk::Base::two>(x.sig, x.exp, 0);
        if (L.err >= uint64_t{1} << 61) return false;  // (a kernel's "no bound": never so here)
    }
    const bool tneg = L.neg != y.negative;
    const U128 Q = tcr::mul128x64_hi(L.sig, y.sig);  // |t| = (Q 2^64 + below) 2^(L.scale + y.exp - 63)
    const int sh = L.scale + y.exp - 63 + 128;     // t 2^128 = P 2^sh, P = L.sig y.sig
    const int top = Q.hi >> 63 ? 191 : 190;        // P's leading bit (L.sig and y.sig are normalised)
    const int tb = top + sh - 128;                 // 2^tb <= |t| < 2^(tb+1)
    if (tb >= 15) {
        if (tneg) tcr::deliver_underflow(neg, dst);
        else tcr::deliver_overflow(neg, dst);
        return true;
    }
    if (tb < -71) {
        // 0 < |t| < 2^-70 (L's relative error is far below 1): 2^t within
        // 2^-70.5 of 1, inside the cell next to 1 (2^-64 wide above it,
        // 2^-65 below); 1 +- 2^-100 lies there too
        const U128 v = tneg ? U128{0xFFFFFFFFFFFFFFFFu, 0xFFFFFFF000000000u} : U128{tcr::kTopBit, uint64_t{1} << 27};
        return tcr::finish(neg, tcr::Wide{v, tneg ? -1 : 0}, 0, dst);
    }
    // |t| 2^128 = K 2^128 + F, truncated: Q 2^-s with s = -sh - 64 in
    // [-16, 71] (-71 <= tb < 15); P's low word, which Q drops, is below
    // 2^(64 + sh) <= 2^16 units of 2^-128 (sh <= 142 - top <= -48)
    const int s = -sh - 64;
    uint64_t K = 0;
    U128 F;
    if (s >= 0) {
        F = tcr::shr(Q, static_cast<unsigned>(s));
    } else {
        K = Q.hi >> (64 + s);
        F = tcr::shl(Q, static_cast<unsigned>(-s));
    }
    if (tneg) {  // t = -(K 2^128 + F): floor and fraction of the two's complement
        K = 0 - K - (tcr::is_zero(F) ? 0 : 1);
        F = tcr::sub(U128{0, 0}, F);
    }
    // DT: L.err |y| 2^sh (rounded up) + 2^16 + 2
    uint64_t dt = (uint64_t{1} << 16) + 2;
    if (L.err != 0) {
        const U128 e = w::mul64(L.err, y.sig);
        const unsigned r = static_cast<unsigned>(-sh);
        const U128 es = w::shr(e, r);
        if (es.hi != 0 || es.lo >> 56) return false;
        dt += es.lo + 1;
    }
    const tcr::Approx a = tcr::exp2_fixed(static_cast<int32_t>(static_cast<int64_t>(K)), F);
    return tcr::finish(neg, a.v, a.err + dt - dt / 4 + 1, dst);
}

}  // namespace

}  // namespace tenreal_cr::powk

using namespace tenreal_cr;

TENREAL_CR_API Ext80 *TENREAL_CALL tenreal_cr_pow(const Ext80 *xp, const Ext80 *yp, Ext80 *dst) {
    const tcr::Operand x = tcr::decode(xp), y = tcr::decode(yp);
    using powk::Parity;
    // pow(x, +-0) = 1 and pow(+1, y) = 1, quiet NaNs included
    const bool x_is_one = x.kind == tcr::Kind::normal && !x.negative && x.exp == 0 && x.sig == tcr::kTopBit;
    if ((y.kind == tcr::Kind::zero && !powk::signals(x.kind)) || (x_is_one && !powk::signals(y.kind))) {
        if (x.kind == tcr::Kind::denormal) tcr::raise_denormal(xp);
        else if (y.kind == tcr::Kind::denormal) tcr::raise_denormal(yp);
        return powk::one(dst);
    }
    if (tcr::is_nan_or_unsupported(x.kind) || tcr::is_nan_or_unsupported(y.kind)) return tcr::deliver_nan2(xp, yp, dst);
    const bool y_finite = tcr::is_finite_nonzero(y.kind);
    const Parity py = y_finite ? powk::parity(y) : Parity::even;
    // domain error before DE
    if (x.negative && tcr::is_finite_nonzero(x.kind) && y_finite && py == Parity::not_integer)
        return tcr::deliver_invalid(dst);
    if (x.kind == tcr::Kind::denormal) tcr::raise_denormal(xp);
    else if (y.kind == tcr::Kind::denormal) tcr::raise_denormal(yp);
    if (y.kind == tcr::Kind::infinity) {
        const int c = powk::cmp_one(x);
        if (c == 0) return powk::one(dst);  // (-1)^+-inf
        return (c < 0) != y.negative ? powk::zero(false, dst) : powk::inf(false, dst);
    }
    const bool odd = py == Parity::odd;
    if (x.kind == tcr::Kind::infinity) {
        const bool neg = x.negative && odd;
        return y.negative ? powk::zero(neg, dst) : powk::inf(neg, dst);
    }
    if (x.kind == tcr::Kind::zero) {
        const bool neg = x.negative && odd;
        return y.negative ? tcr::deliver_zero_divide(neg, dst) : powk::zero(neg, dst);
    }
    // x and y finite, non-zero; x < 0 only with an integer y
    const bool neg = x.negative && odd;
    powk::Exact ex;
    if (powk::pow_exact(x.sig, x.exp, y.sig, y.exp, y.negative, &ex)) {
        // An exact result beyond the reach of one instruction (2^+-32765)
        // behaves, for every control word, as any other exact value far out
        // of range with the same significand: overflow or underflow, PE
        // only when masked (rounding it inexactly), UE or OE alone in the
        // trap. 2^+-32000 times it is within reach.
        const int lz = w::clz(ex.odd);
        int64_t e = ex.e2 + 127 - lz;  // odd 2^e2 = (odd << lz) 2^(e - 127)
        if (ex.huge || e > 32000 || e < -32000) e = (ex.huge ? ex.e2 > 0 : e > 0) ? 32000 : -32000;
        tcr::finish(neg, tcr::Wide{w::shl(ex.odd, static_cast<unsigned>(lz)), static_cast<int32_t>(e)}, 0, dst);
        return dst;
    }
    if (powk::fast(x, y, neg, false, dst) || powk::fast(x, y, neg, true, dst)) return dst;
    powk::pow_decide(x.sig, x.exp, y.negative, y.sig, y.exp, neg, dst);
    return dst;
}
