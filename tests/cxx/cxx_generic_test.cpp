// SPDX-License-Identifier: MIT
// ext80 in generic code written for the standard floating types: the same
// templates instantiated for long double (the x87 format here) give the same
// bits at 64-bit precision, round to nearest.  Also the type's limits and
// hash.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <unordered_set>
#include <vector>

#include "fpu_test.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;

// ---- generic algorithms, as one would write them for any floating type ----

// Square root of a by Newton's iteration from a, a fixed number of steps.
template <class T>
T newton_sqrt(T a) {
    using std::abs;
    // Starting from x = a makes the first step (a + 1) / 2, so a = 4 runs 4, 2.5, 2.05 and on
    // towards 2. The input must be positive: zero would divide 0 by 0 at once.
    T x = a;
    for (int i = 0; i < 60; ++i) {
        const T next = (x + a / x) / 2;
        // Stops only when a step changes nothing. Rounding can leave the last bit alternating
        // between two neighbours, and then the limit of 60 steps ends the loop.
        if (abs(next - x) == T(0)) break;
        x = next;
    }
    return x;
}

template <class T>
T horner(const std::vector<T> &coefficients, T x) {
    T r = T(0);
    // Coefficients are stored lowest degree first, so the walk runs backwards: {1, -0.5, 2} at x =
    // 2 gives 2, 3.5, 8. An empty vector gives zero.
    for (auto it = coefficients.rbegin(); it != coefficients.rend(); ++it) r = r * x + *it;
    return r;
}

template <class T>
T kahan_sum(const std::vector<T> &xs) {
    T sum = 0, c = 0;
    for (const T &x : xs) {
        const T y = x - c;
        const T t = sum + y;
        // t - sum is what the addition really took in, so c holds the rounding error of this step
        // with its sign reversed, and the next x - c puts it back. The parentheses matter:
        // regrouped algebraically, c would be zero and the sum a plain one.
        c = (t - sum) - y;
        sum = t;
    }
    return sum;
}

// Taylor series of sin with cmath names found by lookup.
template <class T>
T sin_series(T x) {
    using std::fabs;
    T term = x, sum = x;
    // For x = 0 the strict comparison is false at once and the result is x itself.
    for (int k = 1; k < 40 && fabs(term) > std::numeric_limits<T>::epsilon() * fabs(sum); ++k) {
        // The divisor is formed in int and stays small: 6 for k = 1, at most 78 * 79 = 6162.
        term = -term * x * x / T((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

std::vector<double> sample(int n, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    std::vector<double> v;
    // Scales run from 2^-20 to 2^19, so sums mix very different magnitudes and do round. The cast
    // comes before the subtraction because gen() is unsigned and would wrap below zero.
    for (int i = 0; i < n; ++i) v.push_back(u(gen) * std::exp2(static_cast<int>(gen() % 40) - 20));
    return v;
}

template <class T>
std::vector<T> as(const std::vector<double> &v) {
    return std::vector<T>(v.begin(), v.end());
}

// Comparing encodings is stricter than ==: it tells -0 from +0 and can match NaNs.
Ext80 bits(long double v) { return tt::from_ld(v); }
Ext80 bits(const ext80 &v) { return v.bits(); }

#if TENREAL_LONG_DOUBLE_IS_X87
class Generic : public FpuTest {
protected:
    void SetUp() override {
        FpuTest::SetUp();
        // The x87 control word also governs the compiler's own long double arithmetic, so both
        // sides of each comparison run under this setting.
        tt::fpu_load_control(TENREAL_CW_DEFAULT);  // 64-bit precision, nearest
    }
};

TEST_F(Generic, AlgorithmsGiveTheBitsOfLongDouble) {
    const auto data = sample(500, 7);
    const auto ld = as<long double>(data);
    const auto xe = as<ext80>(data);

    EXPECT_EQ(bits(kahan_sum(xe)), bits(kahan_sum(ld)));
    // The initial value fixes the accumulator's type; a plain 0 would sum in int.
    EXPECT_EQ(bits(std::accumulate(xe.begin(), xe.end(), ext80(0))),
              bits(std::accumulate(ld.begin(), ld.end(), 0.0L)));
    const std::vector<double> coeffs = {1.0, -0.5, 1.0 / 24, -1.0 / 720, 1.0 / 40320};
    for (int i = 0; i < 50; ++i) {
        // Arguments can still reach about 819200, where the truncated sine series is no sine at
        // all. That does no harm here, as only agreement between the two types is tested.
        const double x = data[static_cast<std::size_t>(i)] / 64;
        ASSERT_EQ(bits(horner(as<ext80>(coeffs), ext80(x))), bits(horner(as<long double>(coeffs), (long double)x)))
            << x;
        // Keeps the argument of newton_sqrt positive and away from zero.
        const double a = std::fabs(x) + 0.001;
        ASSERT_EQ(bits(newton_sqrt(ext80(a))), bits(newton_sqrt((long double)a))) << a;
        ASSERT_EQ(bits(sin_series(ext80(x / 8))), bits(sin_series((long double)(x / 8)))) << x;
    }
}

TEST_F(Generic, SortOrdersAsLongDouble) {
    const auto data = sample(300, 11);
    auto ld = as<long double>(data);
    auto xe = as<ext80>(data);
    // The two zeros compare equal but differ in bits, so both vectors get them in the same order
    // and the sorts must be stable for the elementwise check to hold.
    xe.push_back(ext80(-0.0));
    ld.push_back(-0.0L);
    xe.push_back(ext80(0.0));
    ld.push_back(0.0L);
    std::stable_sort(ld.begin(), ld.end());
    std::stable_sort(xe.begin(), xe.end());
    for (std::size_t i = 0; i < ld.size(); ++i) ASSERT_EQ(bits(xe[i]), bits(ld[i])) << i;
    EXPECT_EQ(tt::fpu_flags() & TENREAL_SW_IE, 0) << "no NaN, no invalid";
}
#endif

// ---- limits and hash ----

using Limits = std::numeric_limits<ext80>;
using CxxLimits = FpuTest;
using CxxHash = FpuTest;

TEST_F(CxxLimits, ValuesAreTheExportedConstants) {
    EXPECT_EQ(Limits::epsilon().bits(), tnr_const_epsilon);
    EXPECT_EQ(Limits::min().bits(), tnr_const_min);
    EXPECT_EQ(Limits::max().bits(), tnr_const_max);
    EXPECT_EQ(Limits::infinity().bits(), tnr_const_hugeval);
    EXPECT_EQ(Limits::round_error().bits(), tnr_const_05);
    EXPECT_EQ(Limits::lowest(), -Limits::max());
    EXPECT_EQ(Limits::quiet_NaN().bits(), tt::default_nan());
}

#if TENREAL_LONG_DOUBLE_IS_X87
TEST_F(CxxLimits, ValuesAreThoseOfLongDoubleBitForBit) {
    using L = std::numeric_limits<long double>;
    EXPECT_EQ(Limits::epsilon().bits(), bits(L::epsilon()));
    EXPECT_EQ(Limits::min().bits(), bits(L::min()));
    EXPECT_EQ(Limits::max().bits(), bits(L::max()));
    EXPECT_EQ(Limits::lowest().bits(), bits(L::lowest()));
    EXPECT_EQ(Limits::denorm_min().bits(), bits(L::denorm_min()));
    EXPECT_EQ(Limits::infinity().bits(), bits(L::infinity()));
    EXPECT_EQ(Limits::quiet_NaN().bits(), bits(L::quiet_NaN()));
    EXPECT_EQ(Limits::signaling_NaN().bits(), bits(L::signaling_NaN()));
    EXPECT_EQ(Limits::round_error().bits(), bits(L::round_error()));
}
#endif

TEST_F(CxxHash, EqualValuesHashAlike) {
    const std::hash<ext80> h;
    // Hashing the raw bytes would separate these two, yet unordered containers need equal keys to
    // hash alike.
    const ext80 pz = ext80::from_parts(0x0000, 0), nz = ext80::from_parts(0x8000, 0);
    ASSERT_TRUE(pz == nz);
    EXPECT_EQ(h(pz), h(nz));
    // a pseudo-denormal equals the normal number of the same value
    const ext80 pseudo = ext80::from_parts(0x0000, 0x8000000000000123ull);
    // Exponent fields 0 and 1 share the same scale, so with equal significands the two encodings
    // have one value.
    const ext80 normal = ext80::from_parts(0x0001, 0x8000000000000123ull);
    tt::fpu_init();
    ASSERT_TRUE(pseudo == normal);
    EXPECT_EQ(h(pseudo), h(normal));
    tt::fpu_init();
    // Hashes may collide in general; this expects only that 1 and 2 do not.
    EXPECT_NE(h(ext80(1)), h(ext80(2)));
    std::unordered_set<ext80> set = {ext80(1), ext80(0.5), nz};
    // The set holds -0 and is asked for +0, which takes both the hash and the equality to agree.
    EXPECT_EQ(set.count(pz), 1u);
    EXPECT_EQ(set.count(ext80(0.25) * 2), 1u);
    EXPECT_EQ(set.count(ext80(3)), 0u);
}

}  // namespace
