// SPDX-License-Identifier: MIT
// The finishing step and the delivery helpers (finish.h explains the
// method; the comments here give the arithmetic of each construction).
#include "finish.h"

#include "operand.h"
#include "x87.h"

namespace tcr {

namespace {

constexpr uint64_t kLow63 = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kAllOnes = ~0ull;

// Scale of the FADD operands for 2^-16382 <= |z| < 2^-16317.
constexpr int32_t kBandScale = 8192;

// One FMUL of (-1)^negative * a 2^(ea - 63) and b 2^(eb - 63).
void mul_of(bool negative, int32_t ea, uint64_t a, int32_t eb, uint64_t b, Ext80 *dst) {
    const Ext80 x = ext_normal(negative, ea, a);
    const Ext80 y = ext_normal(false, eb, b);
    x87_mul(&x, &y, dst);
}

void div_of(bool negative, int32_t ea, uint64_t a, int32_t eb, uint64_t b, Ext80 *dst) {
    const Ext80 x = ext_normal(negative, ea, a);
    const Ext80 y = ext_normal(false, eb, b);
    x87_div(&x, &y, dst);
}

// (-1)^negative * a b 2^(exp - 126) for a, b with their top bits set, as
// one FMUL: a 2^(sa - 63) times b 2^(exp - sa - 63), sa chosen so that both
// factors are normal for exp in [-32763, -16383] or [16384, 32764].
void product_at(bool negative, int32_t exp, uint64_t a, uint64_t b, Ext80 *dst) {
    const int32_t sa = exp < 0 ? -16382 : 16383;
    mul_of(negative, sa, a, exp - sa, b, dst);
}

}  // namespace

void deliver_class(bool negative, int32_t e, uint64_t nh, bool nb, bool point, Ext80 *dst) {
    // The class representative z' = (2n + (point ? 0 : 1)) 2^(e - 65) with
    // n = 2 nh + nb: hi = nh 2^(e - 63), lo = k 2^(e - 65).
    if (e >= -16317 && e <= 16383) {
        const unsigned k = 2u * unsigned(nb) + (point ? 0u : 1u);
        const Ext80 hi = ext_normal(negative, e, nh);
        const Ext80 lo = k == 0 ? ext_bits(negative ? 0x8000 : 0, 0)
                                : ext_normal(negative, e - 65 + (k >= 2 ? 1 : 0),
                                             k == 3 ? 0xC000000000000000ull : kTopBit);
        x87_add(&hi, &lo, dst);
        return;
    }
    if (e >= -16382 && e < -16317) {
        // hi + lo scaled by 2^8192 cannot underflow or overflow, and its p-bit
        // rounding r >= 2^(-16382 + 8192) times 2^-8192 is exact and normal.
        const unsigned k = 2u * unsigned(nb) + (point ? 0u : 1u);
        const Ext80 hi = ext_normal(negative, e + kBandScale, nh);
        const Ext80 lo = k == 0 ? ext_bits(negative ? 0x8000 : 0, 0)
                                : ext_normal(negative, e - 65 + kBandScale + (k >= 2 ? 1 : 0),
                                             k == 3 ? 0xC000000000000000ull : kTopBit);
        const Ext80 down = ext_normal(false, -kBandScale, kTopBit);
        x87_add_mul(&hi, &lo, &down, dst);
        return;
    }
    if (e < -32763) {
        deliver_underflow(negative, dst);
        return;
    }
    if (e > 32764) {
        deliver_overflow(negative, dst);
        return;
    }
    // One FMUL or FDIV; the factor's scale s (FMUL) or t (FDIV) keeps both
    // operands normal: below the normal range s = t = 16381, above it
    // s = -16383, t = -16381 (finish.h gives the ranges).
    const bool tiny = e < 0;
    const int32_t s = tiny ? 16381 : -16383;
    const int32_t t = tiny ? 16381 : -16381;
    if (point) {
        if (!nb) {
            // n even: z = nh 2^(e - 63), a 64-bit number: (nh 2^(e+s-63)) 2^-s
            mul_of(negative, e + s, nh, -s, kTopBit, dst);
            return;
        }
        if (nh == kAllOnes && e == -16383) {
            // (2^65 - 1) 2^-16447, where rounding to nearest decides tininess:
            // 2^65 - 1 = 31 * 8191 * 145295143558111, as (253921 2^46) times
            // (145295143558111 2^16) 2^(e - 126).
            product_at(negative, e, 253921ull << 46, 145295143558111ull << 16, dst);
            return;
        }
        point = false;  // an odd point elsewhere: delivered as the cell above
    }
    if (nh == kAllOnes) {
        // The two top cells of the binade, as a b 2^(e - 126):
        //   (2^65 - 1, 2^65):  (2^63 + 1)(2^64 - 2) = 2^127 - 2
        //   (2^65 - 2, 2^65 - 1): (2^63 + k)(2^64 - 2k) = 2^127 - 2k^2 with
        //     k = 2^31 - 1, 2k^2 in (2^62, 2^63)
        // (in units of 2^(e - 64), a b 2^-62).
        if (nb)
            product_at(negative, e, kTopBit + 1, kAllOnes - 1, dst);
        else
            product_at(negative, e, kTopBit + 0x7FFFFFFFull, 0xFFFFFFFF00000002ull, dst);
        return;
    }
    if (!nb) {
        // n = 2 nh even: a = nh + 1, a 2^(e - 63) (1 - 2^-64) =
        // (n + 2 - (n + 2) 2^-64) 2^(e - 64), and (n + 2) 2^-64 is in (1, 2).
        mul_of(negative, e + s, nh + 1, -1 - s, kAllOnes, dst);
    } else {
        // n = 2 nh + 1 odd: a = nh, a 2^(e - 63) / (1 - 2^-64) =
        // (n - 1 + (n - 1) / (2^64 - 1)) 2^(e - 64), the fraction in (1, 2).
        div_of(negative, e + t, nh, -1 + t, kAllOnes, dst);
    }
}

Ext80 *deliver_bits(Ext80 *dst, uint16_t se, uint64_t sig) {
    std::memcpy(dst->b, &sig, 8);
    std::memcpy(dst->b + 8, &se, 2);
    return dst;
}

Ext80 *deliver_zero_divide(bool negative, Ext80 *dst) {
    const Ext80 one = ext_normal(negative, 0, kTopBit);
    const Ext80 zero = ext_bits(0, 0);
    x87_div(&one, &zero, dst);
    return dst;
}

Ext80 *deliver_invalid(Ext80 *dst) {
    const Ext80 zero = ext_bits(0, 0);
    x87_div(&zero, &zero, dst);
    return dst;
}

Ext80 *deliver_nan(const Ext80 *x, Ext80 *dst) {
    const Ext80 zero = ext_bits(0, 0);
    x87_add(x, &zero, dst);
    return dst;
}

Ext80 *deliver_nan2(const Ext80 *x, const Ext80 *y, Ext80 *dst) {
    x87_add(x, y, dst);
    return dst;
}

void raise_denormal(const Ext80 *x) { x87_test(x); }

Ext80 *deliver_overflow(bool negative, Ext80 *dst) {
    // (2^64 - 1)^2 2^(2 16320): beyond every precision's largest value, and
    // not a 64-bit number (2^128 - 2^65 + 1 has 128 significant bits).
    mul_of(negative, 16383, kAllOnes, 16383, kAllOnes, dst);
    return dst;
}

Ext80 *deliver_underflow(bool negative, Ext80 *dst) {
    // (1 + 2^-63) 1.5 2^-32764: below half the smallest denormal, and not a
    // 64-bit number ((2^63 + 1) 3 has 65 significant bits).
    mul_of(negative, -16382, kTopBit + 1, -16382, 0xC000000000000000ull, dst);
    return dst;
}

}  // namespace tcr
