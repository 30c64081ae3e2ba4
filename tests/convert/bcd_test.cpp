// SPDX-License-Identifier: MIT
// Packed BCD: the x87 decimal load and store, and the integer converters.
// Expected records are built from the decimal text of the values.
#include <cstdio>
#include <random>
#include <string>

#include "fpu_test.h"

namespace {

using BcdTest = FpuTest;
using tt::ext;

// Record of the decimal digits of magnitude (20 nibbles, units first) with
// byte 9 ORed with high.
PackedBcd record(uint64_t magnitude, uint8_t high = 0) {
    // Twenty zero-padded digits are enough for UINT64_MAX, 18446744073709551615, so 19 - i stays
    // inside the text for any magnitude and the terminator fits too.
    char text[24];
    std::snprintf(text, sizeof text, "%020llu", static_cast<unsigned long long>(magnitude));
    PackedBcd p{};
    for (int i = 0; i < 20; ++i) {
        const int digit = text[19 - i] - '0';
        // Even i fills the low nibble and odd i the high one. For 120 the digits arrive as 0, 2,
        // 1, giving b[0] = 0x20 and b[1] = 0x01. The OR relies on p starting at zero.
        p.b[i / 2] |= static_cast<uint8_t>(digit << (4 * (i & 1)));
    }
    // The OR keeps the nineteenth digit in the low nibble: 9 with the sign 0x80 becomes 0x89. A
    // twentieth digit shares the high nibble with the sign, so a sign goes with at most nineteen
    // digits.
    p.b[9] |= high;
    return p;
}

std::string bytes(const PackedBcd &p) {
    char s[40];
    std::snprintf(s, sizeof s, "%02X %02X %02X %02X %02X %02X %02X %02X %02X %02X", p.b[0], p.b[1], p.b[2],
                  p.b[3], p.b[4], p.b[5], p.b[6], p.b[7], p.b[8], p.b[9]);
    return s;
}

// The Ext80 of an integer, by normalising its bits.
Ext80 ext_of(uint64_t magnitude, bool negative) {
    const uint16_t sign = negative ? 0x8000 : 0;
    // Zero must leave before the count of leading zeros, which is undefined for 0. The sign is
    // kept, so a negative zero can be built.
    if (magnitude == 0) return ext(sign, 0);
    const int shift = __builtin_clzll(magnitude);
    // 120 has 57 leading zeros, so its exponent is 16383 + 6 = 0x4005 and its significand
    // 0xF000000000000000.
    return ext(static_cast<uint16_t>(sign | (16383 + 63 - shift)), magnitude << shift);
}

// The negation is done in unsigned arithmetic because INT64_MIN has no positive int64_t; there it
// yields 2^63.
uint64_t magnitude_of(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

PackedBcd garbage() {
    PackedBcd p;
    // The nibble A is no decimal digit and no sign pattern used here, so a byte that a writer
    // leaves untouched cannot match an expected record.
    std::memset(p.b, 0xA7, sizeof p.b);
    return p;
}

const PackedBcd kIndefinite = {{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF}};

TEST_F(BcdTest, SignedWriterGivesNineteenDigitsAndTheSign) {
    // The list straddles 10^18, the first magnitude whose nineteenth digit lands in byte 9 beside
    // the sign.
    const int64_t values[] = {0,
                              1,
                              -1,
                              -120,
                              120,
                              999999999999999999,
                              -999999999999999999,
                              1000000000000000000,
                              -1000000000000000000,
                              INT64_MAX,
                              INT64_MIN,
                              INT64_MIN + 1,
                              1234567890123456789};
    for (int64_t v : values) {
        PackedBcd p = garbage();
        tenreal_i64toBCD(v, &p);
        EXPECT_EQ(bytes(p), bytes(record(magnitude_of(v), v < 0 ? 0x80 : 0))) << v;
        EXPECT_EQ(tenreal_BCDtoi64(&p), v) << v;
    }
    EXPECT_EQ(tt::fpu_status(), 0) << "the unit is not involved";
}

TEST_F(BcdTest, SignedWriterOfTheDocumentedRecords) {
    PackedBcd p = garbage();
    tenreal_i64toBCD(-120, &p);
    EXPECT_EQ(bytes(p), "20 01 00 00 00 00 00 00 00 80");
    tenreal_i64toBCD(INT64_MIN, &p);
    // The digits split from the top as 9 22 33 72 03 68 54 77 58 08 and are stored backwards; the
    // last byte is the digit 9 with the sign bit.
    EXPECT_EQ(bytes(p), "08 58 77 54 68 03 72 33 22 89");
}

TEST_F(BcdTest, UnsignedWriterUsesTheWholeRecord) {
    const uint64_t values[] = {0, 7, 10, 99999999999999999ull, 10000000000000000000ull, UINT64_MAX,
                               9223372036854775808ull};
    for (uint64_t v : values) {
        PackedBcd p = garbage();
        tenreal_ui64toBCD(v, &p);
        EXPECT_EQ(bytes(p), bytes(record(v))) << v;
        EXPECT_EQ(tenreal_BCDtoui64(&p), v) << v;
    }
    PackedBcd p;
    tenreal_ui64toBCD(UINT64_MAX, &p);
    // The two leading digits of UINT64_MAX are 1 and 8, so the high nibble of byte 9 holds a digit
    // here and not a sign.
    EXPECT_EQ(p.b[9], 0x18);
}

TEST_F(BcdTest, RandomValuesRoundTrip) {
    std::mt19937_64 rng(20261231);
    for (int k = 0; k < 20000; ++k) {
        // The random shift spreads the values over short and long digit counts; unshifted draws
        // would mostly have 19 or 20 digits.
        const uint64_t u = rng() >> (rng() % 64);
        const int64_t s = static_cast<int64_t>(rng()) >> (rng() % 64);
        PackedBcd a, b;
        tenreal_ui64toBCD(u, &a);
        tenreal_i64toBCD(s, &b);
        ASSERT_EQ(bytes(a), bytes(record(u))) << u;
        ASSERT_EQ(bytes(b), bytes(record(magnitude_of(s), s < 0 ? 0x80 : 0))) << s;
        ASSERT_EQ(tenreal_BCDtoui64(&a), u);
        ASSERT_EQ(tenreal_BCDtoi64(&b), s);
    }
}

TEST_F(BcdTest, ReadersWeighEveryNibble) {
    PackedBcd p{};
    p.b[0] = 0x10;  // 10
    EXPECT_EQ(tenreal_BCDtoi64(&p), 10);
    // Starting from a zero record isolates one nibble at a time. The low nibble of byte i weighs
    // 100^i, so byte 3 gives 1000000.
    p = PackedBcd{};
    p.b[1] = 0x01;  // 100
    EXPECT_EQ(tenreal_BCDtoi64(&p), 100);
    p = PackedBcd{};
    p.b[3] = 0x01;  // 1000000
    EXPECT_EQ(tenreal_BCDtoi64(&p), 1000000);
    EXPECT_EQ(tenreal_BCDtoui64(&p), 1000000u);

    p = PackedBcd{};
    p.b[0] = 0xFF;  // nibbles of 15 count as 15: 15 * 10 + 15
    EXPECT_EQ(tenreal_BCDtoi64(&p), 165);
    p.b[9] = 0x70;  // not a digit of the signed record, ignored
    EXPECT_EQ(tenreal_BCDtoi64(&p), 165);
}

TEST_F(BcdTest, SignedReaderWrapsAndTheSignBitOfAnX87RecordIsADigitToTheUnsignedOne) {
    // A negative record of 9223372036854775808 gives the most negative value.
    const PackedBcd min = record(9223372036854775808ull, 0x80);
    EXPECT_EQ(tenreal_BCDtoi64(&min), INT64_MIN);
    // 9999999999999999999 wraps: 9999999999999999999 - 2^64 (modulo 2^64).
    const PackedBcd big = record(9999999999999999999ull);
    EXPECT_EQ(static_cast<uint64_t>(tenreal_BCDtoi64(&big)), 9999999999999999999ull);

    // x87 record of -5: byte 9 = 0x80 reads as digit 19 = 8.
    PackedBcd m5{};
    m5.b[0] = 0x05;
    m5.b[9] = 0x80;
    // 80000000000000000005 modulo 2^64, by wrapping 64-bit arithmetic.
    EXPECT_EQ(tenreal_BCDtoui64(&m5), 8000000000000000000ull * 10u + 5u);
    // The same sum as a literal: 80000000000000000005 less four times 2^64.
    EXPECT_EQ(tenreal_BCDtoui64(&m5), 6213023705161793541ull);
    EXPECT_EQ(tenreal_BCDtoi64(&m5), -5);

    PackedBcd all9;
    std::memset(all9.b, 0x99, 10);
    EXPECT_EQ(tenreal_BCDtoui64(&all9), 10000000000ull * 10000000000ull - 1);  // 10^20 - 1 modulo 2^64
}

TEST_F(BcdTest, X87LoadIsExactForEighteenDigits) {
    // Eighteen digits stay below 2^60, so they fit the 64-bit significand and the load has nothing
    // to round.
    const struct {
        uint64_t magnitude;
        bool negative;
    } cases[] = {{120, true}, {0, true}, {0, false}, {999999999999999999ull, false},
                 {999999999999999999ull, true}, {1, false}, {123456789012345678ull, true}};
    for (const auto &c : cases) {
        const PackedBcd p = record(c.magnitude, c.negative ? 0x80 : 0);
        Ext80 e;
        tenreal_loadBCD(&p, &e);
        EXPECT_EQ(e, ext_of(c.magnitude, c.negative)) << (c.negative ? "-" : "") << c.magnitude;
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
    // The -120 record written by the signed converter loads as -120.
    PackedBcd p;
    tenreal_i64toBCD(-120, &p);
    Ext80 e;
    tenreal_loadBCD(&p, &e);
    EXPECT_EQ(e, ext(0xC005, 0xF000000000000000ull));
}

TEST_F(BcdTest, X87StoreRoundsUnderTheCallersControl) {
    const Ext80 two_and_half = ext(0x4000, 0xA000000000000000ull);
    const Ext80 three_and_half = ext(0x4000, 0xE000000000000000ull);
    const Ext80 minus_two_point_seven = ext(0xC000, 0xACCCCCCCCCCCCCCDull);
    // The control words select nearest (0x037F), toward zero (0x0F7F), down (0x077F) and up
    // (0x0B7F). Nearest sends both ties to the even neighbour, 2.5 to 2 and 3.5 to 4, while -2.7
    // becomes -2 toward zero and -3 downward.
    const struct {
        uint16_t cw;
        Ext80 x;
        uint64_t magnitude;
        bool negative;
    } cases[] = {
        {0x037F, two_and_half, 2, false},       {0x037F, three_and_half, 4, false},
        {0x0F7F, minus_two_point_seven, 2, true}, {0x077F, minus_two_point_seven, 3, true},
        {0x0B7F, two_and_half, 3, false},       {0x037F, tt::neg_zero(), 0, true},
    };
    for (const auto &c : cases) {
        tt::fpu_init();
        tenreal_loadcw(c.cw);
        PackedBcd p = garbage();
        tenreal_storeBCD(&c.x, &p);
        const uint16_t flags = tt::fpu_flags();
        EXPECT_EQ(bytes(p), bytes(record(c.magnitude, c.negative ? 0x80 : 0))) << tt::hex(c.x);
        // Negative zero is the one exact operand in the table; the others drop a fraction and must
        // raise precision, 0x20.
        EXPECT_EQ(flags, tt::same_bits(c.x, tt::neg_zero()) ? 0 : 0x20) << tt::hex(c.x);
    }
    tt::fpu_init();
    const Ext80 max18 = ext_of(999999999999999999ull, true);
    PackedBcd p;
    tenreal_storeBCD(&max18, &p);
    EXPECT_EQ(bytes(p), bytes(record(999999999999999999ull, 0x80)));
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(BcdTest, X87StoreGivesTheIndefiniteForWhatDoesNotFit) {
    // 10^18 is the smallest integer with nineteen digits, one more than the x87 record holds.
    const Ext80 cases[] = {ext_of(1000000000000000000ull, false), ext_of(1000000000000000000ull, true),
                           tt::pos_inf(), tt::neg_inf(), tt::qnan(3), tt::snan(3),
                           ext(0x403F, 0x8000000000000000ull) /* 2^64 */};
    for (const Ext80 &x : cases) {
        tt::fpu_init();
        PackedBcd p = garbage();
        tenreal_storeBCD(&x, &p);
        EXPECT_EQ(bytes(p), bytes(kIndefinite)) << tt::hex(x);
        EXPECT_EQ(tt::fpu_flags() & 0x01, 0x01) << tt::hex(x);
    }
}

TEST_F(BcdTest, X87StoreTrapsInsideTheCallWhenInvalidIsUnmasked) {
    const Ext80 big = ext_of(1000000000000000000ull, false);
    PackedBcd p{};
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [&] {
            // 0x0320 masks precision alone, so the invalid operation of a value that is too large
            // is delivered as a trap.
            tenreal_loadcw(0x0320);
            tenreal_storeBCD(&big, &p);
        },
        &trap);
    EXPECT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    // The x87 keeps an unmasked exception pending until the next waiting instruction, so the place
    // of the trap shows whether the store waited for it before returning.
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_storeBCD)));
}

TEST_F(BcdTest, X87StoreAndLoadRoundTripEighteenDigitIntegers) {
    std::mt19937_64 rng(7);
    for (int k = 0; k < 5000; ++k) {
        const uint64_t m = rng() % 1000000000000000000ull;
        const bool negative = rng() & 1;
        const Ext80 x = ext_of(m, negative);
        PackedBcd p;
        tenreal_storeBCD(&x, &p);
        ASSERT_EQ(bytes(p), bytes(record(m, negative ? 0x80 : 0)));
        Ext80 back;
        tenreal_loadBCD(&p, &back);
        ASSERT_EQ(back, x);
    }
    // The flags are sticky, so one check after the loop covers all the iterations.
    EXPECT_EQ(tt::fpu_flags(), 0);
}

}  // namespace
