// SPDX-License-Identifier: MIT
// The reader: the syntax of a number, read once, and the dispatch of a
// decimal one to the fast path and then, when that cannot decide, to the
// exact one.  Hexadecimal constants are exact by nature and rounded here.
#include "intmath.h"
#include "numtext.h"
#include "reader.h"
#include "value.h"

namespace numtext {
namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }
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

// The digits of an exponent, at least one at p: read exactly below 10^17
// and saturated from there (p moves past all of them).  No text in memory
// has enough digits to move the point by 10^16 places, so every exponent
// from 10^17 on gives the same result as the exact one would: an overflow
// or an underflow (or zero, for a zero mantissa).
constexpr int64_t kExponentSaturation = 100000000000000000;  // 10^17
int64_t exponent_digits(const char *&p) {
    int64_t x = 0;
    for (unsigned v; (v = digit_value(*p)) <= 9; ++p)
        if (x < kExponentSaturation) x = x * 10 + v;
    return x;
}

// An optional exponent at p ('e' or 'p' and its upper case, a sign, at
// least one digit): added to *exponent, and p moved past it.  Without a
// digit nothing is consumed.
[[gnu::always_inline]] inline void optional_exponent(const char *&p, char letter, int64_t *exponent) {
    if (lower(*p) != letter) return;
    const char *r = p + 1;
    bool neg = false;
    if (*r == '+' || *r == '-') neg = *r++ == '-';
    if (digit_value(*r) > 9) return;
    const int64_t x = exponent_digits(r);
    *exponent += neg ? -x : x;
    p = r;
}

int32_t read_hex(const char *&p, bool neg, void *dst) {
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
    optional_exponent(p, 'p', &bexp);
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
    return round_to_format(H, R, sticky, e, neg, dst);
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

namespace {

// The scanner: the first 19 significant digits in head, the next 19 in
// next, and the others (up to kMaxDigits) only counted; zeros before the
// first significant digit only move the point.
[[gnu::always_inline]] inline const char *scan(const char *p, DecimalText *d) {
    const char *s = p;
    const char *first = nullptr;
    uint64_t head = 0, next = 0;
    int n = 0;
    bool tail = false, beyond = false;
    int64_t exp10 = 0;
    auto take = [&](bool fraction) __attribute__((always_inline)) {
        if (n == 0) first = s;
        const int before = n;
        unsigned v;
        for (; n < 19 && (v = digit_value(*s)) <= 9; ++n, ++s) head = head * 10 + v;
        for (; n < 38 && (v = digit_value(*s)) <= 9; ++n, ++s) next = next * 10 + v;
        for (; (v = digit_value(*s)) <= 9; ++s) {
            beyond = beyond || v != 0;
            if (n < kMaxDigits) {
                ++n;
            } else {
                tail = tail || v != 0;
                if (!fraction) ++exp10;
            }
        }
        if (fraction) exp10 -= n - before;
    };
    while (*s == '0') ++s;
    take(false);
    bool any = s != p;
    if (*s == '.') {
        const char *f = ++s;
        if (n == 0) {
            while (*s == '0') ++s;
            exp10 -= s - f;
        }
        take(true);
        any = any || s != f;
    }
    if (!any) return nullptr;
    optional_exponent(s, 'e', &exp10);
    d->first = n ? first : nullptr;
    d->kept = n;
    d->tail = tail;
    d->beyond38 = beyond;
    d->head = head;
    d->next = next;
    d->exp10 = exp10;
    return s;
}

}  // namespace

const char *scan_decimal(const char *p, DecimalText *d) { return scan(p, d); }

int32_t read_text(const char *text, char **end, void *dst) {
    const char *p = text;
    while (is_space(*p)) ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    const uint16_t sign = neg ? 0x8000 : 0;
    int32_t rc = NUMTEXT_OK;

    if (p[0] == '0' && lower(p[1]) == 'x' && (hex_value(p[2]) >= 0 || (p[2] == '.' && hex_value(p[3]) >= 0))) {
        p += 2;
        rc = read_hex(p, neg, dst);
    } else if (digit_value(*p) <= 9 || *p == '.') {
        DecimalText d;
        const char *after = scan(p, &d);
        if (!after) {
            if (end) *end = const_cast<char *>(text);
            return NUMTEXT_NO_NUMBER;
        }
        p = after;
        if (!read_fast(d, neg, dst, &rc)) rc = read_exact(d, neg, dst);
    } else if (starts_with_ci(p, "inf")) {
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
        payload &= kPayloadMask;
        uint64_t sig = kTop | payload;
        if (signalling) {
            if (payload == 0) sig |= 1;
        } else {
            sig |= 1ull << 62;
        }
        store_bits(dst, sign | 0x7FFF, sig);
    } else {
        if (end) *end = const_cast<char *>(text);
        return NUMTEXT_NO_NUMBER;
    }
    if (end) *end = const_cast<char *>(p);
    return rc;
}

}  // namespace numtext
