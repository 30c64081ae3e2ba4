// SPDX-License-Identifier: MIT
// Decimal and hexadecimal text to the 10-byte value, correctly rounded.
//
// The digits become an exact integer D and a power of ten: a short mantissa
// with a small exponent takes a 128-bit product or quotient, everything else
// the long arithmetic of bignum.h.  Either way the result is the top 128 bits
// of an exact binary quantity and a sticky bit, rounded once.  Before that,
// the fast path of fastread.cpp answers most decimal texts of up to 38
// significant digits with the same bits.
#include "bignum.h"
#include "ext.h"
#include "fastread.h"
#include "numtext.h"

namespace numtext {
namespace {

// Significant decimal digits kept.  The exact midpoint between two adjacent
// values has at most 11515 of them, so digits beyond this count only matter
// as a sticky non-zero tail.
constexpr int kMaxDigits = 11600;
// Bignum capacity: 5^(kMaxDigits + 4953) and the shifted dividend fit.
constexpr int kLimbs = 1250;
using Wide = Big<kLimbs>;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool starts_with_ci(const char *p, const char *word) {
    for (; *word; ++p, ++word)
        if (lower(*p) != *word) return false;
    return true;
}

// An exact positive quantity (H . R ...) x 2^(e - 63): H holds the top 64
// bits (bit 63 set), R the next 64, sticky any lower bit.  Rounds it to the
// nearest value, ties to even, with denormals rounded at their own precision.
int32_t assemble(uint64_t H, uint64_t R, bool sticky, int64_t e, bool neg, void *dst) {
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

// Rounds q x 2^b (plus a sticky tail below q's last bit), q not zero.
int32_t assemble_big(const Wide &q, bool sticky, int64_t b, bool neg, void *dst) {
    const int L = q.bitlen();
    const uint64_t H = q.bits64(L - 64), R = q.bits64(L - 128);
    sticky = sticky || q.any_below(L - 128);
    return assemble(H, R, sticky, L - 1 + b, neg, dst);
}

#if defined(__SIZEOF_INT128__)
using u128 = unsigned __int128;
int32_t assemble_128(u128 q, bool sticky, int64_t b, bool neg, void *dst) {
    const uint64_t hi = static_cast<uint64_t>(q >> 64);
    const int L = hi ? 128 - clz64(hi) : 64 - clz64(static_cast<uint64_t>(q));
    const u128 top = q << (128 - L);
    return assemble(static_cast<uint64_t>(top >> 64), static_cast<uint64_t>(top), sticky, L - 1 + b, neg,
                    dst);
}
#endif

struct Decimal {
    const char *first = nullptr;  // first significant digit
    int kept = 0;                 // significant digits kept (from first, skipping the point)
    bool tail = false;            // a non-zero digit beyond the kept ones
#if defined(__SIZEOF_INT128__)
    static constexpr int kSmallDigits = 38;
    unsigned __int128 small = 0;  // the first min(kept, kSmallDigits) digits
#else
    static constexpr int kSmallDigits = 19;
    uint64_t small = 0;
#endif
    int64_t exp10 = 0;            // value = D x 10^exp10 (before the tail digit)
};

uint64_t pow10_u64(int k) {
    uint64_t p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

// D from the kept digits, with a trailing 1 for a non-zero tail.
void build_digits(const Decimal &d, Wide &D) {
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
        D.mul_small(static_cast<uint32_t>(pow10_u64(len)));
        D.add_small(chunk);
    }
    if (d.tail) {
        D.mul_small(10);
        D.add_small(1);
    }
}

int32_t convert_decimal(const Decimal &d, bool neg, void *dst) {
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
    if (digits <= Decimal::kSmallDigits && E >= -27 && E <= 27) {
        const u128 D = d.small;
        const uint64_t hi = static_cast<uint64_t>(D >> 64);
        const int lz = hi ? clz64(hi) : 64 + clz64(static_cast<uint64_t>(D));
        uint64_t p5 = 1;
        for (int64_t k = E < 0 ? -E : E; k > 0; --k) p5 *= 5;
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

int32_t convert_hex(const char *&p, bool neg, void *dst) {
    // 0x already seen at p - 2; at least one hex digit follows (maybe after '.').
    uint64_t hi = 0, lo = 0;  // up to 32 significant hex digits
    int kept = 0;
    bool sticky = false, seen_point = false;
    int64_t bexp = 0;
    for (;; ++p) {
        if (*p == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        const int v = hex_value(*p);
        if (v < 0) break;
        if (kept == 0 && v == 0) {
            if (seen_point) bexp -= 4;
            continue;
        }
        if (kept < 32) {
            hi = (hi << 4) | (lo >> 60);
            lo = (lo << 4) | static_cast<uint64_t>(v);
            ++kept;
            if (seen_point) bexp -= 4;
        } else {
            sticky = sticky || v != 0;
            if (!seen_point) bexp += 4;
        }
    }
    if ((*p == 'p' || *p == 'P')) {
        const char *q = p + 1;
        bool eneg = false;
        if (*q == '+' || *q == '-') eneg = *q++ == '-';
        if (is_digit(*q)) {
            const int64_t x = exponent_digits(q);
            bexp += eneg ? -x : x;
            p = q;
        }
    }
    const uint16_t sign = neg ? 0x8000 : 0;
    if (kept == 0) {
        store_bits(dst, sign, 0);
        return NUMTEXT_OK;
    }
    int L = hi ? 128 - clz64(hi) : 64 - clz64(lo);
    // Normalise to 128 bits.
    const int shift = 128 - L;
    uint64_t H, R;
    if (shift >= 64) {
        H = lo << (shift - 64);
        R = 0;
    } else if (shift > 0) {
        H = (hi << shift) | (lo >> (64 - shift));
        R = lo << shift;
    } else {
        H = hi;
        R = lo;
    }
    const int64_t e = L - 1 + bexp;
    if (e > kBias + 1) {
        store_bits(dst, sign | 0x7FFF, kTop);
        return NUMTEXT_OVERFLOW;
    }
    if (e < kDenormExp - 2) {
        store_bits(dst, sign, 0);
        return NUMTEXT_UNDERFLOW;
    }
    return assemble(H, R, sticky, e, neg, dst);
}

// Unsigned integer of a NaN's character sequence [p, q), C base-0 style;
// false when the sequence is not entirely such a number.
bool nan_payload(const char *p, const char *q, uint64_t *out) {
    int base = 10;
    if (p == q) return false;
    if (*p == '0' && q - p >= 2 && lower(p[1]) == 'x') {
        base = 16;
        p += 2;
        if (p == q) return false;
    } else if (*p == '0') {
        base = 8;
    }
    uint64_t v = 0;
    bool saturated = false;
    for (; p < q; ++p) {
        const int d = hex_value(*p);
        if (d < 0 || d >= base) return false;
        if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) saturated = true;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    *out = saturated ? UINT64_MAX : v;
    return true;
}

bool is_nchar(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

int32_t read_number(const char *text, char **end, void *dst, bool fast) {
    if (!text || !dst) return NUMTEXT_BAD_ARGUMENT;
    const char *p = text;
    while (is_space(*p)) ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    const uint16_t sign = neg ? 0x8000 : 0;
    int32_t rc = NUMTEXT_OK;

    if (starts_with_ci(p, "inf")) {
        p += starts_with_ci(p, "infinity") ? 8 : 3;
        store_bits(dst, sign | 0x7FFF, kTop);
    } else if (starts_with_ci(p, "nan") || starts_with_ci(p, "snan")) {
        const bool signalling = lower(*p) == 's';
        p += signalling ? 4 : 3;
        uint64_t payload = 0;
        if (*p == '(') {
            const char *q = p + 1;
            while (is_nchar(*q)) ++q;
            if (*q == ')') {
                if (!nan_payload(p + 1, q, &payload)) payload = 0;
                p = q + 1;
            }
        }
        payload &= 0x3FFFFFFFFFFFFFFFull;
        uint64_t sig = kTop | payload;
        if (signalling) {
            if (payload == 0) sig |= 1;
        } else {
            sig |= 1ull << 62;
        }
        store_bits(dst, sign | 0x7FFF, sig);
    } else if (p[0] == '0' && lower(p[1]) == 'x' &&
               (hex_value(p[2]) >= 0 || (p[2] == '.' && hex_value(p[3]) >= 0))) {
        p += 2;
        rc = convert_hex(p, neg, dst);
    } else if (const char *after = fast ? fast_decimal(p, neg, dst, &rc) : nullptr) {
        p = after;
    } else {
        Decimal d;
        bool point = false, any = false;
        const char *q = p;
        for (;; ++q) {
            if (*q == '.' && !point) {
                point = true;
                continue;
            }
            if (!is_digit(*q)) break;
            any = true;
            const int v = *q - '0';
            if (d.kept == 0 && v == 0) {
                if (point) --d.exp10;
                continue;
            }
            if (d.kept == 0) d.first = q;
            if (d.kept < kMaxDigits) {
                if (d.kept < Decimal::kSmallDigits) d.small = d.small * 10 + static_cast<unsigned>(v);
                ++d.kept;
                if (point) --d.exp10;
            } else {
                d.tail = d.tail || v != 0;
                if (!point) ++d.exp10;
            }
        }
        if (!any) {
            if (end) *end = const_cast<char *>(text);
            return NUMTEXT_NO_NUMBER;
        }
        if (*q == 'e' || *q == 'E') {
            const char *r = q + 1;
            bool eneg = false;
            if (*r == '+' || *r == '-') eneg = *r++ == '-';
            if (is_digit(*r)) {
                const int64_t x = exponent_digits(r);
                d.exp10 += eneg ? -x : x;
                q = r;
            }
        }
        p = q;
        rc = convert_decimal(d, neg, dst);
    }
    if (end) *end = const_cast<char *>(p);
    return rc;
}

}  // namespace numtext

using namespace numtext;

extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_strtold(const char *text, char **end, void *dst) {
    return read_number(text, end, dst, true);
}

extern "C" NUMTEXT_API int32_t NUMTEXT_CALL ___numtext_verinfo(void) { return 0x00010000; }
