// SPDX-License-Identifier: MIT
// 64-bit sums and differences with their carry, borrow or signed overflow,
// the full 64 x 64 product and the 128-bit division, in 32-bit words so that
// the same code serves 32-bit targets.
#include <cstring>

#include "core/x87.h"

namespace {

inline void store64(void *dst, uint64_t v) { std::memcpy(dst, &v, 8); }

// A 128-bit value as two 64-bit halves.
struct U128 {
    uint64_t hi, lo;
};

inline U128 load128(const UInt128 *p) {
    return {uint64_t(p->w[3]) << 32 | p->w[2], uint64_t(p->w[1]) << 32 | p->w[0]};
}

inline void store128(UInt128 *p, U128 v) {
    p->w[0] = static_cast<uint32_t>(v.lo);
    p->w[1] = static_cast<uint32_t>(v.lo >> 32);
    p->w[2] = static_cast<uint32_t>(v.hi);
    p->w[3] = static_cast<uint32_t>(v.hi >> 32);
}

inline uint64_t mul32(uint32_t a, uint32_t b) { return uint64_t(a) * b; }

}  // namespace

extern "C" {

int32_t TENREAL_CALL tenreal_add64(uint64_t a, uint64_t b, uint64_t *dst) {
    const uint64_t s = a + b;
    store64(dst, s);
    return s < a;
}

int32_t TENREAL_CALL tenreal_addi64(int64_t a, int64_t b, int64_t *dst) {
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b), s = ua + ub;
    store64(dst, s);
    // Operands of one sign and a sum of the other.
    return static_cast<int32_t>(((ua ^ s) & (ub ^ s)) >> 63);
}

int32_t TENREAL_CALL tenreal_sub64(uint64_t a, uint64_t b, uint64_t *dst) {
    store64(dst, a - b);
    return a < b;
}

int32_t TENREAL_CALL tenreal_subi64(int64_t a, int64_t b, int64_t *dst) {
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b), d = ua - ub;
    store64(dst, d);
    // Operands of different signs and a difference of the subtrahend's sign.
    return static_cast<int32_t>(((ua ^ ub) & (ua ^ d)) >> 63);
}

void TENREAL_CALL tenreal_ui64x64to128(uint64_t a, uint64_t b, UInt128 *dst) {
    const uint32_t al = static_cast<uint32_t>(a), ah = static_cast<uint32_t>(a >> 32);
    const uint32_t bl = static_cast<uint32_t>(b), bh = static_cast<uint32_t>(b >> 32);
    const uint64_t ll = mul32(al, bl), hl = mul32(ah, bl), lh = mul32(al, bh), hh = mul32(ah, bh);
    // Column sums of the 32-bit words; each fits in 64 bits with its carries.
    const uint64_t mid = (ll >> 32) + static_cast<uint32_t>(hl) + static_cast<uint32_t>(lh);
    const uint64_t high = hh + (hl >> 32) + (lh >> 32) + (mid >> 32);
    dst->w[0] = static_cast<uint32_t>(ll);
    dst->w[1] = static_cast<uint32_t>(mid);
    dst->w[2] = static_cast<uint32_t>(high);
    dst->w[3] = static_cast<uint32_t>(high >> 32);
}

int32_t TENREAL_CALL tenreal_ui128div(const UInt128 *dividend, const UInt128 *divisor, UInt128 *quotient,
                                      UInt128 *remainder) {
    const U128 d = load128(divisor);
    if ((d.hi | d.lo) == 0) return 0;
    U128 q = load128(dividend), r = {0, 0};
    for (int step = 0; step < 128; ++step) {
        // (r, q) <<= 1.  r holds no more than the step + 1 dividend bits shifted
        // in so far, so nothing leaves its top.
        r.hi = r.hi << 1 | r.lo >> 63;
        r.lo = r.lo << 1 | q.hi >> 63;
        q.hi = q.hi << 1 | q.lo >> 63;
        q.lo <<= 1;
        if (r.hi > d.hi || (r.hi == d.hi && r.lo >= d.lo)) {
            const uint64_t borrow = r.lo < d.lo;
            r.lo -= d.lo;
            r.hi -= d.hi + borrow;
            q.lo |= 1;
        }
    }
    if (quotient) store128(quotient, q);
    if (remainder) store128(remainder, r);
    return 1;
}

}  // extern "C"
