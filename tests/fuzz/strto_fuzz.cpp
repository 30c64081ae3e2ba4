// SPDX-License-Identifier: MIT
// libFuzzer target: the integer text readers on arbitrary bytes, and the
// writers on what they read.  The first input byte chooses the radix, the
// rest is the text (an embedded null ends it early).  Every broken rule
// aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tenreal.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

int32_t radix_of(uint8_t b) {
    switch (b) {
    case 0x80: return INT32_MIN;
    case 0x7F: return INT32_MAX;
    case 0x7E: return 0x10000;
    default: return static_cast<int8_t>(b) % 40;  // -39..39: every valid radix and both sides
    }
}

bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Writes v in an exactly 66-byte heap buffer (so that the address sanitizer
// sees any write past it) and reads it back.
void write_and_read(int64_t s, uint64_t u, int32_t radix) {
    char *buf = static_cast<char *>(std::malloc(66));
    check(tenreal_i64toa(s, buf, radix) == buf);
    const size_t ls = std::strlen(buf);
    if (radix < 2 || radix > 36) {
        check(ls == 0);
    } else {
        char *end;
        int32_t over;
        check(tenreal_strtoi64(buf, &end, radix, &over) == s && over == 0 && end == buf + ls);
    }
    check(tenreal_ui64toa(u, buf, radix) == buf);
    const size_t lu = std::strlen(buf);
    if (radix < 2 || radix > 36) {
        check(lu == 0);
    } else {
        char *end;
        int32_t over;
        check(tenreal_strtoui64(buf, &end, radix, &over) == u && over == 0 && end == buf + lu);
    }
    std::free(buf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const int32_t radix = radix_of(data[0]);
    // The text in a buffer of exactly its size, terminator included.
    char *text = static_cast<char *>(std::malloc(size));
    std::memcpy(text, data + 1, size - 1);
    text[size - 1] = '\0';
    const size_t len = std::strlen(text);

    char *s_end = nullptr, *u_end = nullptr;
    int32_t s_over = 7, u_over = 7;
    const int64_t s = tenreal_strtoi64(text, &s_end, radix, &s_over);
    const uint64_t u = tenreal_strtoui64(text, &u_end, radix, &u_over);

    check(s_end >= text && s_end <= text + len);
    check(u_end >= text && u_end <= text + len);
    check(s_over == 0 || s_over == 1);
    check(u_over == 0 || u_over == 1);
    // Both read the same digits; the signed reader alone goes back to the
    // start when there were none.
    check(s_end == text || s_end == u_end);
    // The results of the two readers agree.
    size_t i = 0;
    while (is_space(text[i])) ++i;
    const bool negative = text[i] == '-';
    if (u_over) {
        check(s_over == 1 && s == (negative ? INT64_MIN : INT64_MAX));
        check(u == (negative ? 1 : UINT64_MAX));
    } else {
        const uint64_t magnitude = negative ? 0 - u : u;
        const uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
        if (magnitude <= limit) {
            check(s_over == 0 && static_cast<uint64_t>(s) == u);
        } else {
            check(s_over == 1 && s == (negative ? INT64_MIN : INT64_MAX));
        }
    }
    // Nothing was read, nothing is returned.
    if (s_end == text) check(s == 0 && s_over == 0);

    write_and_read(s, u, radix);
    std::free(text);
    return 0;
}
