// SPDX-License-Identifier: MIT
// Integer text: writers in every radix, readers with their prefixes, end
// pointers and overflow flag, and agreement with C's strtoll/strtoull where
// the two sets of rules agree.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "fpu_test.h"

namespace {

using IntTextTest = FpuTest;

// The 0x55 fill means the text ends in the right place only if the writer stores its own
// terminator. 80 bytes leave room beyond the longest result, 64 binary digits and a null.
std::string ui64(uint64_t v, int32_t radix) {
    char buf[80];
    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(tenreal_ui64toa(v, buf, radix), buf);
    return buf;
}

// Same check for the signed writer, whose longest text is one byte longer because of the minus
// sign.
std::string i64(int64_t v, int32_t radix) {
    char buf[80];
    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(tenreal_i64toa(v, buf, radix), buf);
    return buf;
}

TEST_F(IntTextTest, WritersOfTheDocumentedValues) {
    EXPECT_EQ(i64(INT64_MIN, 10), "-9223372036854775808");
    EXPECT_EQ(i64(255, 16), "FF");
    EXPECT_EQ(i64(-255, 16), "-FF");
    // A negative value is written as a sign and a magnitude in radix 16 too, so -1 is "-1" and not
    // sixteen F digits.
    EXPECT_EQ(i64(-1, 16), "-1");
    EXPECT_EQ(i64(INT64_MAX, 10), "9223372036854775807");
    EXPECT_EQ(i64(INT64_MIN, 36), "-1Y2P0IJ32E8E8");
    EXPECT_EQ(i64(35, 36), "Z");
    EXPECT_EQ(ui64(UINT64_MAX, 2), std::string(64, '1'));
    EXPECT_EQ(ui64(UINT64_MAX, 36), "3W5E11264SGSF");
    EXPECT_EQ(ui64(UINT64_MAX, 3), "11112220022122120101211020120210210211220");
    EXPECT_EQ(ui64(UINT64_MAX, 10), "18446744073709551615");
    for (int32_t radix = 2; radix <= 36; ++radix) {
        EXPECT_EQ(i64(0, radix), "0");
        EXPECT_EQ(ui64(0, radix), "0");
        // The radix written in itself carries into a second digit, and radix - 1 is the largest
        // single digit: for 16 the texts are "10" and "F".
        EXPECT_EQ(ui64(static_cast<uint64_t>(radix), radix), "10");
        EXPECT_EQ(ui64(static_cast<uint64_t>(radix - 1), radix),
                  std::string(1, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[radix - 1]));
    }
}

// INT64_MIN in binary is a minus sign, a 1 and 63 zeros: 65 characters, with the null at index 65.
// UINT64_MAX has no sign, so its null sits at index 64. The bytes after each null must still hold
// the fill, which shows that a 66-byte buffer is enough.
TEST_F(IntTextTest, LongestTextsFillSixtySixBytesAndNoMore) {
    char buf[80];
    std::memset(buf, 0x55, sizeof buf);
    tenreal_i64toa(INT64_MIN, buf, 2);
    EXPECT_EQ(std::string(buf), "-1" + std::string(63, '0'));
    EXPECT_EQ(buf[65], '\0');
    for (size_t i = 66; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0x55) << i;
    std::memset(buf, 0x55, sizeof buf);
    tenreal_ui64toa(UINT64_MAX, buf, 2);
    EXPECT_EQ(buf[64], '\0');
    for (size_t i = 65; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0x55) << i;
}

// A radix outside the range still returns the buffer and makes it an empty string, whatever the
// value is. Zero is among the values because it could otherwise come out as "0" through a path of
// its own.
TEST_F(IntTextTest, WritersGiveTheEmptyTextForARadixOutsideTwoToThirtySix) {
    for (int32_t radix : {0, 1, -1, -10, 37, 64, 1000, INT32_MIN, INT32_MAX}) {
        for (int64_t v : {int64_t{0}, int64_t{5}, int64_t{-5}, INT64_MIN, INT64_MAX}) {
            char buf[8];
            std::memset(buf, 0x55, sizeof buf);
            EXPECT_EQ(tenreal_i64toa(v, buf, radix), buf);
            EXPECT_EQ(buf[0], '\0') << radix;
            EXPECT_EQ(buf[1], 0x55) << "only the terminator is written, radix " << radix;
            std::memset(buf, 0x55, sizeof buf);
            EXPECT_EQ(tenreal_ui64toa(static_cast<uint64_t>(v), buf, radix), buf);
            EXPECT_EQ(buf[0], '\0') << radix;
            EXPECT_EQ(buf[1], 0x55) << radix;
        }
    }
}

TEST_F(IntTextTest, WrittenTextsReadBackWithCInEveryRadix) {
    std::mt19937_64 rng(3401);
    for (int k = 0; k < 40000; ++k) {
        const int32_t radix = 2 + static_cast<int32_t>(rng() % 35);
        // The random right shift spreads the values over all bit lengths, so short texts are
        // tested as well as 64-bit ones. The signed shift on the next line keeps the sign, so
        // small negative numbers occur too.
        const uint64_t u = rng() >> (rng() % 64);
        const int64_t s = static_cast<int64_t>(rng()) >> (rng() % 64);
        const std::string tu = ui64(u, radix), ts = i64(s, radix);
        for (const std::string *t : {&tu, &ts}) {
            // 1 when the text has a minus sign, 0 otherwise, so the checks below begin at the
            // first digit. A lone "0" is one digit long and passes; "07" would not.
            const size_t start = (*t)[0] == '-';
            ASSERT_TRUE(t->size() == start + 1 || (*t)[start] != '0') << *t << " has a leading zero";
            for (size_t i = start; i < t->size(); ++i) {
                const char c = (*t)[i];
                ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << *t;
            }
        }
        char *end;
        // The C readers set errno on a range error but do not clear it on success, so one reset
        // here and one check after both calls cover the two conversions.
        errno = 0;
        ASSERT_EQ(std::strtoull(tu.c_str(), &end, radix), u) << tu << " radix " << radix;
        ASSERT_EQ(*end, '\0');
        ASSERT_EQ(std::strtoll(ts.c_str(), &end, radix), s) << ts << " radix " << radix;
        ASSERT_EQ(*end, '\0');
        ASSERT_EQ(errno, 0);
    }
    char want[32];
    // The middle value has sixteen different hexadecimal digits, 1 to F and then 0, so a wrong or
    // swapped digit shows up against printf.
    for (uint64_t v : {uint64_t{1}, uint64_t{0x123456789ABCDEF0ull}, UINT64_MAX}) {
        std::snprintf(want, sizeof want, "%llX", static_cast<unsigned long long>(v));
        EXPECT_EQ(ui64(v, 16), want);
        std::snprintf(want, sizeof want, "%llo", static_cast<unsigned long long>(v));
        EXPECT_EQ(ui64(v, 8), want);
    }
}

constexpr int kAtEnd = -1;  // end pointer at the terminating null

// One text and radix with the results of both readers: value, end offset and overflow flag, first
// for the signed reader (s) and then for the unsigned one (u).
struct ReadCase {
    const char *text;
    int32_t radix;
    int64_t s;
    int s_end;
    int s_over;
    uint64_t u;
    int u_end;
    int u_over;
};

// The readers differ when no digit follows a sign or prefix: the signed end returns to the start,
// the unsigned end stays where reading stopped, so "0x" gives 0 and 2. The unsigned reader negates
// modulo 2^64 after clamping: "-18446744073709551616" clamps to UINT64_MAX and becomes 1. The
// radix is not limited to 36: "zz!" in radix 1000 is 35 * 1000 + 35 = 35035. In radix 1 the only
// digit is 0, so "0010" stops at offset 2.
const ReadCase kReads[] = {
    {"  -0x1A", 0, -26, kAtEnd, 0, 0 - uint64_t{26}, kAtEnd, 0},
    {"0777", 0, 511, kAtEnd, 0, 511, kAtEnd, 0},
    {"0b101", 0, 5, kAtEnd, 0, 5, kAtEnd, 0},
    {"0X1a", 0, 26, kAtEnd, 0, 26, kAtEnd, 0},
    {"0B11", 0, 3, kAtEnd, 0, 3, kAtEnd, 0},
    {"09", 0, 0, 1, 0, 0, 1, 0},
    {"0", 0, 0, kAtEnd, 0, 0, kAtEnd, 0},
    {"-0", 0, 0, kAtEnd, 0, 0, kAtEnd, 0},
    {"z", 36, 35, kAtEnd, 0, 35, kAtEnd, 0},
    {"Zz", 36, 35 * 36 + 35, kAtEnd, 0, 35 * 36 + 35, kAtEnd, 0},
    {"9223372036854775807", 10, INT64_MAX, kAtEnd, 0, 9223372036854775807ull, kAtEnd, 0},
    {"9223372036854775808", 10, INT64_MAX, kAtEnd, 1, 9223372036854775808ull, kAtEnd, 0},
    {"-9223372036854775808", 10, INT64_MIN, kAtEnd, 0, 9223372036854775808ull, kAtEnd, 0},
    {"-9223372036854775809", 10, INT64_MIN, kAtEnd, 1, 9223372036854775807ull, kAtEnd, 0},
    {"18446744073709551615", 10, INT64_MAX, kAtEnd, 1, UINT64_MAX, kAtEnd, 0},
    {"18446744073709551616", 10, INT64_MAX, kAtEnd, 1, UINT64_MAX, kAtEnd, 1},
    {"-18446744073709551616", 10, INT64_MIN, kAtEnd, 1, 1, kAtEnd, 1},
    {"-1", 10, -1, kAtEnd, 0, UINT64_MAX, kAtEnd, 0},
    {"99999999999999999999999999xyz", 10, INT64_MAX, 26, 1, UINT64_MAX, 26, 1},
    {"-0x8000000000000000", 0, INT64_MIN, kAtEnd, 0, 9223372036854775808ull, kAtEnd, 0},
    {"8000000000000000", 16, INT64_MAX, kAtEnd, 1, 9223372036854775808ull, kAtEnd, 0},
    {"  +", 0, 0, 0, 0, 0, 3, 0},
    {"+-5", 10, 0, 0, 0, 0, 1, 0},
    {"", 10, 0, 0, 0, 0, 0, 0},
    {"0x", 0, 0, 0, 0, 0, 2, 0},
    {"0x", 16, 0, 0, 0, 0, 2, 0},
    {"0xg", 16, 0, 0, 0, 0, 2, 0},
    {"0b", 2, 0, 0, 0, 0, 2, 0},
    {"0b2", 0, 0, 0, 0, 0, 2, 0},
    {"0x1f", 16, 31, kAtEnd, 0, 31, kAtEnd, 0},
    {"0b1101", 2, 13, kAtEnd, 0, 13, kAtEnd, 0},
    {"0x10", 10, 0, 1, 0, 0, 1, 0},
    {"0x10", 36, 33 * 36 * 36 + 36, kAtEnd, 0, 33 * 36 * 36 + 36, kAtEnd, 0},
    {"0b10", 16, 0xB10, kAtEnd, 0, 0xB10, kAtEnd, 0},
    {"  0", 16, 0, kAtEnd, 0, 0, kAtEnd, 0},
    {"\t\n\v\f\r 42x", 10, 42, 8, 0, 42, 8, 0},
    {"\xA0" "5", 10, 0, 0, 0, 0, 0, 0},
    {"12\x80" "3", 10, 12, 2, 0, 12, 2, 0},
    {"7\xFF", 10, 7, 1, 0, 7, 1, 0},
    {"1_000", 10, 1, 1, 0, 1, 1, 0},
    {"ZZ", 37, 35 * 37 + 35, kAtEnd, 0, 35 * 37 + 35, kAtEnd, 0},
    {"zz!", 1000, 35035, 2, 0, 35035, 2, 0},
    {"0010", 1, 0, 2, 0, 0, 2, 0},
    {"1", 1, 0, 0, 0, 0, 0, 0},
    {"5", -3, 0, 0, 0, 0, 0, 0},
    {"-12", INT32_MIN, 0, 0, 0, 0, 1, 0},
};

TEST_F(IntTextTest, ReadersTable) {
    for (const ReadCase &c : kReads) {
        const std::string text = c.text;
        const int len = static_cast<int>(text.size());
        char *end = nullptr;
        // 7 is neither flag value, so a reader that left the flag unwritten when nothing
        // overflowed would fail. Both outputs are reset before the second reader for the same
        // reason.
        int32_t over = 7;
        const int64_t s = tenreal_strtoi64(c.text, &end, c.radix, &over);
        EXPECT_EQ(s, c.s) << '"' << text << "\" radix " << c.radix;
        EXPECT_EQ(end - c.text, c.s_end == kAtEnd ? len : c.s_end) << '"' << text << '"';
        EXPECT_EQ(over, c.s_over) << '"' << text << '"';
        end = nullptr;
        over = 7;
        const uint64_t u = tenreal_strtoui64(c.text, &end, c.radix, &over);
        EXPECT_EQ(u, c.u) << '"' << text << "\" radix " << c.radix;
        EXPECT_EQ(end - c.text, c.u_end == kAtEnd ? len : c.u_end) << '"' << text << '"';
        EXPECT_EQ(over, c.u_over) << '"' << text << '"';
        // Null end and flag addresses are allowed and change nothing else.
        EXPECT_EQ(tenreal_strtoi64(c.text, nullptr, c.radix, nullptr), c.s);
        EXPECT_EQ(tenreal_strtoui64(c.text, nullptr, c.radix, nullptr), c.u);
    }
}

TEST_F(IntTextTest, EveryHighByteEndsTheNumberAndIsNoSpace) {
    for (int b = 128; b < 256; ++b) {
        // Two strings share this array. The first starts with the high byte, so the signed reader
        // must stop at once with its end at the start. The second, at offset 3, has the byte
        // between two digits: the result must be 1 and the end at offset 4. Radix 36 accepts the
        // most letters, so a high byte mistaken for a letter would be noticed.
        const char text[] = {static_cast<char>(b), '1', '\0', '1', static_cast<char>(b), '2', '\0'};
        char *end;
        EXPECT_EQ(tenreal_strtoi64(text, &end, 0, nullptr), 0) << b;
        EXPECT_EQ(end, text);
        EXPECT_EQ(tenreal_strtoui64(text + 3, &end, 36, nullptr), 1u) << b;
        EXPECT_EQ(end, text + 4);
    }
}

// Random texts from pieces that exercise every rule.
std::string random_text(std::mt19937_64 &rng) {
    // The long pieces lie at the 64-bit limits or close to them, so a neighbouring digit tends to
    // push the number into overflow. "0" is listed twice to make leading zeros and split prefixes
    // more frequent.
    static const char *const pieces[] = {" ", "\t", "\n", "+", "-", "0", "0", "0x", "0X", "0b", "1", "7", "9",
                                         "a", "f", "F", "g", "z", "Z", "\x80", "\xFF", "!", "9223372036854775807",
                                         "18446744073709551615", "ffffffffffffffff", "777777777777777777777"};
    std::string s;
    // Zero to seven pieces, so the empty text is drawn as well.
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    return s;
}

int digit_of(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above any radix used here, so a character that is no digit fails every "less than the
    // radix" test.
    return 99;
}

// Index of the first character that is not a space or one of the codes 9 to 13, or the size if
// there is none. Bytes from 128 up fail both tests whether char is signed or not.
size_t after_space(const std::string &s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
    return i;
}

bool negative_text(const std::string &s) {
    const size_t i = after_space(s);
    return i < s.size() && s[i] == '-';
}

// C and this library differ only on radix prefixes not followed by a digit
// and on binary prefixes (which this C library does not know), so such
// texts are left out.
bool rules_agree(const std::string &s, int radix) {
    size_t i = after_space(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i + 1 < s.size() && s[i] == '0') {
        const char p = s[i + 1];
        // In other radixes the b is no prefix: radix 16 reads "0b1" as the digits 0, B, 1, and
        // radix 10 stops after the 0, as C does.
        if ((p == 'b' || p == 'B') && (radix == 0 || radix == 2)) return false;
        // "0x1f" is kept. "0xg" is dropped: C reads the 0 and ends at the x, while this library's
        // signed reader ends at the start.
        if ((p == 'x' || p == 'X') && (radix == 0 || radix == 16))
            return i + 2 < s.size() && digit_of(s[i + 2]) < 16;
    }
    return true;
}

TEST_F(IntTextTest, ReadersAgreeWithCOnRandomTexts) {
    std::mt19937_64 rng(77);
    int compared = 0;
    for (int k = 0; k < 200000; ++k) {
        const std::string text = random_text(rng);
        const int choice = static_cast<int>(rng() % 8);
        static const int kRadixes[] = {0, 2, 8, 10, 16, 36};
        // Choices 0 to 5 take a listed radix, including 0 for prefix detection; 6 and 7, a quarter
        // of the draws, take a random one from 2 to 36.
        const int radix = choice < 6 ? kRadixes[choice] : 2 + static_cast<int>(rng() % 35);
        if (!rules_agree(text, radix)) continue;
        ++compared;
        const char *t = text.c_str();
        char *c_end, *end;
        int32_t over;
        // Reset before each C call, or an ERANGE left by an earlier text would be taken for an
        // overflow of this one.
        errno = 0;
        const long long cs = std::strtoll(t, &c_end, radix);
        const bool c_range = errno == ERANGE;
        const int64_t s = tenreal_strtoi64(t, &end, radix, &over);
        ASSERT_EQ(s, cs) << '"' << text << "\" radix " << radix;
        ASSERT_EQ(end, c_end) << '"' << text << "\" radix " << radix;
        ASSERT_EQ(over, c_range) << '"' << text << "\" radix " << radix;

        errno = 0;
        const unsigned long long cu = std::strtoull(t, &c_end, radix);
        const bool cu_range = errno == ERANGE;
        const uint64_t u = tenreal_strtoui64(t, &end, radix, &over);
        // The flag must match even where the values may not. For "-18446744073709551616" both
        // report overflow, but C returns UINT64_MAX and this library 1.
        ASSERT_EQ(over, cu_range) << '"' << text << "\" radix " << radix;
        // C clamps an overflowing negative text without negating it.
        const bool negative_overflow = cu_range && negative_text(text);
        if (!negative_overflow) {
            ASSERT_EQ(u, cu) << '"' << text << "\" radix " << radix;
        }
        // C puts the end back at the start when it read no digit.
        if (c_end != t) {
            ASSERT_EQ(end, c_end) << '"' << text << "\" radix " << radix;
        }
    }
    // Guards the filter: if rules_agree rejected too many of the 200000 texts, the loop would pass
    // while comparing little.
    EXPECT_GT(compared, 150000);
}

}  // namespace
