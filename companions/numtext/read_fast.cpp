// SPDX-License-Identifier: MIT
// The decimal reader's fast path.
//
// A text of at most 38 significant digits (trailing zeros aside) is an
// integer D < 2^127 times 10^E.  With 10^E = 5^E 2^E approximated from below
// by a 128-bit P x 2^b (pow5_below of pow5.h, under 3 units of P's last bit
// below), the top 128 bits of D x P bound the exact product from below, and
// the exact product lies less than 4 units of their last bit above that
// bound (8 after normalising).
// When the 64 bits below the significand are not within that distance below
// or at the halfway point, every quantity between the two bounds rounds to
// the same value as the exact product: the bits and the result code are the
// ones exact arithmetic gives.  The other cases (about one random text in
// 2^61, and the texts that are exactly halfway, as integers of 65
// significant bits such as "278135278258E12" are), longer digit strings and
// results below the normal range go to the exact path (bench/numtext_bench
// times both).
#include "intmath.h"
#include "numtext.h"
#include "pow5.h"
#include "reader.h"
#include "value.h"

namespace numtext {
namespace {

constexpr int kMaxFastDigits = 38;  // 10^38 < 2^127
constexpr int kFirstExp10 = -4970;  // below, a product of 38 digits is no normal value
constexpr int kLastExp10 = 4932;    // from 10^4933 on, every value overflows

}  // namespace

bool read_fast(const DecimalText &d, bool neg, void *dst, int32_t *rc) {
    const uint16_t sign = neg ? 0x8000 : 0;
    if (d.kept == 0) {
        store_bits(dst, sign, 0);
        *rc = NUMTEXT_OK;
        return true;
    }
    // D: the first 38 significant digits at most, zeros after them only
    // scaling the value.
    if (d.beyond38) return false;
    const int n = d.kept < kMaxFastDigits ? d.kept : kMaxFastDigits;
    const int64_t e10 = d.exp10 + (d.kept - n);
    if (e10 < kFirstExp10 || e10 > kLastExp10) return false;

    // D = d1:d0, then normalised to D1:D0 (top bit set) = D x 2^dz.
    uint64_t d1 = 0, d0 = d.head;
    if (n > 19) {
        const U128 m = mul64(d.head, kPow10u64[n - 19]);
        d0 = m.lo + d.next;
        d1 = m.hi + (d0 < d.next);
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

    const int q = static_cast<int>(e10);
    const Pow5 p5 = pow5_below(q);
    const U128 P{p5.hi, p5.lo};
    const int b = p5.b + q;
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
    if (R - (kTop - 7) <= 7) return false;  // within 8 units below or at halfway
    if (e < kMinExp) return false;          // the exact path rounds denormals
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
    return true;
}

}  // namespace numtext
