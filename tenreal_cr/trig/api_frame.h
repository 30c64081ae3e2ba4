// SPDX-License-Identifier: MIT
// The common frame of the public circular and hyperbolic functions:
// operand decoding, the special values at zero and infinity, DE for a
// denormal operand, and the delivery of a rounding class by the core's one
// final x87 instruction (core/finish.h).  Included by trig_api.cpp and
// hyper/hyper_api.cpp only.
#pragma once

#include "../core/finish.h"
#include "../core/operand.h"
#include "circular.h"
#include "inverse.h"

namespace tenreal_cr {
namespace api {

constexpr uint16_t kOneSe = 0x3FFF;

inline void deliver(const Result &r, Ext80 *dst) {
    switch (r.kind) {
        case Result::kRounded:
            tcr::deliver_class(r.neg, r.v.exp, r.v.hi, (r.v.lo >> 63) != 0, false, dst);
            return;
        case Result::kExact:
            tcr::finish(r.neg, tcr::Wide{tcr::U128{r.v.hi, r.v.lo}, static_cast<int32_t>(r.v.exp)}, 0, dst);
            return;
        case Result::kZero: tcr::deliver_bits(dst, r.neg ? 0x8000 : 0, 0); return;
        case Result::kInf: tcr::deliver_zero_divide(r.neg, dst); return;
        case Result::kInvalid: tcr::deliver_invalid(dst); return;
        case Result::kOverflow: tcr::deliver_overflow(r.neg, dst); return;
    }
}

inline Arg arg_of(const tcr::Operand &o) { return {o.negative, o.sig, o.exp}; }

// What a function gives at zero or at an infinity (signed: the argument's
// sign).
enum class At { kSameZero, kOne, kInvalid, kQuarterPi2, kSignedHalfPi, kSameInf, kPosInf, kSignedOne, kPosInfOnly };

// The frame of a unary function: NaNs and unsupported encodings as the
// unit's addition gives them, zeros and infinities by the rules, DE for a
// denormal operand, the class of anything else.
template <class Class>
Ext80 *unary(const Ext80 *x, Ext80 *dst, At at_zero, At at_inf, Class cls) {
    const tcr::Operand o = tcr::decode(x);
    switch (o.kind) {
        case tcr::Kind::qnan:
        case tcr::Kind::snan:
        case tcr::Kind::unsupported: return tcr::deliver_nan(x, dst);
        case tcr::Kind::zero:
        case tcr::Kind::infinity: {
            const At at = o.kind == tcr::Kind::zero ? at_zero : at_inf;
            const uint16_t sign = o.negative ? 0x8000 : 0;
            switch (at) {
                case At::kSameZero: return tcr::deliver_bits(dst, sign, 0);
                case At::kOne: return tcr::deliver_bits(dst, kOneSe, 1ull << 63);
                case At::kSignedOne: return tcr::deliver_bits(dst, uint16_t(sign | kOneSe), 1ull << 63);
                case At::kSameInf: return tcr::deliver_bits(dst, uint16_t(sign | 0x7FFF), 1ull << 63);
                case At::kPosInf: return tcr::deliver_bits(dst, 0x7FFF, 1ull << 63);
                case At::kPosInfOnly:
                    if (o.negative) return tcr::deliver_invalid(dst);
                    return tcr::deliver_bits(dst, 0x7FFF, 1ull << 63);
                case At::kInvalid: return tcr::deliver_invalid(dst);
                case At::kQuarterPi2: deliver(quarter_pi_class(2, false), dst); return dst;
                case At::kSignedHalfPi: deliver(quarter_pi_class(2, o.negative), dst); return dst;
            }
            return dst;
        }
        case tcr::Kind::denormal:
        case tcr::Kind::normal: break;
    }
    const Result r = cls(arg_of(o));
    // DE first, as a pre-computation exception; none when the result is a
    // domain error (the invalid operation takes precedence on the unit)
    if (o.kind == tcr::Kind::denormal && r.kind != Result::kInvalid) tcr::raise_denormal(x);
    deliver(r, dst);
    return dst;
}

// The same with a fast entry: a normal x goes to fast(arg, approx) first,
// and when that gives an approximation whose bound decides the rounding it
// is delivered at once (a normal operand raises no DE); anything else takes
// the frame above.
template <class Fast, class Class>
Ext80 *unary_fast(const Ext80 *x, Ext80 *dst, At at_zero, At at_inf, Fast fast, Class cls) {
    const uint64_t sig = tcr::sig_bits(x);
    const uint16_t se = tcr::se_bits(x);
    const uint32_t biased = se & 0x7FFFu;
    if (biased - 1 < 0x7FFEu && (sig >> 63)) {
        Approx a;
        if (fast(Arg{(se >> 15) != 0, sig, int(biased) - tcr::kExpBias}, a) &&
            tcr::finish(a.neg, tcr::Wide{tcr::U128{a.v.hi, a.v.lo}, static_cast<int32_t>(a.v.exp)}, a.err, dst))
            return dst;
    }
    return unary(x, dst, at_zero, at_inf, cls);
}

}  // namespace api
}  // namespace tenreal_cr
