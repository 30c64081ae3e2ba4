// SPDX-License-Identifier: MIT
// Array statistics and the zero search: exact small cases, step-by-step
// references from MPFR at 64 bits, the caller's precision control, NaN
// elements and empty arrays.
#include <cstdint>
#include <random>
#include <vector>

#include "reference.h"

namespace {

using tt::ext;

// Runs the array routines on small arrays with known results and on random ones, and compares the
// answers bit for bit with a replay in MPFR. The replay class repeats each routine's operations in
// element order with the same 64-bit roundings, so equality is expected rather than closeness. The
// geometric mean is held to an error bound instead. Exception flags accumulate within a test, so
// the FPU state is cleared wherever a later check compares flags that an earlier step has already
// raised.
constexpr uint16_t IE = 0x01, ZE = 0x04, OE = 0x08, PE = 0x20;

Ext80 v(long double x) { return tt::from_ld(x); }
// The exponent field is non-zero while the significand's top bit is clear, a pattern x87
// arithmetic does not produce, so an untouched destination can be told from any computed result.
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

// MPFR at the unit's 64-bit precision and exponent range, one rounding per
// operation, for the expected values of the sums.
class Ext64 {
public:
    Ext64() {
        emin_ = mpfr_get_emin();
        emax_ = mpfr_get_emax();
        // MPFR significands lie in [0.5, 1), so this minimum makes 0.5 * 2^-16444 = 2^-16445, the
        // least denormal, the smallest value, and the maximum below keeps results under 2^16384.
        // The range is MPFR state shared by other variables, not a property of v_.
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        mpfr_init2(v_, 64);
        mpfr_set_zero(v_, 1);
    }
    // Puts back the range found at construction. Objects alive together must end in reverse order
    // of creation, as locals do: the later ones restore the narrowed range and the first one the
    // original.
    ~Ext64() {
        mpfr_clear(v_);
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    void add(const Ext80 &x) { round(mpfr_add_ld(x)); }
    // Rounds the product to 64 bits before adding it, so each term costs two roundings; a fused
    // multiply-add would give different last bits.
    void add_product(const Ext80 &a, const Ext80 &b) {
        mpfr_t p, t;
        mpfr_inits2(64, p, t, nullptr);
        mpfr_set_ld(p, tt::to_ld(a), MPFR_RNDN);
        mpfr_set_ld(t, tt::to_ld(b), MPFR_RNDN);
        int i = mpfr_mul(p, p, t, MPFR_RNDN);
        mpfr_subnormalize(p, i, MPFR_RNDN);
        i = mpfr_add(v_, v_, p, MPFR_RNDN);
        mpfr_subnormalize(v_, i, MPFR_RNDN);
        mpfr_clears(p, t, nullptr);
    }
    // Rounds three times, after the difference, the square and the addition. The mean passed in
    // must already be the rounded one, since its own error is part of the expected result.
    void add_square_of_difference(const Ext80 &x, const Ext80 &m) {
        mpfr_t d, t;
        mpfr_inits2(64, d, t, nullptr);
        mpfr_set_ld(d, tt::to_ld(x), MPFR_RNDN);
        mpfr_set_ld(t, tt::to_ld(m), MPFR_RNDN);
        int i = mpfr_sub(d, d, t, MPFR_RNDN);
        mpfr_subnormalize(d, i, MPFR_RNDN);
        i = mpfr_sqr(d, d, MPFR_RNDN);
        mpfr_subnormalize(d, i, MPFR_RNDN);
        i = mpfr_add(v_, v_, d, MPFR_RNDN);
        mpfr_subnormalize(v_, i, MPFR_RNDN);
        mpfr_clears(d, t, nullptr);
    }
    // Replaces the sum by the quotient, so the sum has to be read through value() first.
    void divide(long n) {
        const int i = mpfr_div_si(v_, v_, n, MPFR_RNDN);
        mpfr_subnormalize(v_, i, MPFR_RNDN);
    }
    Ext80 value() const { return tt::from_ld(mpfr_get_ld(v_, MPFR_RNDN)); }

private:
    // Returns MPFR's ternary value, the sign of the rounding error, which the caller has to hand
    // to round() before v_ is used again.
    int mpfr_add_ld(const Ext80 &x) {
        mpfr_t t;
        mpfr_init2(t, 64);
        mpfr_set_ld(t, tt::to_ld(x), MPFR_RNDN);
        const int i = mpfr_add(v_, v_, t, MPFR_RNDN);
        mpfr_clear(t);
        return i;
    }
    // The ternary value tells on which side of the exact sum v_ lies, so that a subnormal result
    // is not rounded twice. Values in the normal range stay as they are.
    void round(int i) { mpfr_subnormalize(v_, i, MPFR_RNDN); }
    mpfr_t v_;
    mpfr_exp_t emin_, emax_;
};

// Elements are normalised and finite, with magnitudes from 2^-40 to below 2^40, so no zero, NaN or
// infinity reaches the tests that use them.
std::vector<Ext80> random_array(std::mt19937_64 &rng, int n) {
    std::uniform_real_distribution<double> mag(-40, 40);
    std::vector<Ext80> a;
    for (int i = 0; i < n; ++i) {
        // full 64-bit significands, mixed signs and magnitudes
        const uint64_t sig = rng() | 0x8000000000000000ull;
        const int e = int(mag(rng));
        // The sign is bit 15 above the biased exponent: e = 3 gives 0x4002, a magnitude from 8 to
        // below 16, and 0xC002 for the negative one.
        a.push_back(ext(uint16_t((0x3FFF + e) | ((rng() & 1) ? 0x8000 : 0)), sig));
    }
    return a;
}

using Statistics = FpuTest;

TEST_F(Statistics, EmptyArraysReadAndWriteNothing) {
    // A null array proves nothing is read.
    for (int32_t count : {0, -1, INT32_MIN}) {
        Ext80 d = garbage(), e = garbage();
        EXPECT_EQ(tenreal_sum(nullptr, count, &d), 0);
        EXPECT_EQ(tenreal_sum_square(nullptr, count, &d), 0);
        EXPECT_EQ(tenreal_sum_mul(nullptr, nullptr, count, &d), 0);
        EXPECT_EQ(tenreal_mean_a(nullptr, count, &d), 0);
        EXPECT_EQ(tenreal_mean_g(nullptr, count, &d), 0);
        EXPECT_EQ(tenreal_variance(nullptr, count, &d), 0);
        EXPECT_EQ(tenreal_maxmin(nullptr, count, &d, &e), 0);
        // The search returns an element's address instead of a count, so an empty array gives the
        // same null as an unsuccessful search.
        EXPECT_EQ(tenreal_searchzero(nullptr, count, nullptr), nullptr);
        EXPECT_EQ(d, garbage());
        EXPECT_EQ(e, garbage());
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Statistics, SmallExactCases) {
    const Ext80 a[] = {v(1), v(2), v(3), v(4)};
    Ext80 d;
    EXPECT_EQ(tenreal_sum(a, 4, &d), 1);
    EXPECT_EQ(d, v(10));
    EXPECT_EQ(tenreal_sum_square(a, 4, &d), 1);
    EXPECT_EQ(d, v(30));
    EXPECT_EQ(tenreal_sum_mul(a, a + 1, 3, &d), 1);
    EXPECT_EQ(d, v(20));  // 1*2 + 2*3 + 3*4
    EXPECT_EQ(tenreal_mean_a(a, 4, &d), 1);
    EXPECT_EQ(d, v(2.5L));
    EXPECT_EQ(tenreal_variance(a, 4, &d), 1);
    // The squared deviations from 2.5 are 2.25, 0.25, 0.25 and 2.25; their sum 5 is divided by n =
    // 4, not by n - 1.
    EXPECT_EQ(d, v(1.25L));
    EXPECT_EQ(tt::fpu_flags(), 0);
    // A single -0 sums to +0: the sum starts from +0.
    const Ext80 nz = tt::neg_zero();
    tenreal_sum(&nz, 1, &d);
    EXPECT_EQ(d, tt::pos_zero());
    const Ext80 one = v(7);
    // Dividing by n keeps a single element defined: (7 - 7)^2 / 1 is +0, where n - 1 would give 0
    // / 0.
    tenreal_variance(&one, 1, &d);
    EXPECT_EQ(d, tt::pos_zero());
}

TEST_F(Statistics, SumsRoundOnceAtEachStep) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 20; ++round) {
        const int n = 1 + int(rng() % 300);
        const std::vector<Ext80> a = random_array(rng, n), b = random_array(rng, n);
        Ext80 sum, sq, dot, mean, var;
        tenreal_sum(a.data(), n, &sum);
        tenreal_sum_square(a.data(), n, &sq);
        tenreal_sum_mul(a.data(), b.data(), n, &dot);
        tenreal_mean_a(a.data(), n, &mean);
        tenreal_variance(a.data(), n, &var);
        Ext64 rs, rq, rd, rv;
        // The replay must follow index order, because rounded addition is not associative.
        for (int i = 0; i < n; ++i) {
            rs.add(a[i]);
            rq.add_product(a[i], a[i]);
            rd.add_product(a[i], b[i]);
        }
        ASSERT_EQ(sum, rs.value());
        ASSERT_EQ(sq, rq.value());
        ASSERT_EQ(dot, rd.value());
        rs.divide(n);
        ASSERT_EQ(mean, rs.value());
        // Uses the routine's own mean, which the assertion above has just shown equal to the
        // reference.
        for (int i = 0; i < n; ++i) rv.add_square_of_difference(a[i], mean);
        rv.divide(n);
        ASSERT_EQ(var, rv.value());
    }
}

TEST_F(Statistics, TheCallersPrecisionControlApplies) {
    // 1 + 2^-30 needs 31 significant bits, so at 24 bits each small term is rounded away, while at
    // 64 bits both survive and add up to 2^-29.
    const Ext80 a[] = {v(1), v(0x1p-30L), v(0x1p-30L)};
    Ext80 d;
    tt::fpu_load_control(0x007F);  // 24-bit significands
    tenreal_sum(a, 3, &d);
    EXPECT_EQ(d, v(1));
    tt::fpu_load_control(0x037F);
    tenreal_sum(a, 3, &d);
    EXPECT_EQ(d, v(1 + 0x1p-29L));
}

TEST_F(Statistics, NanElementsGoThroughTheArithmetic) {
    const Ext80 a[] = {v(1), tt::snan(9), v(2)};
    Ext80 d;
    tenreal_sum(a, 3, &d);
    // The signalling NaN comes out quiet with its payload 9 kept, and raises invalid on the way;
    // the quiet one below passes without a flag.
    EXPECT_EQ(d, tt::qnan(9));
    EXPECT_EQ(tt::fpu_flags(), IE);
    tt::fpu_clear();
    const Ext80 q[] = {v(1), tt::qnan(3)};
    tenreal_mean_a(q, 2, &d);
    EXPECT_EQ(d, tt::qnan(3));
    EXPECT_EQ(tt::fpu_flags(), 0);
    // An overflowing sum is the unit's overflow.
    const Ext80 big[] = {ext(0x7FFE, ~0ull), ext(0x7FFE, ~0ull)};
    tenreal_sum(big, 2, &d);
    EXPECT_EQ(d, tt::pos_inf());
    EXPECT_EQ(tt::fpu_flags(), OE | PE);
}

// The error allowed for the geometric mean of n values whose product is P,
// in ulps, from the steps' documented accuracy: the n - 1 products (2^-64
// each, relative), FYL2X on P (1 ulp) and the ln 2 it multiplies (2^-64),
// then 1/n, the two products and log2(e) (2^-64 each, relative to ln P / n);
// an absolute error dt in the exponent is a relative error ln 2 * dt, and
// the power-of-two split adds 1.5 ulps.  ln 2 * log2(e) = 1.
double mean_g_allowed(int n, long double ln_p) {
    // ln_p is the natural logarithm of the whole product, negative when the product is below 1,
    // hence the absolute value. For 2 and 8 it is ln 16 = 2.77, which allows (1 + 19.4) / 2 + 1.5
    // = 11.7 ulps.
    return static_cast<double>((n - 1 + 7 * std::fabs(ln_p)) / n + 1.5L);
}

TEST_F(Statistics, GeometricMean) {
    const struct {
        long double a, b, mean;
    } cases[] = {{2, 8, 4}, {1, 1, 1}, {3, 12, 6}, {0.25L, 64, 4}};
    for (const auto &c : cases) {
        const Ext80 a[] = {v(c.a), v(c.b)};
        Ext80 d;
        EXPECT_EQ(tenreal_mean_g(a, 2, &d), 1);
        EXPECT_LE(tr::ulp_error(d, tr::Big(c.mean)), mean_g_allowed(2, std::log(c.a * c.b)))
            << c.a << " " << c.b << " " << d;
    }
    std::mt19937_64 rng(3);
    double worst = 0, share = 0;
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(rng() % 50);
        std::vector<Ext80> a;
        tr::Big ref(0);
        for (int i = 0; i < n; ++i) {
            // The top 53 random bits give a fraction in [0, 1), so x runs from 0.01 to just above
            // 100. Fifty such factors stay between about 1e-100 and 1e100, far from overflow or
            // underflow.
            const long double x = 0.01L + (rng() >> 11) * 0x1p-53L * 100;
            a.push_back(v(x));
            tr::Big l(x);
            mpfr_log(l, l, MPFR_RNDN);
            mpfr_add(ref, ref, l, MPFR_RNDN);
        }
        // Taken before ref is divided and exponentiated in place, because the allowance needs ln P
        // and not the logarithm of the mean.
        const long double ln_p = mpfr_get_ld(ref, MPFR_RNDN);
        Ext80 d;
        tenreal_mean_g(a.data(), n, &d);
        mpfr_div_si(ref, ref, n, MPFR_RNDN);
        mpfr_exp(ref, ref, MPFR_RNDN);
        const double e = tr::ulp_error(d, ref);
        worst = std::max(worst, e);
        // Each round has its own allowance, so the check is on the largest ratio; the worst error
        // in ulps is only recorded.
        share = std::max(share, e / mean_g_allowed(n, ln_p));
    }
    // Measured: at most 8.7 ulps on an AMD EPYC, 7.9 on an Intel Xeon.
    EXPECT_LE(share, 1.0);
    RecordProperty("mean_g_max_ulps", tr::measured(worst));
}

TEST_F(Statistics, GeometricMeanEdges) {
    Ext80 d;
    const Ext80 zero[] = {v(1), v(0)};
    tenreal_mean_g(zero, 2, &d);
    EXPECT_EQ(d, tt::indefinite());
    EXPECT_EQ(tt::fpu_flags() & (ZE | IE), ZE | IE);
    tt::fpu_clear();
    const Ext80 negative[] = {v(-2), v(8)};
    tenreal_mean_g(negative, 2, &d);
    EXPECT_EQ(d, tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
    tt::fpu_clear();
    // The product overflows although the mean itself, about 2^8193, would be representable: the
    // elements are multiplied before any root is taken.
    const Ext80 huge[] = {ext(0x7FFE, ~0ull), v(4)};
    tenreal_mean_g(huge, 2, &d);
    EXPECT_EQ(d, tt::indefinite());
    EXPECT_EQ(tt::fpu_flags() & (OE | IE), OE | IE);
}

TEST_F(Statistics, MaxMin) {
    Ext80 mx, mn;
    const Ext80 a[] = {v(3), tt::qnan(), v(1)};
    EXPECT_EQ(tenreal_maxmin(a, 3, &mx, &mn), 1);
    EXPECT_EQ(mx, v(1));  // the NaN replaced 3, then 1 replaced the NaN
    // The minimum treats a NaN differently from the maximum: it did not replace 3, or it would
    // have stayed, as the last case of this test shows.
    EXPECT_EQ(mn, v(1));
    // The comparison raises invalid even for a quiet NaN, unlike the additions in the sums.
    EXPECT_EQ(tt::fpu_flags(), IE);
    tt::fpu_clear();
    // Equal elements never replace: the first zero met stays.
    const Ext80 z[] = {tt::neg_zero(), tt::pos_zero(), v(-5), v(9), v(9), v(-5)};
    tenreal_maxmin(z, 2, &mx, &mn);
    EXPECT_EQ(mx, tt::neg_zero());
    EXPECT_EQ(mn, tt::neg_zero());
    tenreal_maxmin(z, 6, &mx, &mn);
    EXPECT_EQ(mx, v(9));
    EXPECT_EQ(mn, v(-5));
    tenreal_maxmin(z + 3, 1, &mx, &mn);
    EXPECT_EQ(mx, v(9));
    EXPECT_EQ(mn, v(9));
    EXPECT_EQ(tt::fpu_flags(), 0);
    // Null destinations are skipped.
    Ext80 d = garbage();
    EXPECT_EQ(tenreal_maxmin(z, 6, nullptr, nullptr), 1);
    EXPECT_EQ(tenreal_maxmin(z, 6, nullptr, &d), 1);
    EXPECT_EQ(d, v(-5));
    EXPECT_EQ(tenreal_maxmin(z, 6, &d, nullptr), 1);
    EXPECT_EQ(d, v(9));
    // A NaN first element stays as the minimum.
    const Ext80 n[] = {tt::qnan(5), v(2), v(-1)};
    tenreal_maxmin(n, 3, &mx, &mn);
    EXPECT_EQ(mx, v(2));
    EXPECT_EQ(mn, tt::qnan(5));
}

TEST_F(Statistics, MaxMinOfRandomArrays) {
    std::mt19937_64 rng(11);
    for (int round = 0; round < 50; ++round) {
        const int n = 1 + int(rng() % 100);
        const std::vector<Ext80> a = random_array(rng, n);
        size_t imax = 0, imin = 0;
        for (int i = 1; i < n; ++i) {
            // Strict comparisons keep the earliest of equal elements, and 256 bits hold each
            // element exactly, so the order found here is exact.
            if (mpfr_cmp(tr::from_ext(a[i]), tr::from_ext(a[imax])) > 0) imax = i;
            if (mpfr_cmp(tr::from_ext(a[i]), tr::from_ext(a[imin])) < 0) imin = i;
        }
        Ext80 mx, mn;
        tenreal_maxmin(a.data(), n, &mx, &mn);
        ASSERT_EQ(mx, a[imax]);
        ASSERT_EQ(mn, a[imin]);
    }
}

TEST_F(Statistics, SearchZero) {
    const Ext80 a[] = {v(3), tt::neg_zero(), v(0)};
    // Without a tolerance only a zero matches, of either sign, and the result points into the
    // caller's array.
    EXPECT_EQ(tenreal_searchzero(a, 3, nullptr), &a[1]);
    EXPECT_EQ(tenreal_searchzero(a, 1, nullptr), nullptr);
    const Ext80 b[] = {v(0.5L), v(-0.25L)};
    Ext80 tol = v(-0.3L);
    // The tolerance counts by magnitude: 0.5 exceeds 0.3 and is passed over, 0.25 does not.
    EXPECT_EQ(tenreal_searchzero(b, 2, &tol), &b[1]);
    tol = v(0.25L);  // equality matches
    EXPECT_EQ(tenreal_searchzero(b, 2, &tol), &b[1]);
    tol = v(0.2L);
    EXPECT_EQ(tenreal_searchzero(b, 2, &tol), nullptr);
    EXPECT_EQ(tt::fpu_flags(), 0);
    // A NaN element matches after raising invalid operation.
    const Ext80 c[] = {v(1), tt::qnan(), v(0)};
    // The search stops at the NaN and never reaches the true zero after it, so a caller cannot
    // take a match as proof of a small value.
    EXPECT_EQ(tenreal_searchzero(c, 3, nullptr), &c[1]);
    EXPECT_EQ(tt::fpu_flags(), IE);
    tt::fpu_clear();
    // So does every element against a NaN tolerance.
    tol = tt::qnan();
    EXPECT_EQ(tenreal_searchzero(b, 2, &tol), &b[0]);
    EXPECT_EQ(tt::fpu_flags(), IE);
    // Infinite tolerance: the first finite or infinite element.
    tol = tt::neg_inf();
    const Ext80 d[] = {tt::pos_inf()};
    EXPECT_EQ(tenreal_searchzero(d, 1, &tol), &d[0]);
}

TEST_F(Statistics, UnmaskedInvalidOnANanElementTraps) {
    const Ext80 c[] = {v(1), tt::qnan()};
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            // Clearing the mask bit turns the invalid operation that MaxMin sees as a flag into a
            // trap. It is loaded inside the guarded call so that the trap is caught there.
            tt::fpu_load_control(0x037F & ~IE);
            Ext80 mx, mn;
            tenreal_maxmin(c, 2, &mx, &mn);
        },
        &trap));
    EXPECT_TRUE(trap.flags & IE);
    (void)PE;
}

}  // namespace
