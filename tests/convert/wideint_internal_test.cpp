// SPDX-License-Identifier: MIT
// The 128-bit division (long division in 32-bit digits, and the division the
// exported function uses on this target) against a plain 128-step
// shift-and-subtract, on operands of every length in digits and the digit
// values where estimates and carries go wrong.
#include <cstdint>
#include <random>

#include "convert/wideint.h"
#include "fpu_test.h"

namespace {

struct Words {
    uint32_t w[4];
};

bool operator==(const Words &a, const Words &b) {
    return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] && a.w[3] == b.w[3];
}

std::ostream &operator<<(std::ostream &os, const Words &x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x %08x %08x %08x", x.w[3], x.w[2], x.w[1], x.w[0]);
    return os << buf;
}

// One bit at a time: (r, q) shifted left, the divisor subtracted whenever it
// fits.
void reference_divide(const Words &n, const Words &d, Words *q, Words *r) {
    Words qq = n, rr = {{0, 0, 0, 0}};
    for (int step = 0; step < 128; ++step) {
        for (int i = 3; i > 0; --i) rr.w[i] = rr.w[i] << 1 | rr.w[i - 1] >> 31;
        rr.w[0] = rr.w[0] << 1 | qq.w[3] >> 31;
        for (int i = 3; i > 0; --i) qq.w[i] = qq.w[i] << 1 | qq.w[i - 1] >> 31;
        qq.w[0] <<= 1;
        int i = 3;
        while (i >= 0 && rr.w[i] == d.w[i]) --i;
        if (i < 0 || rr.w[i] > d.w[i]) {
            uint32_t borrow = 0;
            for (int k = 0; k < 4; ++k) {
                const uint64_t t = uint64_t(rr.w[k]) - d.w[k] - borrow;
                rr.w[k] = static_cast<uint32_t>(t);
                borrow = (t >> 32) ? 1 : 0;
            }
            qq.w[0] |= 1;
        }
    }
    *q = qq;
    *r = rr;
}

void expect_both_divisions(const Words &n, const Words &d) {
    Words q_ref, r_ref;
    reference_divide(n, d, &q_ref, &r_ref);
    Words q = {{1, 2, 3, 4}}, r = {{5, 6, 7, 8}};
    ASSERT_TRUE(tnr::long_divide(n.w, d.w, q.w, r.w));
    ASSERT_EQ(q, q_ref) << n << " / " << d;
    ASSERT_EQ(r, r_ref) << n << " % " << d;
    Words q2, r2;
    ASSERT_TRUE(tnr::divide_words(n.w, d.w, q2.w, r2.w));
    ASSERT_EQ(q2, q_ref) << n << " / " << d;
    ASSERT_EQ(r2, r_ref) << n << " % " << d;
}

// Quotient digits whose first estimate is one too large even after the
// correction against the second divisor digit, so that the divisor is added
// back (found by counting that step over random operands).
TEST(LongDivision, EstimatesThatNeedTheDivisorAddedBack) {
    const Words cases[][2] = {
        {{{0xf9d564c9, 0x00000000, 0x00000001, 0xba100d3d}}, {{0xf3bf75b8, 0x00000000, 0x80000000, 0}}},
        {{{0x00f96aa4, 0x00000000, 0xfffffffe, 0}}, {{0x2956bc56, 0x00000000, 0xfffffffe, 0}}},
        {{{0x8589428b, 0x7fffffff, 0x7fffffff, 0}}, {{0x8f4c787a, 0x7fffffff, 0x7fffffff, 0}}},
        {{{0x013c7b5f, 0x15706a9f, 0xffffffff, 0xfffffffe}}, {{0x94ae8f76, 0xffffffff, 0xffffffff, 0}}},
    };
    for (const auto &c : cases) expect_both_divisions(c[0], c[1]);
}

TEST(LongDivision, ZeroDivisorIsRefusedAndWritesNothing) {
    const Words n = {{1, 2, 3, 4}}, zero = {{0, 0, 0, 0}};
    Words q = {{9, 9, 9, 9}}, r = {{8, 8, 8, 8}};
    EXPECT_FALSE(tnr::long_divide(n.w, zero.w, q.w, r.w));
    EXPECT_FALSE(tnr::divide_words(n.w, zero.w, q.w, r.w));
    EXPECT_TRUE(q == (Words{{9, 9, 9, 9}}) && r == (Words{{8, 8, 8, 8}}));
}

// Every length of dividend and divisor in digits (so every shape of the
// algorithm: a shorter dividend, one-digit divisors, the normalisation
// shift of 0 and of 31), with digits that are random or one of the values at
// which estimates saturate and borrows run.
TEST(LongDivision, RandomOperandsOfEveryLength) {
    std::mt19937_64 g(0x128D1u);
    const uint32_t special[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    const auto digit = [&] {
        const uint64_t r = g();
        switch (r % 4) {
        case 0: return special[(r >> 8) % 7];
        case 1: return static_cast<uint32_t>(r >> 32) >> ((r >> 8) % 32);
        default: return static_cast<uint32_t>(r >> 32);
        }
    };
#if defined(_WIN32)
    constexpr int kCases = 100000;  // under Wine
#else
    constexpr int kCases = 400000;
#endif
    for (int i = 0; i < kCases; ++i) {
        const int nl = 1 + static_cast<int>(g() % 4), dl = 1 + static_cast<int>(g() % 4);
        Words n, d;
        for (int k = 0; k < 4; ++k) {
            n.w[k] = k < nl ? digit() : 0;
            d.w[k] = k < dl ? digit() : 0;
        }
        if ((d.w[0] | d.w[1] | d.w[2] | d.w[3]) == 0) d.w[0] = 1;
        expect_both_divisions(n, d);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
