// SPDX-License-Identifier: MIT
// A small fixed-capacity unsigned integer for the exact conversions: 32-bit
// limbs, least significant first, no allocation.  The callers size N from
// the exponent range of the format, so the capacity checks never fire on a
// correct computation; they stop the process rather than write past the end.
#pragma once

#include <cstdint>

#include "intmath.h"

namespace numtext {

// 5^k for k <= 13, the powers of five that fit in a limb.
constexpr uint32_t pow5_limb(int k) { return static_cast<uint32_t>(kPow5u64[k]); }

// 5^(64 j) for j = 0 .. kLongPow5Steps, computed by the compiler: scaling by a
// large power of five is then one long multiplication, not hundreds of short
// ones.
constexpr int kLongPow5Step = 64;
constexpr int kLongPow5Steps = 78;  // 5^(64 x 78) = 5^4992: the whole decimal exponent range
constexpr int kLongPow5Limbs = 5 * kLongPow5Steps * (kLongPow5Steps + 1) / 2 + kLongPow5Steps + 1;

struct LongPow5Table {
    uint32_t limbs[kLongPow5Limbs];
    int offset[kLongPow5Steps + 1];
    int size[kLongPow5Steps + 1];
};

constexpr LongPow5Table make_long_pow5() {
    LongPow5Table t{};
    uint32_t cur[kLongPow5Steps * 5 + 1] = {1};
    int n = 1, at = 0;
    for (int j = 0; j <= kLongPow5Steps; ++j) {
        t.offset[j] = at;
        t.size[j] = n;
        for (int i = 0; i < n; ++i) t.limbs[at++] = cur[i];
        // cur *= 5^64, as 5^13 four times and 5^12 once
        for (int step = 0; step < 5; ++step) {
            const uint64_t m = pow5_limb(step < 4 ? 13 : 12);
            uint64_t carry = 0;
            for (int i = 0; i < n; ++i) {
                const uint64_t x = static_cast<uint64_t>(cur[i]) * m + carry;
                cur[i] = static_cast<uint32_t>(x);
                carry = x >> 32;
            }
            if (carry) cur[n++] = static_cast<uint32_t>(carry);
        }
    }
    return t;
}

inline constexpr LongPow5Table kLongPow5 = make_long_pow5();

template <int N>
struct Big {
    uint32_t w[N];
    int n = 0;  // limbs in use; w[n - 1] != 0 unless n == 0

    static void room(int limbs) {
        if (limbs > N) __builtin_trap();
    }

    void set_u64(uint64_t v) {
        n = 0;
        while (v) {
            w[n++] = static_cast<uint32_t>(v);
            v >>= 32;
        }
    }
    void set_pow2(int k) {
        const int limbs = k >> 5;
        room(limbs + 1);
        for (int i = 0; i < limbs; ++i) w[i] = 0;
        w[limbs] = 1u << (k & 31);
        n = limbs + 1;
    }
    bool zero() const { return n == 0; }
    void trim() {
        while (n > 0 && w[n - 1] == 0) --n;
    }
    int bitlen() const { return n == 0 ? 0 : 32 * n - __builtin_clz(w[n - 1]); }
    // Any bit below position i set?
    bool any_below(int i) const {
        if (i <= 0) return false;
        const int limbs = i >> 5;
        for (int k = 0; k < limbs && k < n; ++k)
            if (w[k]) return true;
        return (i & 31) && limbs < n && (w[limbs] & ((1u << (i & 31)) - 1u));
    }
    // 64 bits starting at bit position lo (which may be negative: zeros below 0).
    uint64_t bits64(int lo) const {
        uint64_t r = 0;
        for (int k = 0; k < 64; k += 32) {
            const int pos = lo + k;
            // 32 bits at pos
            uint32_t part;
            if (pos >= 0) {
                const int li = pos >> 5, b = pos & 31;
                const uint32_t a = li < n ? w[li] : 0u;
                const uint32_t c = li + 1 < n ? w[li + 1] : 0u;
                part = b ? (a >> b) | (c << (32 - b)) : a;
            } else if (pos > -32) {
                part = (n > 0 ? w[0] : 0u) << -pos;
            } else {
                part = 0;
            }
            r |= static_cast<uint64_t>(part) << k;
        }
        return r;
    }

    void mul_small(uint32_t m) {
        uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t t = static_cast<uint64_t>(w[i]) * m + carry;
            w[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) {
            room(n + 1);
            w[n++] = static_cast<uint32_t>(carry);
        }
    }
    void add_small(uint32_t a) {
        uint64_t carry = a;
        for (int i = 0; i < n && carry; ++i) {
            const uint64_t t = static_cast<uint64_t>(w[i]) + carry;
            w[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) {
            room(n + 1);
            w[n++] = static_cast<uint32_t>(carry);
        }
    }
    // *this *= b[0 .. bn), schoolbook.
    void mul_limbs(const uint32_t *b, int bn) {
        if (n == 0) return;
        room(n + bn);
        uint32_t out[N];
        for (int i = 0; i < n + bn; ++i) out[i] = 0;
        for (int i = 0; i < n; ++i) {
            uint64_t carry = 0;
            const uint64_t a = w[i];
            for (int j = 0; j < bn; ++j) {
                const uint64_t t = a * b[j] + out[i + j] + carry;
                out[i + j] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
            out[i + bn] = static_cast<uint32_t>(carry);
        }
        n += bn;
        for (int i = 0; i < n; ++i) w[i] = out[i];
        trim();
    }
    void mul_pow5(int k) {
        while (k >= kLongPow5Step) {
            const int j = k / kLongPow5Step < kLongPow5Steps ? k / kLongPow5Step : kLongPow5Steps;
            mul_limbs(kLongPow5.limbs + kLongPow5.offset[j], kLongPow5.size[j]);
            k -= j * kLongPow5Step;
        }
        for (; k >= 13; k -= 13) mul_small(pow5_limb(13));
        if (k) mul_small(pow5_limb(k));
    }
    void shl(int bits) {
        if (n == 0 || bits == 0) return;
        const int limbs = bits >> 5, b = bits & 31;
        room(n + limbs + 1);
        if (b == 0) {
            for (int i = n - 1; i >= 0; --i) w[i + limbs] = w[i];
            n += limbs;
        } else {
            const uint32_t top = w[n - 1] >> (32 - b);
            for (int i = n - 1; i > 0; --i) w[i + limbs] = (w[i] << b) | (w[i - 1] >> (32 - b));
            w[limbs] = w[0] << b;
            n += limbs;
            if (top) w[n++] = top;
        }
        for (int i = 0; i < limbs; ++i) w[i] = 0;
    }
    // *this -= o, with *this >= o.
    void sub(const Big &o) {
        uint32_t borrow = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t t = static_cast<uint64_t>(w[i]) - (i < o.n ? o.w[i] : 0u) - borrow;
            w[i] = static_cast<uint32_t>(t);
            borrow = static_cast<uint32_t>(t >> 63);
            if (i >= o.n && !borrow) break;
        }
        trim();
    }
};

template <int N>
int compare(const Big<N> &a, const Big<N> &b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// Compares a + b with c.
template <int N>
int compare_sum(const Big<N> &a, const Big<N> &b, const Big<N> &c) {
    const int top = a.n > b.n ? a.n : b.n;
    if (top + 1 < c.n) return -1;
    if (top > c.n) return 1;
    // Walk from the top keeping the difference (a + b) - c over the limbs
    // seen so far: it stays in a small window or decides the answer.
    int64_t diff = 0;
    for (int i = (c.n > top ? c.n : top) - 1; i >= 0; --i) {
        const int64_t ai = i < a.n ? a.w[i] : 0, bi = i < b.n ? b.w[i] : 0, ci = i < c.n ? c.w[i] : 0;
        diff = diff * 4294967296LL + ai + bi - ci;
        if (diff >= 2) return 1;    // the lower limbs cannot take back 2 units
        if (diff <= -2) return -1;  // nor give back more than 1
    }
    return diff > 0 ? 1 : (diff < 0 ? -1 : 0);
}

// The next decimal digit: r = 10 r mod s, returning floor(10 r / s), in one
// pass over the limbs.  The caller keeps r < s and s's top limb in
// [2^27, 2^28) (quorem_shift), so 10 r has no more limbs than s and the
// estimate from the top limbs is at most one short.
template <int N>
uint32_t digit_step(Big<N> &r, const Big<N> &s) {
    const int n = s.n;
    for (int i = r.n; i < n; ++i) r.w[i] = 0;
    // Estimate from the top limb of 10 r, never above the true digit.
    const uint64_t top = 10ull * r.w[n - 1] + (n >= 2 ? (10ull * r.w[n - 2]) >> 32 : 0);
    uint32_t q = static_cast<uint32_t>(top / (static_cast<uint64_t>(s.w[n - 1]) + 1));
    uint64_t c10 = 0, cq = 0;
    uint32_t borrow = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t x = static_cast<uint64_t>(r.w[i]) * 10 + c10;
        c10 = x >> 32;
        const uint64_t p = static_cast<uint64_t>(s.w[i]) * q + cq;
        cq = p >> 32;
        const uint64_t t = static_cast<uint64_t>(static_cast<uint32_t>(x)) - static_cast<uint32_t>(p) - borrow;
        r.w[i] = static_cast<uint32_t>(t);
        borrow = static_cast<uint32_t>(t >> 63);
    }
    r.n = n;
    r.trim();
    while (compare(r, s) >= 0) {
        r.sub(s);
        ++q;
    }
    return q;
}


// Nine digits at once: r = 10^9 r mod s, returning floor(10^9 r / s), under
// the same conditions as digit_step.  The estimate divides the top 32 bits
// of r by the top 32 bits of s plus one (both taken at the bit where s's top
// 32 bits start), so it is never above the true quotient and, with s's top
// bit of those 32 set, falls short by less than 10^9 / 2^30 + 1, that is by
// at most one.
template <int N>
uint32_t chunk_step(Big<N> &r, const Big<N> &s) {
    constexpr uint32_t kChunk = 1000000000u;
    const int n = s.n;
    for (int i = r.n; i < n; ++i) r.w[i] = 0;
    r.n = n;
    const int lo = 32 * (n - 2) + 28;
    const uint64_t a = r.bits64(lo) & 0xFFFFFFFFu, b = (s.bits64(lo) & 0xFFFFFFFFu) + 1;
    const uint32_t q0 = static_cast<uint32_t>(a * kChunk / b);
    uint64_t cm = 0, cq = 0;
    uint32_t borrow = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t x = static_cast<uint64_t>(r.w[i]) * kChunk + cm;
        cm = x >> 32;
        const uint64_t p = static_cast<uint64_t>(s.w[i]) * q0 + cq;
        cq = p >> 32;
        const uint64_t t = static_cast<uint64_t>(static_cast<uint32_t>(x)) - static_cast<uint32_t>(p) - borrow;
        r.w[i] = static_cast<uint32_t>(t);
        borrow = static_cast<uint32_t>(t >> 63);
    }
    r.trim();
    uint32_t q = q0;
    while (compare(r, s) >= 0) {
        r.sub(s);
        ++q;
    }
    return q;
}


// Shift that brings the top limb of s into [2^27, 2^28).
template <int N>
int quorem_shift(const Big<N> &s) {
    return (__builtin_clz(s.w[s.n - 1]) - 4) & 31;
}

// q = u / v, u replaced by the remainder (long division with 32-bit limbs;
// v not zero).  q needs u.n - v.n + 1 limbs, scratch u.n + 1.
template <int N>
void divide(Big<N> &u, const Big<N> &v, Big<N> &q, Big<N> &un, Big<N> &vn) {
    const int n = v.n, m = u.n;
    if (m < n) {
        q.n = 0;
        return;
    }
    if (n == 1) {
        uint64_t rem = 0;
        const uint32_t d = v.w[0];
        for (int i = m - 1; i >= 0; --i) {
            const uint64_t cur = (rem << 32) | u.w[i];
            q.w[i] = static_cast<uint32_t>(cur / d);
            rem = cur % d;
        }
        q.n = m;
        q.trim();
        u.set_u64(rem);
        return;
    }
    Big<N>::room(m + 1);
    const int s = __builtin_clz(v.w[n - 1]);
    for (int i = n - 1; i > 0; --i) vn.w[i] = (v.w[i] << s) | (s ? v.w[i - 1] >> (32 - s) : 0u);
    vn.w[0] = v.w[0] << s;
    un.w[m] = s ? u.w[m - 1] >> (32 - s) : 0u;
    for (int i = m - 1; i > 0; --i) un.w[i] = (u.w[i] << s) | (s ? u.w[i - 1] >> (32 - s) : 0u);
    un.w[0] = u.w[0] << s;
    const uint64_t b = 1ull << 32;
    for (int j = m - n; j >= 0; --j) {
        const uint64_t num = (static_cast<uint64_t>(un.w[j + n]) << 32) | un.w[j + n - 1];
        uint64_t qhat = num / vn.w[n - 1];
        uint64_t rhat = num - qhat * vn.w[n - 1];
        while (qhat >= b || qhat * vn.w[n - 2] > ((rhat << 32) | un.w[j + n - 2])) {
            --qhat;
            rhat += vn.w[n - 1];
            if (rhat >= b) break;
        }
        int64_t k = 0, t;
        for (int i = 0; i < n; ++i) {
            const uint64_t p = qhat * vn.w[i];
            t = static_cast<int64_t>(un.w[i + j]) - k - static_cast<int64_t>(p & 0xFFFFFFFFu);
            un.w[i + j] = static_cast<uint32_t>(t);
            k = static_cast<int64_t>(p >> 32) - (t >> 32);
        }
        t = static_cast<int64_t>(un.w[j + n]) - k;
        un.w[j + n] = static_cast<uint32_t>(t);
        q.w[j] = static_cast<uint32_t>(qhat);
        if (t < 0) {
            q.w[j] -= 1;
            uint64_t c = 0;
            for (int i = 0; i < n; ++i) {
                const uint64_t sum = static_cast<uint64_t>(un.w[i + j]) + vn.w[i] + c;
                un.w[i + j] = static_cast<uint32_t>(sum);
                c = sum >> 32;
            }
            un.w[j + n] += static_cast<uint32_t>(c);
        }
    }
    q.n = m - n + 1;
    q.trim();
    for (int i = 0; i < n; ++i) u.w[i] = (un.w[i] >> s) | (s ? un.w[i + 1] << (32 - s) : 0u);
    u.n = n;
    u.trim();
}

}  // namespace numtext
