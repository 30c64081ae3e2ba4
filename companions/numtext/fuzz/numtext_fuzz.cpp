// SPDX-License-Identifier: MIT
// libFuzzer target for the two functions that take outside text: the reader
// and the checked formatter.  Every buffer is allocated at its exact size, so
// the address sanitizer sees any read or write beyond it.  Also checks that
// the shortest text of every value reads back to the same bits, and that the
// reader's exact path alone, on the scanner's record of a decimal number,
// agrees with the reader.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numtext.h"
#include "reader.h"

namespace {

char *copy_text(const uint8_t *data, size_t size) {
    char *s = static_cast<char *>(std::malloc(size + 1));
    std::memcpy(s, data, size);
    s[size] = '\0';
    return s;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f'); }

// The start of the text's decimal number past white space and sign, or null
// for the other forms (infinity, NaN, hexadecimal).
const char *decimal_start(const char *p, bool *neg) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    *neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char *words[] = {"inf", "nan", "snan"};
    for (const char *w : words) {
        size_t i = 0;
        while (w[i] && lower(p[i]) == w[i]) ++i;
        if (!w[i]) return nullptr;
    }
    if (p[0] == '0' && lower(p[1]) == 'x' && (is_hex(p[2]) || (p[2] == '.' && is_hex(p[3])))) return nullptr;
    return p;
}

void fuzz_strtold(const uint8_t *data, size_t size) {
    char *text = copy_text(data, size);
    const size_t len = std::strlen(text);
    unsigned char *dst = static_cast<unsigned char *>(std::malloc(10));
    std::memset(dst, 0xA5, 10);
    char *end = nullptr;
    const int32_t rc = ___numtext_strtold(text, &end, dst);
    check(rc >= NUMTEXT_OK && rc <= NUMTEXT_UNDERFLOW);
    // The exact path alone gives the same bits, result and end.
    bool neg;
    if (const char *at = decimal_start(text, &neg)) {
        unsigned char exact[10];
        std::memset(exact, 0xA5, 10);
        numtext::DecimalText record;
        const char *exact_end = numtext::scan_decimal(at, &record);
        if (!exact_end) {
            check(rc == NUMTEXT_NO_NUMBER);
        } else {
            check(numtext::read_exact(record, neg, exact) == rc);
            check(exact_end == end && std::memcmp(exact, dst, 10) == 0);
        }
    }
    check(end >= text && end <= text + len);
    if (rc == NUMTEXT_NO_NUMBER) {
        check(end == text);
        for (int i = 0; i < 10; ++i) check(dst[i] == 0xA5);
    } else {
        check(end > text);
        // What was read is written back and read again to the same bits,
        // except the forms the unit does not support.
        char out[32];
        ___numtext_ldtoa(dst, out);
        check(std::strlen(out) <= NUMTEXT_LDTOA_MAX);
        unsigned char again[10];
        ___numtext_strtold(out, nullptr, again);
        check(std::memcmp(again, dst, 10) == 0);
    }
    std::free(dst);
    std::free(text);
}

void fuzz_format(const uint8_t *data, size_t size) {
    if (size < 16) return;
    unsigned char value[10];
    std::memcpy(value, data, 10);
    int32_t n;
    std::memcpy(&n, data + 10, 4);
    const int32_t cap = data[14] | ((data[15] & 1) << 8);  // 0 .. 511
    char *format = copy_text(data + 16, size - 16);
    char *buf = static_cast<char *>(std::malloc(cap ? static_cast<size_t>(cap) : 1));
    const int32_t rc = ___numtext_ldtoa_f(value, format, n, buf, cap);
    check(rc == NUMTEXT_OK || rc == NUMTEXT_BAD_FORMAT || rc == NUMTEXT_TRUNCATED);
    if (cap > 0) {
        const size_t len = strnlen(buf, static_cast<size_t>(cap));
        check(len < static_cast<size_t>(cap));
        if (rc == NUMTEXT_BAD_FORMAT) check(len == 0);
    }
    std::free(buf);
    std::free(format);

    char *out = static_cast<char *>(std::malloc(NUMTEXT_LDTOA_MAX + 1));
    check(___numtext_ldtoa(value, out) == NUMTEXT_OK);
    const uint16_t se = static_cast<uint16_t>(value[8] | (value[9] << 8));
    const bool integer_bit = value[7] & 0x80;
    const bool supported = (se & 0x7FFF) == 0 ? !integer_bit : integer_bit;
    if (supported) {
        unsigned char back[10];
        ___numtext_strtold(out, nullptr, back);
        check(std::memcmp(back, value, 10) == 0);
    }
    std::free(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        fuzz_format(data + 1, size - 1);
    else
        fuzz_strtold(data + 1, size - 1);
    return 0;
}
