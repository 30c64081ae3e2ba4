// SPDX-License-Identifier: MIT
// The F tails with both degrees of freedom large (the uniform expansion near
// f = 1, the hypergeometric series beyond) against the table that mpmath
// computes by quadrature (f_large_df_cases.py), on every target: each side of
// every place where the method changes its form, both tails, and the
// exported functions where they take this method.  Then the calls that used
// to run for seconds or give a NaN: f = +infinity, the top of the range and
// subnormal statistics.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "fpu_test.h"
#include "f_large_df_cases.h"
#include "toolkit/distributions.h"

namespace {

using f_large_df::kCases;

Ext80 ext(const f_large_df::Words &w) { return tt::ext(w.se, w.sig); }

// The smaller tail is within kConstant + |ln P| kPerExponent relative (the
// rounding of the exponent, of the order of -ln P, sets the second part),
// the larger one within kLarger: the figures tenreal.h states.
constexpr double kConstant = 1e-18;
constexpr double kPerExponent = 0x1p-60;
constexpr double kLarger = 3e-19;

// |got - (hi + rest)| / |hi + rest|, the reference carried in two parts.
long double rel(const Ext80 &got, const f_large_df::Words &hi, const f_large_df::Words &rest) {
    const long double h = tt::to_ld(ext(hi)), r = tt::to_ld(ext(rest));
    if (h == 0) return tt::to_ld(got) == 0 ? 0 : INFINITY;
    return std::fabs((tt::to_ld(got) - h) - r) / h;
}

Ext80 public_tail(bool upper, int32_t m, int32_t n, const Ext80 &f) {
    Ext80 d;
    (upper ? tenreal_dist_f_u : tenreal_dist_f_d)(m, n, &f, &d);
    return d;
}

using FLargeDf = FpuTest;

TEST_F(FLargeDf, AgainstTheQuadratureTable) {
    double worst_small = 0, worst_large = 0;
    int public_cases = 0;
    for (const auto &c : kCases) {
        const Ext80 f = ext(c.f);
        Ext80 up, lo;
        tnr::toolkit::f_tails_both_large(c.df1, c.df2, &f, &up, &lo);
        const long double ru = tt::to_ld(ext(c.upper)), rl = tt::to_ld(ext(c.lower));
        const bool upper_small = ru < rl;
        const long double small = upper_small ? ru : rl;
        const long double es = upper_small ? rel(up, c.upper, c.upper_rest) : rel(lo, c.lower, c.lower_rest);
        const long double el = upper_small ? rel(lo, c.lower, c.lower_rest) : rel(up, c.upper, c.upper_rest);
        const long double allowed = kConstant + std::fabs(std::log(small)) * kPerExponent;
        EXPECT_LE(es, allowed) << c.df1 << " " << c.df2 << " " << tt::to_ld(f);
        EXPECT_LE(el, kLarger) << c.df1 << " " << c.df2 << " " << tt::to_ld(f);
        worst_small = std::fmax(worst_small, double(es / allowed));
        worst_large = std::fmax(worst_large, double(el));
        // The exported functions take this method here, bit for bit.
        if (c.public_upper) {
            EXPECT_EQ(public_tail(true, c.df1, c.df2, f), up) << c.df1 << " " << c.df2 << " " << tt::to_ld(f);
            ++public_cases;
        }
        if (c.public_lower) {
            EXPECT_EQ(public_tail(false, c.df1, c.df2, f), lo) << c.df1 << " " << c.df2 << " " << tt::to_ld(f);
            ++public_cases;
        }
    }
    EXPECT_GT(public_cases, int(std::size(kCases)));  // of twice as many tails
    char text[64];
    std::snprintf(text, sizeof text, "%.3g", worst_small);
    RecordProperty("smaller_tail_over_allowance", text);
    std::snprintf(text, sizeof text, "%.3g", worst_large);
    RecordProperty("larger_tail_rel", text);
}

// f = +infinity: the sums' limits as before (0 for odd df1, the NaN of
// log2 0 times df2 / 2 for even df1, zero divide and invalid), at once at
// any df; f_d of +infinity is 1.
TEST_F(FLargeDf, InfiniteStatisticAtHugeDf) {
    const Ext80 inf = tt::ext(0x7FFF, 0x8000000000000000ull);
    for (int32_t m : {2147483647, 2147483646, 100000001, 100000000}) {
        for (int32_t n : {2147483647, 2147483646, 100000001}) {
            tt::fpu_clear();
            const Ext80 up = public_tail(true, m, n, inf);
            const uint16_t flags = tt::fpu_flags();
            if (m % 2 == 0) {
                EXPECT_TRUE(std::isnan(tt::to_ld(up))) << m << " " << n;
                EXPECT_EQ(flags & 0x05, 0x05) << m << " " << n;
            } else {
                EXPECT_EQ(up, tt::from_ld(0)) << m << " " << n;
                EXPECT_EQ(flags & 0x05, 0) << m << " " << n;
            }
            EXPECT_EQ(public_tail(false, m, n, inf), tt::from_ld(1)) << m << " " << n;
        }
    }
}

// Statistics at the top of the range and subnormal ones: df1 f overflowed
// (the even-df sum's first term was the NaN of log2 0) and 1 / f overflowed
// (the exchanged sum ran at +infinity): now the tails, or values within the
// sums' absolute accuracy of them, and never a NaN.
TEST_F(FLargeDf, StatisticsAtTheEndsOfTheRange) {
    const Ext80 largest = tt::ext(0x7FFE, 0xFFFFFFFFFFFFFFFFull);
    // P(F > f) = 1 / (1 + f) for two and two df: at the largest value the
    // subnormal 2^-16384 (1/f = 2^-16384 (1 + 2^-64 + ...), far below half
    // a unit of the subnormals' last place from it).
    EXPECT_EQ(public_tail(true, 2, 2, largest), tt::ext(0x0000, 0x2000000000000000ull));
    EXPECT_EQ(public_tail(false, 2, 3, largest), tt::from_ld(1));
    const Ext80 ends[] = {largest, tt::ext(0x7FFE, 0x8000000000000000ull), tt::ext(0x0000, 1),
                          tt::ext(0x0000, 0x8000000000000000ull), tt::ext(0x0001, 0x8000000000000000ull)};
    const int32_t dfs[] = {1, 2, 3, 4, 7, 130, 4097, 4098, 1000000, 2147483646, 2147483647};
    for (const Ext80 &f : ends) {
        const bool big = tt::to_ld(f) > 1;
        for (int32_t m : dfs) {
            for (int32_t n : dfs) {
                const long double up = tt::to_ld(public_tail(true, m, n, f));
                const long double lo = tt::to_ld(public_tail(false, m, n, f));
                ASSERT_TRUE(up >= 0 && up <= 1 && lo >= 0 && lo <= 1) << m << " " << n << " " << tt::to_ld(f);
                // The smaller tail lies below 1e-2400 for any df here: within
                // the absolute figures tenreal.h states (2.5e-16 the largest)
                // where 1 minus a sum or an expansion gives it.
                EXPECT_LE(big ? up : lo, 2.5e-16L) << m << " " << n << " " << tt::to_ld(f);
            }
        }
    }
}

}  // namespace
