// SPDX-License-Identifier: MIT
// Operand decoding for the correctly rounded functions (shared; stable
// interface: extend, do not rename).
//
// decode(x) reads the 10 bytes of x with integer loads only (no x87, no
// flag) and classifies them as the unit's arithmetic sees them:
//
//   Kind          encodings                                 the unit's arithmetic
//   zero          exponent 0, significand 0                 exact zero
//   normal        exponent 1..0x7FFE, integer bit set       -
//   denormal      exponent 0, significand != 0, including   DE as an operand
//                 the pseudo-denormals (integer bit set,
//                 the value of the normal of exponent 1)
//   infinity      exponent 0x7FFF, significand 2^63         -
//   qnan          exponent 0x7FFF, bits 63 and 62 set       propagated, no flag
//   snan          exponent 0x7FFF, bit 63 set, bit 62       IE, comes back quieted
//                 clear, fraction != 0
//   unsupported   exponent 1..0x7FFF with the integer bit   IE, the indefinite
//                 clear (unnormals, pseudo-zeros,
//                 pseudo-infinities, pseudo-NaNs)
//
// For normal and denormal operands, sig has its top bit set and
// |x| = sig * 2^(exp - 63), so that 2^exp <= |x| < 2^(exp + 1); denormals
// come normalised (exp from -16382 - 63 = -16445 up to -16382).  For the
// other kinds exp and sig hold the raw fields (sig as stored, exp the biased
// exponent).  negative is the sign bit for every kind.
#pragma once

#include <cstdint>
#include <cstring>

#include "tenreal.h"

namespace tcr {

enum class Kind : uint8_t { zero, normal, denormal, infinity, qnan, snan, unsupported };

struct Operand {
    Kind kind;
    bool negative;
    int32_t exp;
    uint64_t sig;
};

constexpr int32_t kExpBias = 16383;
constexpr uint64_t kTopBit = 0x8000000000000000ull;

inline uint64_t sig_bits(const Ext80 *x) {
    uint64_t s;
    std::memcpy(&s, x->b, 8);
    return s;
}
inline uint16_t se_bits(const Ext80 *x) {
    uint16_t w;
    std::memcpy(&w, x->b + 8, 2);
    return w;
}

inline Operand decode(const Ext80 *x) {
    const uint64_t sig = sig_bits(x);
    const uint16_t se = se_bits(x);
    const bool neg = (se & 0x8000) != 0;
    const int32_t biased = se & 0x7FFF;
    if (biased == 0) {
        if (sig == 0) return Operand{Kind::zero, neg, 0, 0};
        const unsigned lz = unsigned(__builtin_clzll(sig));
        return Operand{Kind::denormal, neg, -16382 - int32_t(lz), sig << lz};
    }
    if (!(sig & kTopBit)) return Operand{Kind::unsupported, neg, biased, sig};
    if (biased == 0x7FFF) {
        if (sig == kTopBit) return Operand{Kind::infinity, neg, biased, sig};
        return Operand{(sig & 0x4000000000000000ull) ? Kind::qnan : Kind::snan, neg, biased, sig};
    }
    return Operand{Kind::normal, neg, biased - kExpBias, sig};
}

// A NaN or an unsupported encoding: the operands that deliver_nan and
// deliver_nan2 (finish.h) hand to the unit.
inline bool is_nan_or_unsupported(Kind k) { return k == Kind::qnan || k == Kind::snan || k == Kind::unsupported; }
// A finite non-zero value (normal or denormal).
inline bool is_finite_nonzero(Kind k) { return k == Kind::normal || k == Kind::denormal; }

}  // namespace tcr
