// SPDX-License-Identifier: MIT
// 64-bit sums and differences with their flags, the 128-bit product and the
// 128-bit division, checked against known answers and, where the compiler
// has them, against its own 128-bit integers.
#include <random>
#include <vector>

#include "fpu_test.h"

namespace {

using WideIntTest = FpuTest;

// The return value is the carry, the borrow or the signed overflow, and the wrapped 64-bit result
// goes through the pointer. The operands are picked where signed and unsigned answers part: -1 + 1
// carries out of bit 63 as an unsigned sum, yet as a signed one it fits and returns 0.
TEST_F(WideIntTest, DocumentedSumsAndDifferences) {
    uint64_t u;
    int64_t s;
    EXPECT_EQ(tenreal_add64(UINT64_MAX, 1, &u), 1);
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(tenreal_addi64(-1, 1, &s), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(tenreal_addi64(INT64_MAX, 1, &s), 1);
    EXPECT_EQ(s, INT64_MIN);
    // The same bits as INT64_MAX + 1 above: the signed sum overflows there, while the unsigned sum
    // 0x8000000000000000 still fits and gives no carry.
    EXPECT_EQ(tenreal_add64(0x7FFFFFFFFFFFFFFFull, 1, &u), 0);
    EXPECT_EQ(tenreal_sub64(0, 1, &u), 1);
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_EQ(tenreal_subi64(INT64_MIN, 1, &s), 1);
    EXPECT_EQ(s, INT64_MAX);
}

// The sum goes to an odd offset with one filler byte before it and two after it. No byte pair
// carries (0x08 + 0x10 = 0x18 up to 0x01 + 0x10 = 0x11), so the expected bytes can be read
// straight off, and a store that is too wide or shifted by one would disturb a 0xCC.
TEST_F(WideIntTest, DestinationNeedsNoAlignment) {
    unsigned char buf[11];
    std::memset(buf, 0xCC, sizeof buf);
    tenreal_add64(0x0102030405060708ull, 0x1010101010101010ull, reinterpret_cast<uint64_t *>(buf + 1));
    const unsigned char want[11] = {0xCC, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0xCC, 0xCC};
    EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0) << "low word first, nothing outside";
}

// Quotients and remainders computed with Python's integers.
const struct {
    // Words run from low to high, and a row reads n / d = q with remainder r. The sixth row is
    // 2^64 / (2^64 - 1): word 2 of the dividend is 1, and both quotient and remainder are 1.
    UInt128 n, d, q, r;
} kDivisions[] = {
    {{{0x00000064, 0x00000000, 0x00000000, 0x00000000}},
     {{0x00000007, 0x00000000, 0x00000000, 0x00000000}},
     {{0x0000000E, 0x00000000, 0x00000000, 0x00000000}},
     {{0x00000002, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00000001, 0x00000000, 0x00000000, 0x80000000}},
     {{0x00000001, 0x00000000, 0x00000000, 0x00000000}},
     {{0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF}}},
    {{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00000001, 0x00000000, 0x00000000, 0x00000000}},
     {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00000000, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00000001, 0x00000000, 0x00000000, 0x00000000}},
     {{0x00000000, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00000000, 0x00000000, 0x00000000, 0x00000000}},
     {{0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}}},
    {{{0x00000000, 0x00000000, 0x00000001, 0x00000000}},
     {{0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000}},
     {{0x00000001, 0x00000000, 0x00000000, 0x00000000}},
     {{0x00000001, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00000000, 0x00000001, 0x00000000, 0x00000000}},
     {{0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000}},
     {{0x00000000, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000}},
     {{0x00000001, 0x00000001, 0x00000001, 0x00000001}},
     {{0x00000000, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
     {{0x00003039, 0x00000000, 0x00000000, 0x00000001}},
     {{0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000}},
     {{0x00003038, 0xFFFFCFC7, 0xFFFFFFFF, 0x00000000}}},
    {{{0x33EECF88, 0x282C9B07, 0x97BCB813, 0x0B791F77}},
     {{0xE98D4A70, 0x01E2FFA6, 0x00000000, 0x00000000}},
     {{0xB823DCC7, 0x14BD86CD, 0x00000006, 0x00000000}},
     {{0x8DD1B278, 0x0189B810, 0x00000000, 0x00000000}}},
    {{{0x04E2988C, 0xA8EC3519, 0xA2379A85, 0x0000A09D}},
     {{0x1F65A8DE, 0x0000003F, 0x00000000, 0x00000000}},
     {{0xD3011D63, 0x648BA7FC, 0x0000028B, 0x00000000}},
     {{0xB99324B2, 0x00000004, 0x00000000, 0x00000000}}},
    {{{0xC599F4B4, 0x8D0D7F43, 0xC976E7A2, 0x1FEA11AC}},
     {{0xD0F92CD8, 0x8F18503A, 0x00000000, 0x00000000}},
     {{0xF8C28950, 0x39186E14, 0x00000000, 0x00000000}},
     {{0xE30C5934, 0x5A84E1E7, 0x00000000, 0x00000000}}},
    {{{0x1CC9DEA9, 0x69545DE1, 0x229F1C40, 0x0000063B}},
     {{0x00000047, 0x00000000, 0x00000000, 0x00000000}},
     {{0xA2A8B3CF, 0x8A7F62AC, 0x77793A16, 0x00000016}},
     {{0x00000040, 0x00000000, 0x00000000, 0x00000000}}},
    {{{0x9E115E4B, 0x71E0C07E, 0x206F5C66, 0x21DA8978}},
     {{0x602B8676, 0x06B3DDDF, 0x00000000, 0x00000000}},
     {{0xDF48580B, 0x0D02A95C, 0x00000005, 0x00000000}},
     {{0xEACA0739, 0x01F4400F, 0x00000000, 0x00000000}}},
    {{{0xFF99BFAE, 0xAC8ACFDB, 0xB0EC0153, 0x000006FA}},
     {{0x00019753, 0x00000000, 0x00000000, 0x00000000}},
     {{0x5CDF38C0, 0x1D6B03AD, 0x0462EBC7, 0x00000000}},
     {{0x0001196E, 0x00000000, 0x00000000, 0x00000000}}},
};

// p holds all 128 bits, low word first. In the fifth row 0x8000000000000001 * 3 is 2^64 + 2^63 +
// 3, so words 0 to 2 are 3, 0x80000000 and 1: the part above 64 bits has to arrive in word 2.
const struct {
    uint64_t a, b;
    UInt128 p;
} kProducts[] = {
    {0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL, {{0x00000001, 0x00000000, 0xFFFFFFFE, 0xFFFFFFFF}}},
    {0x0123456789ABCDEFULL, 0xFEDCBA9876543210ULL, {{0xE5618CF0, 0x2236D88F, 0xAD77D742, 0x0121FA00}}},
    {0x0000000100000000ULL, 0x0000000100000000ULL, {{0x00000000, 0x00000000, 0x00000001, 0x00000000}}},
    {0x00000000FFFFFFFFULL, 0xFFFFFFFF00000001ULL, {{0xFFFFFFFF, 0x00000001, 0xFFFFFFFE, 0x00000000}}},
    {0x8000000000000001ULL, 0x0000000000000003ULL, {{0x00000003, 0x80000000, 0x00000001, 0x00000000}}},
    {0x0000000000000000ULL, 0xFFFFFFFFFFFFFFFFULL, {{0x00000000, 0x00000000, 0x00000000, 0x00000000}}},
};

// Comparing bytes relies on UInt128 holding nothing but its four words; padding in the struct
// would make equal values differ.
bool same(const UInt128 &a, const UInt128 &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(WideIntTest, KnownProducts) {
    for (const auto &c : kProducts) {
        UInt128 p;
        // The filler makes a word that the call leaves unwritten show up as a mismatch. Without
        // it, the row with a zero product could pass on memory that happened to be zero.
        std::memset(&p, 0xAB, sizeof p);
        tenreal_ui64x64to128(c.a, c.b, &p);
        EXPECT_TRUE(same(p, c.p)) << std::hex << c.a << " * " << c.b;
    }
}

TEST_F(WideIntTest, KnownDivisions) {
    for (const auto &c : kDivisions) {
        UInt128 q, r;
        std::memset(&q, 0xAB, sizeof q);
        std::memset(&r, 0xAB, sizeof r);
        // The return value tells whether a division took place, so it is 1 for these nonzero
        // divisors.
        EXPECT_EQ(tenreal_ui128div(&c.n, &c.d, &q, &r), 1);
        EXPECT_TRUE(same(q, c.q) && same(r, c.r)) << "dividend word 0 " << std::hex << c.n.w[0];
    }
}
}  // namespace

// The reference arithmetic needs the compiler's 128-bit integers.
#if defined(__SIZEOF_INT128__)
namespace {

using u128 = unsigned __int128;

// Each upper word is widened before its shift, because shifting a 32-bit value by 32 or more is
// undefined. Word 0 needs no cast: the | widens it.
u128 value_of(const UInt128 &x) {
    return static_cast<u128>(x.w[3]) << 96 | static_cast<u128>(x.w[2]) << 64 | static_cast<u128>(x.w[1]) << 32 |
           x.w[0];
}

// The inverse of value_of: the narrowing cast keeps the low 32 bits of each shifted value, so
// make(make128(3, 5)) gives the words 5, 0, 3, 0.
UInt128 make(u128 v) {
    UInt128 x;
    for (int i = 0; i < 4; ++i) x.w[i] = static_cast<uint32_t>(v >> (32 * i));
    return x;
}

u128 make128(uint64_t hi, uint64_t lo) { return static_cast<u128>(hi) << 64 | lo; }

// Operands that reach every carry and sign boundary.
const uint64_t kEdges[] = {0,
                           1,
                           2,
                           0x7FFFFFFFull,
                           0x80000000ull,
                           0xFFFFFFFFull,
                           0x100000000ull,
                           0x7FFFFFFFFFFFFFFEull,
                           0x7FFFFFFFFFFFFFFFull,
                           0x8000000000000000ull,
                           0x8000000000000001ull,
                           0xFFFFFFFF00000000ull,
                           0xFFFFFFFFFFFFFFFEull,
                           0xFFFFFFFFFFFFFFFFull};

// Crosses the 14 edge values with themselves for 196 ordered pairs, then adds 20000 random ones.
// Both orders of a pair are present, which matters for the subtractions. The constant seed gives
// the same list on every run, so a failure can be repeated.
std::vector<std::pair<uint64_t, uint64_t>> operand_pairs() {
    std::vector<std::pair<uint64_t, uint64_t>> v;
    for (uint64_t a : kEdges)
        for (uint64_t b : kEdges) v.push_back({a, b});
    std::mt19937_64 rng(64);
    // The random right shift of 0 to 63 spreads the operands over all bit lengths. Unshifted
    // values would nearly all be close to 64 bits long, and small operands would hardly occur.
    for (int k = 0; k < 20000; ++k) v.push_back({rng() >> (rng() % 64), rng() >> (rng() % 64)});
    return v;
}

TEST_F(WideIntTest, SumsAndDifferencesWithTheirFlags) {
    for (auto [a, b] : operand_pairs()) {
        // Widened to 128 bits, the signed sum and difference can't wrap, so the true result can be
        // compared with the int64_t range: INT64_MAX + 1 is 2^63 here, one above the limit, and
        // counts as overflow.
        const __int128 sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
        // The carry is bit 64 of the exact sum: UINT64_MAX + 1 is 2^64, which shifted down by 64
        // leaves 1.
        const int carry = (static_cast<u128>(a) + b) >> 64 != 0;
        const int borrow = a < b;
        const int add_over = sa + sb > INT64_MAX || sa + sb < INT64_MIN;
        const int sub_over = sa - sb > INT64_MAX || sa - sb < INT64_MIN;
        uint64_t r1 = 1, r3 = 1;
        int64_t r2 = 1, r4 = 1;
        ASSERT_EQ(tenreal_add64(a, b, &r1), carry) << a << " + " << b;
        ASSERT_EQ(tenreal_addi64(static_cast<int64_t>(a), static_cast<int64_t>(b), &r2), add_over);
        ASSERT_EQ(tenreal_sub64(a, b, &r3), borrow) << a << " - " << b;
        ASSERT_EQ(tenreal_subi64(static_cast<int64_t>(a), static_cast<int64_t>(b), &r4), sub_over);
        ASSERT_EQ(r1, static_cast<uint64_t>(static_cast<u128>(a) + b));
        // In two's complement the signed and unsigned results have the same bits, so the signed
        // result is checked against the unsigned one; the two calls differ in their flag alone.
        ASSERT_EQ(static_cast<uint64_t>(r2), r1);
        // For a < b the 128-bit difference wraps modulo 2^128, but its low 64 bits are still the
        // wrapped 64-bit result: 0 - 1 is all ones at either width.
        ASSERT_EQ(r3, static_cast<uint64_t>(static_cast<u128>(a) - b));
        ASSERT_EQ(static_cast<uint64_t>(r4), r3);
    }
}

TEST_F(WideIntTest, FullProduct) {
    for (auto [a, b] : operand_pairs()) {
        UInt128 p;
        tenreal_ui64x64to128(a, b, &p);
        ASSERT_TRUE(value_of(p) == static_cast<u128>(a) * b) << a << " * " << b;
    }
    // The largest product, (2^64 - 1)^2 = 2^128 - 2^65 + 1: the high half is 0xFFFFFFFFFFFFFFFE
    // and the low half is 1. Its words are spelled out so that the word order is checked without
    // going through value_of.
    UInt128 p;
    tenreal_ui64x64to128(UINT64_MAX, UINT64_MAX, &p);
    EXPECT_EQ(p.w[0], 0x00000001u);
    EXPECT_EQ(p.w[1], 0x00000000u);
    EXPECT_EQ(p.w[2], 0xFFFFFFFEu);
    EXPECT_EQ(p.w[3], 0xFFFFFFFFu);
}

std::vector<std::pair<u128, u128>> division_cases() {
    const u128 max = ~static_cast<u128>(0);
    std::vector<std::pair<u128, u128>> v = {
        {100, 7},
        {max, make128(0x8000000000000000ull, 1)},
        {max, 1},
        {max, max},
        {max - 1, max},
        {0, 5},
        {5, max},
        {make128(1, 0), make128(0, UINT64_MAX)},
        {make128(UINT64_MAX, 0), make128(0, 0x100000000ull)},
        {make128(0x123456789ABCDEF0ull, 0x0FEDCBA987654321ull), 3},
        {make128(0x8000000000000000ull, 0), make128(0x4000000000000000ull, 1)},
        {make128(0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull), make128(0, 0xFFFFFFFFFFFFFFFFull)},
        {make128(0, 0xFFFFFFFFFFFFFFFFull), make128(0, 0xFFFFFFFF)},
    };
    std::mt19937_64 rng(128);
    for (int k = 0; k < 20000; ++k) {
        // Shifts of 0 to 127 stay below the type's width and vary both lengths independently, so
        // dividends shorter than their divisor, with quotient 0, turn up as well.
        const u128 a = make128(rng(), rng()) >> (rng() % 128);
        u128 b = make128(rng(), rng()) >> (rng() % 128);
        // The shift can drop every set bit. A zero divisor has its own test, and in this list it
        // would make the reference a / b undefined.
        if (b == 0) b = 1;
        v.push_back({a, b});
    }
    return v;
}

TEST_F(WideIntTest, DivisionAgreesWithTheCompiler) {
    for (auto [a, b] : division_cases()) {
        const UInt128 n = make(a), d = make(b);
        UInt128 q, r;
        ASSERT_EQ(tenreal_ui128div(&n, &d, &q, &r), 1);
        ASSERT_TRUE(value_of(q) == a / b && value_of(r) == a % b);
    }
    // The divisor is 2^127 + 1. Twice that is 2^128 + 2, more than the dividend 2^128 - 1, so the
    // quotient is 1 and the rest stays as remainder.
    const UInt128 n = make(~static_cast<u128>(0)), d = make(make128(0x8000000000000000ull, 1));
    UInt128 q, r;
    tenreal_ui128div(&n, &d, &q, &r);
    EXPECT_TRUE(value_of(q) == 1);
    EXPECT_TRUE(value_of(r) == make128(0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFEull));  // 2^127 - 2
}

// The outputs start at 11 and 22, values that 100 / 0 has no reason to produce, so finding them
// afterwards shows that the refusal left both alone.
TEST_F(WideIntTest, ZeroDivisorWritesNothing) {
    const UInt128 n = make(100), zero = make(0);
    UInt128 q = make(11), r = make(22);
    EXPECT_EQ(tenreal_ui128div(&n, &zero, &q, &r), 0);
    EXPECT_TRUE(value_of(q) == 11 && value_of(r) == 22);
    // Refusal must also work when neither output is wanted: the result is still 0 and no null
    // pointer is written through.
    EXPECT_EQ(tenreal_ui128div(&n, &zero, nullptr, nullptr), 0);
}

TEST_F(WideIntTest, EitherResultMayBeOmittedOrShareStorage) {
    const UInt128 n = make(100), d = make(7);
    UInt128 r = make(0);
    EXPECT_EQ(tenreal_ui128div(&n, &d, nullptr, &r), 1);
    EXPECT_TRUE(value_of(r) == 2);
    UInt128 q = make(0);
    EXPECT_EQ(tenreal_ui128div(&n, &d, &q, nullptr), 1);
    EXPECT_TRUE(value_of(q) == 14);

    // Quotient over the dividend, remainder over the divisor.
    UInt128 a = make(make128(3, 5)), b = make(make128(0, 1000003));
    // The expected values come from the constants, not from a and b, since the call below
    // overwrites both.
    const u128 wq = make128(3, 5) / 1000003, wr = make128(3, 5) % 1000003;
    // This works only if both operands are read completely before either result is stored; an
    // early quotient store would change the dividend, an early remainder store the divisor.
    EXPECT_EQ(tenreal_ui128div(&a, &b, &a, &b), 1);
    EXPECT_TRUE(value_of(a) == wq && value_of(b) == wr);
    // Both over the same operand.
    UInt128 c = make(1000), e = make(1000);
    // Here c is dividend, divisor and remainder at once, while the quotient goes to e. 1000 / 1000
    // must leave 1 in e and 0 in c.
    EXPECT_EQ(tenreal_ui128div(&c, &c, &e, &c), 1);
    EXPECT_TRUE(value_of(e) == 1 && value_of(c) == 0);
}

}  // namespace
#endif  // __SIZEOF_INT128__
