// SPDX-License-Identifier: MIT
// Multi-word fixed point (mp.h).
#include "mp.h"

#include "finish.h"

namespace tcr {

void mp_zero(Mp &a, int n) {
    a.n = n;
    for (int i = 0; i < n; ++i) a.w[i] = 0;
}

void mp_set(Mp &a, int n, uint64_t sig, int32_t e) {
    mp_zero(a, n);
    const int32_t s = e + 64 * (n - 1);  // bit position of sig's bit 0
    if (s >= 0) {
        const int word = s / 64, bit = s % 64;
        a.w[word] = sig << bit;
        if (bit && word + 1 < n) a.w[word + 1] = sig >> (64 - bit);
    } else if (s > -64) {
        a.w[0] = sig >> -s;
    }
}

void mp_set_words(Mp &a, int n, const uint64_t *words, int count) {
    // the top n words of the constant (its integer word last)
    a.n = n;
    for (int i = 0; i < n; ++i) {
        const int from = count - n + i;
        a.w[i] = from >= 0 ? words[from] : 0;
    }
}

unsigned mp_add(Mp &r, const Mp &a, const Mp &b) {
    unsigned carry = 0;
    for (int i = 0; i < a.n; ++i) {
        const uint64_t s = a.w[i] + b.w[i];
        const unsigned c1 = s < a.w[i];
        const uint64_t t = s + carry;
        const unsigned c2 = t < s;
        r.w[i] = t;
        carry = c1 | c2;
    }
    r.n = a.n;
    return carry;
}

unsigned mp_sub(Mp &r, const Mp &a, const Mp &b) {
    unsigned borrow = 0;
    for (int i = 0; i < a.n; ++i) {
        const uint64_t d = a.w[i] - b.w[i];
        const unsigned b1 = a.w[i] < b.w[i];
        const uint64_t t = d - borrow;
        const unsigned b2 = d < borrow;
        r.w[i] = t;
        borrow = b1 | b2;
    }
    r.n = a.n;
    return borrow;
}

void mp_mul(Mp &r, const Mp &a, const Mp &b) {
    const int n = a.n;
    uint64_t p[2 * kMpMaxWords];
    for (int i = 0; i < 2 * n; ++i) p[i] = 0;
    for (int i = 0; i < n; ++i) {
        if (a.w[i] == 0) continue;
        uint64_t carry = 0;
        for (int j = 0; j < n; ++j) {
            const U128 t = add64(add64(mul64(a.w[i], b.w[j]), p[i + j]), carry);
            p[i + j] = t.lo;
            carry = t.hi;
        }
        p[i + n] = carry;
    }
    r.n = n;
    for (int i = 0; i < n; ++i) r.w[i] = p[n - 1 + i];
}

void mp_mul_u64(Mp &r, const Mp &a, uint64_t m) {
    uint64_t carry = 0;
    for (int i = 0; i < a.n; ++i) {
        const U128 t = add64(mul64(a.w[i], m), carry);
        r.w[i] = t.lo;
        carry = t.hi;
    }
    r.n = a.n;
}

void mp_div_u64(Mp &r, const Mp &a, uint64_t d) {
    // by 32-bit halves, so that every division is of a 64-bit number by a
    // divisor below 2^32 with a remainder below it
    uint64_t rem = 0;
    for (int i = a.n - 1; i >= 0; --i) {
        const uint64_t hi = (rem << 32) | (a.w[i] >> 32);
        const uint64_t qh = hi / d;
        rem = hi % d;
        const uint64_t lo = (rem << 32) | (a.w[i] & 0xFFFFFFFFull);
        const uint64_t ql = lo / d;
        rem = lo % d;
        r.w[i] = (qh << 32) | ql;
    }
    r.n = a.n;
}

void mp_shr(Mp &r, const Mp &a, unsigned bits) {
    const int n = a.n, words = int(bits / 64), b = int(bits % 64);
    for (int i = 0; i < n; ++i) {
        const int from = i + words;
        uint64_t v = from < n ? a.w[from] >> b : 0;
        if (b && from + 1 < n) v |= a.w[from + 1] << (64 - b);
        r.w[i] = v;
    }
    r.n = n;
}

void mp_shl(Mp &r, const Mp &a, unsigned bits) {
    const int n = a.n, words = int(bits / 64), b = int(bits % 64);
    for (int i = n - 1; i >= 0; --i) {
        const int from = i - words;
        uint64_t v = from >= 0 ? a.w[from] << b : 0;
        if (b && from - 1 >= 0) v |= a.w[from - 1] >> (64 - b);
        r.w[i] = v;
    }
    r.n = n;
}

int mp_cmp(const Mp &a, const Mp &b) {
    for (int i = a.n - 1; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

bool mp_is_zero(const Mp &a) {
    for (int i = 0; i < a.n; ++i)
        if (a.w[i]) return false;
    return true;
}

bool mp_below_units(const Mp &a, uint64_t u) {
    for (int i = 1; i < a.n; ++i)
        if (a.w[i]) return false;
    return a.w[0] < u;
}

namespace {

// The 64 bits of v starting at bit position p (p may be negative: zeros
// below bit 0).
uint64_t bits_at(const Mp &v, int p) {
    uint64_t out = 0;
    for (int k = 0; k < 64; k += 32) {
        const int q = p + k;  // 32 bits from q
        uint64_t part = 0;
        if (q + 32 > 0 && q < 64 * v.n) {
            for (int b = 0; b < 32; ++b) {
                const int bit = q + b;
                if (bit >= 0 && bit < 64 * v.n && ((v.w[bit / 64] >> (bit % 64)) & 1)) part |= 1ull << b;
            }
        }
        out |= part << k;
    }
    return out;
}

// Whether any of v's bits in [lo, hi) is set (or clear, for want_set false).
bool any_bit(const Mp &v, int lo, int hi, bool want_set) {
    for (int bit = lo; bit < hi; ++bit) {
        const bool set = ((v.w[bit / 64] >> (bit % 64)) & 1) != 0;
        if (set == want_set) return true;
    }
    return false;
}

}  // namespace

bool mp_deliver(bool negative, const Mp &v, int32_t scale, uint64_t err, bool force, Ext80 *dst) {
    int top = v.n - 1;
    while (top > 0 && v.w[top] == 0) --top;
    if (v.w[top] == 0) return false;
    const int lead = 64 * top + 63 - int(clz64(v.w[top]));  // the leading bit's position
    const int32_t exp = lead - 64 * (v.n - 1) + scale;      // the value's binary exponent
    // the 65-bit grid index n = bits [lead - 64, lead], the cell's fraction
    // f = bits [0, lead - 64)
    const int low = lead - 64;
    const uint64_t n_hi = bits_at(v, lead - 63);
    const bool n_bit0 = low >= 0 && ((v.w[low / 64] >> (low % 64)) & 1);
    if (low < 128) {
        // too few bits below the grid to tell anything: only exact points
        // are decided, and only when forced is a cell guessed
        if (!force) return false;
        deliver_class(negative, exp, n_hi, n_bit0, low <= 0 || !any_bit(v, 0, low, true), dst);
        return true;
    }
    // err < 2^62 < 2^(low - 64): f > err unless f's bits above the lowest 64
    // are all clear and its lowest 64 bits are at most err; likewise for
    // 2^low - f, the complement of f within low bits
    const uint64_t f0 = bits_at(v, 0);
    const bool f_above_err = any_bit(v, 64, low, true) || f0 > err;
    const bool g_above_err = any_bit(v, 64, low, false) || ~f0 >= err;  // 2^low - 1 - f >= err
    if (f_above_err && g_above_err) {
        deliver_class(negative, exp, n_hi, n_bit0, false, dst);
        return true;
    }
    if (!force) return false;
    const bool point = !any_bit(v, 0, low, true);
    deliver_class(negative, exp, n_hi, n_bit0, point && err == 0, dst);
    return true;
}

}  // namespace tcr
