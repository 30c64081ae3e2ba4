// SPDX-License-Identifier: MIT
// 64-bit sums and differences with their carry, borrow or signed overflow,
// the full 64 x 64 product in 32-bit words, and the 128-bit division: the
// compiler's own where it has 128-bit integers, long division in 32-bit
// digits (one DIV per quotient digit) on 32-bit targets.
#include <cstring>

#include "convert/wideint.h"
#include "core/x87.h"

namespace {

inline void store64(void *dst, uint64_t v) { std::memcpy(dst, &v, 8); }

inline uint64_t mul32(uint32_t a, uint32_t b) { return uint64_t(a) * b; }

}  // namespace

namespace tnr {

namespace {

// (hi:lo) / d with hi < d, so that the quotient fits in 32 bits: one DIV.
inline uint32_t div_step(uint32_t hi, uint32_t lo, uint32_t d, uint32_t *rem) {
#if defined(__i386__)
    uint32_t quot;
    asm("divl %4" : "=a"(quot), "=d"(*rem) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    return quot;
#else
    const uint64_t num = uint64_t(hi) << 32 | lo;
    *rem = static_cast<uint32_t>(num % d);
    return static_cast<uint32_t>(num / d);
#endif
}

inline int words_in(const uint32_t w[4]) {
    int k = 4;
    while (k > 0 && w[k - 1] == 0) --k;
    return k;
}

}  // namespace

// Long division in 32-bit digits (Knuth's algorithm D): the divisor is
// normalised so that its top digit has its top bit set, each quotient digit
// is estimated from the top two digits of the running remainder by one
// 64 / 32 division, corrected at most twice against the next divisor digit,
// and the rare estimate that is still one too large is undone by adding the
// divisor back.
bool long_divide(const uint32_t n[4], const uint32_t d[4], uint32_t q[4], uint32_t r[4]) {
    const int dn = words_in(d);
    if (dn == 0) return false;
    const int nn = words_in(n);
    uint32_t qw[4] = {0, 0, 0, 0}, rw[4] = {0, 0, 0, 0};
    if (nn < dn) {
        for (int i = 0; i < 4; ++i) rw[i] = n[i];
    } else if (dn == 1) {
        uint32_t rem = 0;
        for (int i = nn - 1; i >= 0; --i) qw[i] = div_step(rem, n[i], d[0], &rem);
        rw[0] = rem;
    } else {
        const int s = __builtin_clz(d[dn - 1]);
        // Shifted copies: v has dn digits, u has nn + 1.
        uint32_t v[4], u[5];
        for (int i = dn - 1; i > 0; --i) v[i] = s ? (d[i] << s | d[i - 1] >> (32 - s)) : d[i];
        v[0] = d[0] << s;
        u[nn] = s ? n[nn - 1] >> (32 - s) : 0;
        for (int i = nn - 1; i > 0; --i) u[i] = s ? (n[i] << s | n[i - 1] >> (32 - s)) : n[i];
        u[0] = n[0] << s;
        const uint32_t vtop = v[dn - 1], vnext = v[dn - 2];
        for (int j = nn - dn; j >= 0; --j) {
            // Estimate: (u[j+dn] : u[j+dn-1]) / vtop, at most b - 1.  u[j+dn]
            // never exceeds vtop; when equal, the estimate is b - 1 and its
            // remainder u[j+dn-1] + vtop may reach b.
            uint64_t qhat, rhat;
            if (u[j + dn] >= vtop) {
                qhat = 0xFFFFFFFFu;
                rhat = uint64_t(u[j + dn - 1]) + vtop;
            } else {
                uint32_t rem;
                qhat = div_step(u[j + dn], u[j + dn - 1], vtop, &rem);
                rhat = rem;
            }
            while (rhat <= 0xFFFFFFFFu && qhat * vnext > (rhat << 32 | u[j + dn - 2])) {
                --qhat;
                rhat += vtop;
            }
            // u[j .. j+dn] -= qhat * v.
            uint64_t carry = 0;
            uint32_t borrow = 0;
            for (int i = 0; i < dn; ++i) {
                const uint64_t p = qhat * v[i] + carry;
                carry = p >> 32;
                const uint32_t pl = static_cast<uint32_t>(p), x = u[i + j];
                const uint32_t y = x - pl - borrow;
                borrow = (x < pl || (x == pl && borrow)) ? 1 : 0;
                u[i + j] = y;
            }
            const uint64_t top = uint64_t(carry) + borrow;
            const bool negative = u[j + dn] < top;
            u[j + dn] = static_cast<uint32_t>(u[j + dn] - top);
            if (negative) {
                // One too many: add the divisor back (the carry out of the
                // top digit cancels the borrow).
                --qhat;
                uint64_t c = 0;
                for (int i = 0; i < dn; ++i) {
                    const uint64_t t = uint64_t(u[i + j]) + v[i] + c;
                    u[i + j] = static_cast<uint32_t>(t);
                    c = t >> 32;
                }
                u[j + dn] = static_cast<uint32_t>(u[j + dn] + c);
            }
            qw[j] = static_cast<uint32_t>(qhat);
        }
        for (int i = 0; i < dn; ++i) rw[i] = s ? (u[i] >> s | u[i + 1] << (32 - s)) : u[i];
    }
    for (int i = 0; i < 4; ++i) {
        q[i] = qw[i];
        r[i] = rw[i];
    }
    return true;
}

#if defined(__x86_64__) && defined(__SIZEOF_INT128__)

namespace {

using u128 = unsigned __int128;

// (hi:lo) / d with hi < d: one 128 / 64 DIV.
inline uint64_t div_step64(uint64_t hi, uint64_t lo, uint64_t d, uint64_t *rem) {
    uint64_t quot;
    asm("divq %4" : "=a"(quot), "=d"(*rem) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    return quot;
}

inline u128 load_words(const uint32_t w[4]) {
    uint64_t lo, hi;
    std::memcpy(&lo, w, 8);
    std::memcpy(&hi, w + 2, 8);
    return static_cast<u128>(hi) << 64 | lo;
}

inline void store_words(uint32_t w[4], u128 v) {
    const uint64_t lo = static_cast<uint64_t>(v), hi = static_cast<uint64_t>(v >> 64);
    std::memcpy(w, &lo, 8);
    std::memcpy(w + 2, &hi, 8);
}

// Long division in 64-bit digits.  A divisor below 2^64 takes one or two
// DIV steps.  A wider one leaves a quotient below 2^64: it is estimated by
// one DIV of the dividend halved by the divisor's top 64 bits (normalised),
// which gives the quotient or one more than it after the shift back; one
// multiplication and comparison settle it.
inline bool divide(const uint32_t n[4], const uint32_t d[4], uint32_t q[4], uint32_t r[4]) {
    const u128 nv = load_words(n), dv = load_words(d);
    const uint64_t nh = static_cast<uint64_t>(nv >> 64), nl = static_cast<uint64_t>(nv);
    const uint64_t dh = static_cast<uint64_t>(dv >> 64), dl = static_cast<uint64_t>(dv);
    u128 qv, rv;
    if (dh == 0) {
        if (dl == 0) return false;
        uint64_t rem, qh = 0;
        if (nh >= dl) qh = div_step64(0, nh, dl, &rem);
        else rem = nh;
        const uint64_t ql = div_step64(rem, nl, dl, &rem);
        qv = static_cast<u128>(qh) << 64 | ql;
        rv = rem;
    } else {
        const int s = __builtin_clzll(dh);
        const uint64_t vtop = static_cast<uint64_t>((dv << s) >> 64);
        const u128 half = nv >> 1;
        uint64_t rem;
        const uint64_t q1 = div_step64(static_cast<uint64_t>(half >> 64), static_cast<uint64_t>(half), vtop, &rem);
        uint64_t q0 = (q1 >> (63 - s));
        if (q0 != 0) --q0;
        rv = nv - static_cast<u128>(q0) * dv;
        if (rv >= dv) {
            ++q0;
            rv -= dv;
        }
        qv = q0;
    }
    store_words(q, qv);
    store_words(r, rv);
    return true;
}

}  // namespace

#else

namespace {

inline bool divide(const uint32_t n[4], const uint32_t d[4], uint32_t q[4], uint32_t r[4]) {
    return long_divide(n, d, q, r);
}

}  // namespace

#endif

bool divide_words(const uint32_t n[4], const uint32_t d[4], uint32_t q[4], uint32_t r[4]) {
    return divide(n, d, q, r);
}

}  // namespace tnr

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
    UInt128 q, r;
    if (!tnr::divide(dividend->w, divisor->w, q.w, r.w)) return 0;
    // Written only now, so either result may share storage with an operand.
    if (quotient) *quotient = q;
    if (remainder) *remainder = r;
    return 1;
}

}  // extern "C"
