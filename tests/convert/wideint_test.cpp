// 64-bit sums and differences with their flags, the 128-bit product and the
// 128-bit division, checked against the compiler's 128-bit integers.
#include <random>
#include <vector>

#include "fpu_test.h"

namespace {

using WideIntTest = FpuTest;

TEST_F(WideIntTest, DocumentedSumsAndDifferences) {
    uint64_t u;
    int64_t s;
    EXPECT_EQ(tenreal_add64(UINT64_MAX, 1, &u), 1);
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(tenreal_addi64(-1, 1, &s), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(tenreal_addi64(INT64_MAX, 1, &s), 1);
    EXPECT_EQ(s, INT64_MIN);
    EXPECT_EQ(tenreal_add64(0x7FFFFFFFFFFFFFFFull, 1, &u), 0);
    EXPECT_EQ(tenreal_sub64(0, 1, &u), 1);
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_EQ(tenreal_subi64(INT64_MIN, 1, &s), 1);
    EXPECT_EQ(s, INT64_MAX);
}

TEST_F(WideIntTest, DestinationNeedsNoAlignment) {
    unsigned char buf[11];
    std::memset(buf, 0xCC, sizeof buf);
    tenreal_add64(0x0102030405060708ull, 0x1010101010101010ull, reinterpret_cast<uint64_t *>(buf + 1));
    const unsigned char want[11] = {0xCC, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0xCC, 0xCC};
    EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0) << "low word first, nothing outside";
}

}  // namespace

// The reference arithmetic needs the compiler's 128-bit integers.
#if defined(__SIZEOF_INT128__)
namespace {

using u128 = unsigned __int128;

u128 value_of(const UInt128 &x) {
    return static_cast<u128>(x.w[3]) << 96 | static_cast<u128>(x.w[2]) << 64 | static_cast<u128>(x.w[1]) << 32 |
           x.w[0];
}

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

std::vector<std::pair<uint64_t, uint64_t>> operand_pairs() {
    std::vector<std::pair<uint64_t, uint64_t>> v;
    for (uint64_t a : kEdges)
        for (uint64_t b : kEdges) v.push_back({a, b});
    std::mt19937_64 rng(64);
    for (int k = 0; k < 20000; ++k) v.push_back({rng() >> (rng() % 64), rng() >> (rng() % 64)});
    return v;
}

TEST_F(WideIntTest, SumsAndDifferencesWithTheirFlags) {
    for (auto [a, b] : operand_pairs()) {
        const __int128 sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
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
        ASSERT_EQ(static_cast<uint64_t>(r2), r1);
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
        const u128 a = make128(rng(), rng()) >> (rng() % 128);
        u128 b = make128(rng(), rng()) >> (rng() % 128);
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
    const UInt128 n = make(~static_cast<u128>(0)), d = make(make128(0x8000000000000000ull, 1));
    UInt128 q, r;
    tenreal_ui128div(&n, &d, &q, &r);
    EXPECT_TRUE(value_of(q) == 1);
    EXPECT_TRUE(value_of(r) == make128(0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFEull));  // 2^127 - 2
}

TEST_F(WideIntTest, ZeroDivisorWritesNothing) {
    const UInt128 n = make(100), zero = make(0);
    UInt128 q = make(11), r = make(22);
    EXPECT_EQ(tenreal_ui128div(&n, &zero, &q, &r), 0);
    EXPECT_TRUE(value_of(q) == 11 && value_of(r) == 22);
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
    const u128 wq = make128(3, 5) / 1000003, wr = make128(3, 5) % 1000003;
    EXPECT_EQ(tenreal_ui128div(&a, &b, &a, &b), 1);
    EXPECT_TRUE(value_of(a) == wq && value_of(b) == wr);
    // Both over the same operand.
    UInt128 c = make(1000), e = make(1000);
    EXPECT_EQ(tenreal_ui128div(&c, &c, &e, &c), 1);
    EXPECT_TRUE(value_of(e) == 1 && value_of(c) == 0);
}

}  // namespace
#endif  // __SIZEOF_INT128__
