// SPDX-License-Identifier: MIT
// The decimal reader's exact path, and the rounding of an exact binary
// quantity to the format that both paths of the reader end in.
//
// The digits become an exact integer D and a power of ten: a short mantissa
// with a small exponent takes a 128-bit product or quotient, everything else
// the long arithmetic of bignum.h.  Either way the result is the top 128 bits
// of an exact binary quantity and a sticky bit, rounded once.
#include "bignum.h"
#include "intmath.h"
#include "numtext.h"
#include "reader.h"
#include "value.h"

namespace numtext {
namespace {

// Bignum capacity: 5^(kMaxDigits + 4953) and the shifted dividend fit.
constexpr int kLimbs = 1250;
using Wide = Big<kLimbs>;

}  // namespace

int32_t round_to_format(uint64_t H, uint64_t R, bool sticky, int64_t e, bool neg, void *dst) {
    const uint16_t sign = neg ? 0x8000 : 0;
    if (e >= kMinExp) {
        uint64_t m = H;
        const bool half = R >> 63;
        const bool rest = (R << 1) != 0 || sticky;
        if (half && (rest || (m & 1))) {
            if (++m == 0) {
                m = kTop;
                ++e;
            }
        }
        if (e > kBias) {
            store_bits(dst, sign | 0x7FFF, kTop);
            return NUMTEXT_OVERFLOW;
        }
        store_bits(dst, static_cast<uint16_t>(sign | (e + kBias)), m);
        return NUMTEXT_OK;
    }
    // Below the normal range: keep the bits of weight 2^-16445 and above.
    const int64_t keep = e - kDenormExp + 1;  // bits of H kept, at most 63
    uint64_t m = 0;
    bool half = false, rest = false;
    if (keep > 0) {
        const int drop = static_cast<int>(64 - keep);
        m = H >> drop;
        half = (H >> (drop - 1)) & 1;
        rest = (H & ((1ull << (drop - 1)) - 1)) != 0 || R != 0 || sticky;
    } else if (keep == 0) {
        half = true;
        rest = (H << 1) != 0 || R != 0 || sticky;
    }
    if (half && (rest || (m & 1))) ++m;
    // A carry into bit 63 is the smallest normal, exponent field 1.
    store_bits(dst, static_cast<uint16_t>(sign | (m >> 63)), m);
    return NUMTEXT_UNDERFLOW;
}

namespace {

// Rounds q x 2^b (plus a sticky tail below q's last bit), q not zero.
int32_t assemble_big(const Wide &q, bool sticky, int64_t b, bool neg, void *dst) {
    const int L = q.bitlen();
    const uint64_t H = q.bits64(L - 64), R = q.bits64(L - 128);
    sticky = sticky || q.any_below(L - 128);
    return round_to_format(H, R, sticky, L - 1 + b, neg, dst);
}

#if defined(__SIZEOF_INT128__)
using u128 = unsigned __int128;
int32_t assemble_128(u128 q, bool sticky, int64_t b, bool neg, void *dst) {
    const uint64_t hi = static_cast<uint64_t>(q >> 64);
    const int L = hi ? 128 - clz64(hi) : 64 - clz64(static_cast<uint64_t>(q));
    const u128 top = q << (128 - L);
    return round_to_format(static_cast<uint64_t>(top >> 64), static_cast<uint64_t>(top), sticky, L - 1 + b, neg,
                           dst);
}
#endif

// D from the kept digits, with a trailing 1 for a non-zero tail.
void build_digits(const DecimalText &d, Wide &D) {
    D.n = 0;
    const char *p = d.first;
    int left = d.kept;
    while (left > 0) {
        uint32_t chunk = 0;
        int len = 0;
        while (len < 9 && left > 0) {
            if (*p == '.') {
                ++p;
                continue;
            }
            chunk = chunk * 10 + static_cast<uint32_t>(*p++ - '0');
            ++len;
            --left;
        }
        D.mul_small(static_cast<uint32_t>(kPow10u64[len]));
        D.add_small(chunk);
    }
    if (d.tail) {
        D.mul_small(10);
        D.add_small(1);
    }
}

}  // namespace

int32_t read_exact(const DecimalText &d, bool neg, void *dst) {
    const uint16_t sign = neg ? 0x8000 : 0;
    if (d.kept == 0) {
        store_bits(dst, sign, 0);
        return NUMTEXT_OK;
    }
    int64_t E = d.exp10 - (d.tail ? 1 : 0);
    const int64_t digits = d.kept + (d.tail ? 1 : 0);
    // value in [10^(digits - 1 + E), 10^(digits + E))
    if (digits - 1 + E > 4932) {  // >= 10^4933, beyond the largest finite
        store_bits(dst, sign | 0x7FFF, kTop);
        return NUMTEXT_OVERFLOW;
    }
    if (digits + E < -4951) {  // < 10^-4951, below half the smallest denormal
        store_bits(dst, sign, 0);
        return NUMTEXT_UNDERFLOW;
    }
#if defined(__SIZEOF_INT128__)
    // Up to 38 digits with 5^|E| < 2^63: the product, or the quotient of the
    // digits shifted to the top of 128 bits (then at least 65 bits), is exact.
    if (digits <= 38 && E >= -27 && E <= 27) {
        const u128 D = digits > 19 ? static_cast<u128>(d.head) * kPow10u64[digits - 19] + d.next : d.head;
        const uint64_t hi = static_cast<uint64_t>(D >> 64);
        const int lz = hi ? clz64(hi) : 64 + clz64(static_cast<uint64_t>(D));
        const uint64_t p5 = kPow5u64[E < 0 ? -E : E];
        if (E >= 0) {
            if (lz >= 64 - clz64(p5)) return assemble_128(D * p5, false, E, neg, dst);
        } else {
            const u128 num = D << lz;
            const u128 q = num / p5;
            return assemble_128(q, num % p5 != 0, E - lz, neg, dst);
        }
    }
#endif
    Wide D, S, q, un, vn;
    build_digits(d, D);
    if (E >= 0) {
        D.mul_pow5(static_cast<int>(E));
        return assemble_big(D, false, E, neg, dst);
    }
    S.set_u64(1);
    S.mul_pow5(static_cast<int>(-E));
    int sh = S.bitlen() + 66 - D.bitlen();
    if (sh < 0) sh = 0;
    D.shl(sh);
    divide(D, S, q, un, vn);
    return assemble_big(q, !D.zero(), E - sh, neg, dst);
}

}  // namespace numtext
