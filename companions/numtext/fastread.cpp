// SPDX-License-Identifier: MIT
// The decimal reader's fast path.
//
// A text of at most 38 significant digits (trailing zeros aside) is an
// integer D < 2^127 times 10^E.  With 10^E approximated from below by a
// 128-bit P x 2^b (error under 3 units of P's last bit), the top 128 bits of
// D x P bound the exact product from below, and the exact product lies less
// than 4 units of their last bit above that bound (8 after normalising).
// When the 64 bits below the significand are not within that distance below
// or at the halfway point, every quantity between the two bounds rounds to
// the same value as the exact product: the bits and the result code are the
// ones exact arithmetic gives.  The other cases (about one random text in
// 2^61, and the texts that are exactly halfway, as integers of 65
// significant bits such as "278135278258E12" are), longer digit strings and
// results below the normal range go to the exact reader.
//
// Measured on an Intel Xeon (texts of 21 significant digits, one core): about
// 55 ns a text near 1 and over the whole exponent range, where the exact
// reader takes 150 ns near 1 and 1.4 us over the whole range.
#include "fastread.h"

#include "bignum.h"
#include "ext.h"
#include "numtext.h"
#include "pow10_table.h"

namespace numtext {
namespace {

constexpr int kMaxFastDigits = 38;  // 10^38 < 2^127
constexpr int kLastExp10 = 4932;    // from 10^4933 on, every value overflows

template <int N>
struct PowTable {
    uint64_t v[N];
};

template <int N>
constexpr PowTable<N> powers(uint64_t base) {
    PowTable<N> t{};
    t.v[0] = 1;
    for (int i = 1; i < N; ++i) t.v[i] = t.v[i - 1] * base;
    return t;
}

// 5^0 .. 5^26, every multiplier the table's step can need.
constexpr PowTable<kPow10Step> kPow5u64 = powers<kPow10Step>(5);
// 10^0 .. 10^19, to join the two halves of a long digit string.
constexpr PowTable<20> kPow10u64 = powers<20>(10);

constexpr int64_t floor_log2_pow10(int q) {
    return (static_cast<int64_t>(q) * 14267572527LL) >> 32;  // exact for |q| < 5100
}

inline unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

[[gnu::always_inline]] inline U128 scaled_pow10(int q, int *b) {
    const int i = q - kPow10First;
    const int j = i / kPow10Step, r = i % kPow10Step;
    const U128 t = {kPow10[j][0], kPow10[j][1]};
    const int bt = static_cast<int>(floor_log2_pow10(kPow10First + kPow10Step * j)) - 127;
    if (r == 0) {
        *b = bt;
        return t;
    }
    // 10^q = 10^(q - r) 5^r 2^r: the 192-bit product w2:w1:w0 of the entry
    // and 5^r (at least 5 x 2^127, below 2^191), cut to its top 128 bits.
    const U128 lo = mul64(t.lo, kPow5u64.v[r]), hi = mul64(t.hi, kPow5u64.v[r]);
    const uint64_t w0 = lo.lo, w1 = hi.lo + lo.hi, w2 = hi.hi + (w1 < lo.hi);
    const int shift = 64 - clz64(w2);  // 1 .. 63
    *b = bt + r + shift;
    return {(w2 << (64 - shift)) | (w1 >> shift), (w1 << (64 - shift)) | (w0 >> shift)};
}

}  // namespace

U128 pow10_128(int q, int *b) { return scaled_pow10(q, b); }

const char *fast_decimal(const char *p, bool neg, void *dst, int32_t *rc) {
    // The first 19 significant digits in a, the next ones (up to 19) in c;
    // zeros after those only scale the value.
    uint64_t a = 0, c = 0;
    int n = 0;
    int64_t dropped = 0;
    const char *s = p;
    auto take = [&]() {
        unsigned v;
        for (; n < 19 && (v = digit_value(*s)) <= 9; ++n, ++s) a = a * 10 + v;
        for (; n < kMaxFastDigits && (v = digit_value(*s)) <= 9; ++n, ++s) c = c * 10 + v;
        for (; (v = digit_value(*s)) <= 9; ++s) {
            if (v) return false;
            ++dropped;
        }
        return true;
    };
    while (*s == '0') ++s;
    if (!take()) return nullptr;
    bool any = s != p;
    int64_t e10 = 0;
    if (*s == '.') {
        const char *f = ++s;
        if (n == 0)
            while (*s == '0') ++s;
        if (!take()) return nullptr;
        e10 = -(s - f);
        any = any || s != f;
    }
    if (!any) return nullptr;  // no digit: the exact reader reports it
    e10 += dropped;
    if ((*s | 0x20) == 'e') {
        const char *r = s + 1;
        bool eneg = false;
        if (*r == '+' || *r == '-') eneg = *r++ == '-';
        if (digit_value(*r) <= 9) {
            const int64_t x = exponent_digits(r);
            e10 += eneg ? -x : x;
            s = r;
        }
    }
    const uint16_t sign = neg ? 0x8000 : 0;
    if (n == 0) {
        store_bits(dst, sign, 0);
        *rc = NUMTEXT_OK;
        return s;
    }
    if (e10 < kPow10First || e10 > kLastExp10) return nullptr;

    // D = d1:d0, then normalised to D1:D0 (top bit set) = D x 2^dz.
    uint64_t d1 = 0, d0 = a;
    if (n > 19) {
        const U128 m = mul64(a, kPow10u64.v[n - 19]);
        d0 = m.lo + c;
        d1 = m.hi + (d0 < c);
    }
    uint64_t D1, D0;
    int dz;
    if (d1 == 0) {
        dz = clz64(d0);
        D1 = d0 << dz;
        D0 = 0;
        dz += 64;
    } else {
        dz = clz64(d1);
        D1 = dz ? (d1 << dz) | (d0 >> (64 - dz)) : d1;
        D0 = d0 << dz;
    }

    int b;
    const U128 P = scaled_pow10(static_cast<int>(e10), &b);
    // w3:w2 = the top 128 bits of the 256-bit D1:D0 x P, at least 2^126.
    const U128 hh = mul64(D1, P.hi), hl = mul64(D1, P.lo);
    uint64_t w1 = hl.lo, w2 = hh.lo + hl.hi, w3 = hh.hi + (w2 < hl.hi);
    if (D0) {
        const U128 lh = mul64(D0, P.hi), ll = mul64(D0, P.lo);
        w1 += ll.hi;
        uint64_t carry = w1 < ll.hi;
        w1 += lh.lo;
        carry += w1 < lh.lo;
        w2 += lh.hi;
        w3 += w2 < lh.hi;
        w2 += carry;
        w3 += w2 < carry;
    }
    // H:R = w3:w2 normalised; the value is H:R x 2^(e - 127).
    const int s1 = static_cast<int>(~w3 >> 63);
    const uint64_t H = s1 ? (w3 << 1) | (w2 >> 63) : w3, R = w2 << s1;
    int e = 255 + b - dz - s1;
    if (R - (kTop - 7) <= 7) return nullptr;  // within 8 units below or at halfway
    if (e < kMinExp) return nullptr;          // the exact reader rounds denormals
    uint64_t m = H + (R >> 63);
    if (m == 0) {
        m = kTop;
        ++e;
    }
    if (e > kBias) {
        store_bits(dst, sign | 0x7FFF, kTop);
        *rc = NUMTEXT_OVERFLOW;
    } else {
        store_bits(dst, static_cast<uint16_t>(sign | (e + kBias)), m);
        *rc = NUMTEXT_OK;
    }
    return s;
}

}  // namespace numtext
