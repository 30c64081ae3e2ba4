// SPDX-License-Identifier: MIT
// 64-bit integers to and from text in any radix, with a fixed character
// table: no locale, single bytes.
#include "core/x87.h"

namespace {

enum : uint8_t { kSpace = 1, kDigit = 2, kLetter = 4, kLower = 8 };

constexpr struct CharTable {
    uint8_t cls[256];
    constexpr CharTable() : cls() {
        for (int c = 9; c <= 13; ++c) cls[c] = kSpace;
        cls[' '] = kSpace;
        for (int c = '0'; c <= '9'; ++c) cls[c] = kDigit;
        for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kLetter;
        for (int c = 'a'; c <= 'z'; ++c) cls[c] = kLetter | kLower;
    }
} kChars;

inline uint8_t class_of(const char *p) { return kChars.cls[static_cast<uint8_t>(*p)]; }

// Value of a digit or letter (letters fold to upper case: 'A' and 'a' are
// 10), or -1 for any other byte.
inline int digit_value(const char *p) {
    const uint8_t c = static_cast<uint8_t>(*p), k = kChars.cls[c];
    if (k & kDigit) return c - '0';
    if (k & kLetter) return ((k & kLower) ? c - 'a' : c - 'A') + 10;
    return -1;
}

inline bool is_char(const char *p, char lower) { return *p == lower || *p == lower - 'a' + 'A'; }

// Writes the digits of v, most significant first, and a null; radix 2..36.
char *write_digits(uint64_t v, char *p, unsigned radix) {
    char *const first = p;
    do {
        const unsigned d = static_cast<unsigned>(v % radix);
        v /= radix;
        *p++ = static_cast<char>(d < 10 ? '0' + d : d + 55);
    } while (v != 0);
    *p = '\0';
    for (char *lo = first, *hi = p - 1; lo < hi; ++lo, --hi) {
        const char t = *lo;
        *lo = *hi;
        *hi = t;
    }
    return first;
}

inline bool radix_writable(int32_t radix) { return radix >= 2 && radix <= 36; }

// The common front of both readers: white space, sign, radix and prefix.
struct Front {
    const char *p;      // first candidate digit
    int32_t radix;
    bool negative;
    bool leading_zero;  // a "0" taken while choosing the radix counts as a digit
};

Front read_front(const char *text, int32_t radix) {
    Front f{text, radix, false, false};
    while (class_of(f.p) & kSpace) ++f.p;
    if (*f.p == '+' || *f.p == '-') f.negative = *f.p++ == '-';
    if (radix == 0) {
        if (*f.p != '0') {
            f.radix = 10;
        } else {
            ++f.p;
            f.radix = 8;
            f.leading_zero = true;
            if (is_char(f.p, 'x')) {
                ++f.p;
                f.radix = 16;
                f.leading_zero = false;
            } else if (is_char(f.p, 'b')) {
                ++f.p;
                f.radix = 2;
                f.leading_zero = false;
            }
        }
    } else if ((radix == 16 && f.p[0] == '0' && is_char(f.p + 1, 'x')) ||
               (radix == 2 && f.p[0] == '0' && is_char(f.p + 1, 'b'))) {
        f.p += 2;
    }
    return f;
}

// Next digit below the radix at p, or -1.
inline int next_digit(const char *p, int32_t radix) {
    const int d = digit_value(p);
    return d >= 0 && d < radix ? d : -1;
}

}  // namespace

extern "C" {

char *TENREAL_CALL tenreal_ui64toa(uint64_t value, char *buffer, int32_t radix) {
    if (!radix_writable(radix)) {
        buffer[0] = '\0';
        return buffer;
    }
    return write_digits(value, buffer, static_cast<unsigned>(radix));
}

char *TENREAL_CALL tenreal_i64toa(int64_t value, char *buffer, int32_t radix) {
    if (!radix_writable(radix)) {
        buffer[0] = '\0';
        return buffer;
    }
    char *p = buffer;
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        *p++ = '-';
        magnitude = 0 - magnitude;
    }
    write_digits(magnitude, p, static_cast<unsigned>(radix));
    return buffer;
}

uint64_t TENREAL_CALL tenreal_strtoui64(const char *text, char **end, int32_t radix, int32_t *overflow) {
    const Front f = read_front(text, radix);
    const char *p = f.p;
    uint64_t v = 0;
    bool over = false;
    if (next_digit(p, f.radix) >= 0) {
        // v * r + d overflows exactly when v > (2^64 - 1 - d) / r, that is
        // when v > q, or v == q and d > s, with q and s the quotient and
        // remainder of (2^64 - 1) / r: one division per text.
        const uint64_t r = static_cast<uint64_t>(f.radix), q = UINT64_MAX / r, s = UINT64_MAX % r;
        for (int d; (d = next_digit(p, f.radix)) >= 0; ++p) {
            if (over) continue;
            const uint64_t ud = static_cast<uint64_t>(d);
            if (v > q || (v == q && ud > s))
                over = true;
            else
                v = v * r + ud;
        }
    }
    if (end) *end = const_cast<char *>(p);
    if (over) v = UINT64_MAX;
    if (overflow) *overflow = over;
    return f.negative ? 0 - v : v;
}

int64_t TENREAL_CALL tenreal_strtoi64(const char *text, char **end, int32_t radix, int32_t *overflow) {
    const Front f = read_front(text, radix);
    const char *p = f.p;
    // Accumulated as a negative number so that -2^63 is reachable.
    int64_t n = 0;
    bool over = false;
    if (next_digit(p, f.radix) >= 0) {
        // n * r - d falls below -2^63 exactly when n < (d - 2^63) / r
        // (truncated), that is when n < q, or n == q and d > s, with
        // q = -2^63 / r truncated and s = q * r + 2^63 (0 <= s < r).
        const int64_t r = f.radix, q = INT64_MIN / r;
        const int64_t s = static_cast<int64_t>(static_cast<uint64_t>(q * r) - static_cast<uint64_t>(INT64_MIN));
        for (int d; (d = next_digit(p, f.radix)) >= 0; ++p) {
            if (over) continue;
            if (n < q || (n == q && d > s))
                over = true;
            else
                n = n * r - d;
        }
    }
    if (end) *end = const_cast<char *>(p == f.p && !f.leading_zero ? text : p);
    if (over || (!f.negative && n == INT64_MIN)) {
        if (overflow) *overflow = 1;
        return f.negative ? INT64_MIN : INT64_MAX;
    }
    if (overflow) *overflow = 0;
    return f.negative ? n : -n;
}

}  // extern "C"
