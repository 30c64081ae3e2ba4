// SPDX-License-Identifier: MIT
// Tail probabilities against MPFR (normal, chi-square) and Boost.Math in
// 50-digit arithmetic (t, F), and the edges: limits, infinities, domain.
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cstdint>

#include "reference.h"

namespace {

using tt::ext;
using Wide = boost::multiprecision::cpp_bin_float_50;

constexpr uint16_t IE = 0x01, ZE = 0x04, UE = 0x10, PE = 0x20;
constexpr uint16_t kMasked = 0x037F;

Ext80 v(long double x) { return tt::from_ld(x); }
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

double abs_error(const Ext80 &got, const Wide &ref) {
    const Wide d = Wide(tt::to_ld(got)) - ref;
    return std::fabs(static_cast<double>(d));
}

// P(Z <= z) and P(Z > z) from erfc.
tr::Big normal_ref(long double z, bool upper) {
    tr::Big r(z), s;
    mpfr_sqrt_ui(s, 2, MPFR_RNDN);
    mpfr_div(r, r, s, MPFR_RNDN);
    if (!upper) mpfr_neg(r, r, MPFR_RNDN);
    mpfr_erfc(r, r, MPFR_RNDN);
    mpfr_div_2ui(r, r, 1, MPFR_RNDN);
    return r;
}

// P(X > x) for chi-square with n degrees of freedom: Q(n/2, x/2).
tr::Big chi_upper_ref(int n, long double x) {
    tr::Big a, h(x), g;
    mpfr_set_ui(a, n, MPFR_RNDN);
    mpfr_div_2ui(a, a, 1, MPFR_RNDN);
    mpfr_div_2ui(h, h, 1, MPFR_RNDN);
    mpfr_gamma_inc(h, a, h, MPFR_RNDN);
    mpfr_gamma(g, a, MPFR_RNDN);
    mpfr_div(h, h, g, MPFR_RNDN);
    return h;
}

Ext80 call1(Ext80 *(TENREAL_CALL *f)(const Ext80 *, Ext80 *), long double x) {
    Ext80 a = v(x), d;
    f(&a, &d);
    return d;
}

Ext80 call2(Ext80 *(TENREAL_CALL *f)(int32_t, const Ext80 *, Ext80 *), int n, long double x) {
    Ext80 a = v(x), d;
    f(n, &a, &d);
    return d;
}

Ext80 call3(Ext80 *(TENREAL_CALL *f)(int32_t, int32_t, const Ext80 *, Ext80 *), int m, int n,
            long double x) {
    Ext80 a = v(x), d;
    f(m, n, &a, &d);
    return d;
}

using Distributions = FpuTest;

TEST_F(Distributions, NormalAgainstErfc) {
    double worst_abs = 0, lower_rel = 0, upper_rel = 0;
    for (int i = -4000; i <= 4000; ++i) {
        const long double z = i / 400.0L;
        const Ext80 lo = call1(tenreal_dist_normal_d, z), up = call1(tenreal_dist_normal_u, z);
        const tr::Big rlo = normal_ref(z, false), rup = normal_ref(z, true);
        worst_abs = std::max({worst_abs, tr::abs_error(lo, rlo), tr::abs_error(up, rup)});
        if (z >= -3) lower_rel = std::max(lower_rel, tr::rel_error(lo, rlo));
        if (z <= 3) upper_rel = std::max(upper_rel, tr::rel_error(up, rup));
    }
    // Both tails come from 0.5 plus the series, so their accuracy is
    // absolute; a small tail (below 0.00135 here) has no relative accuracy
    // to speak of.  Bounds from the measured maxima: 1.9e-18 absolute,
    // 1.6e-16 and 1.7e-16 relative.
    EXPECT_LT(worst_abs, 2.5e-18);
    EXPECT_LT(lower_rel, 2.5e-16);
    EXPECT_LT(upper_rel, 2.5e-16);
    RecordProperty("normal_abs", tr::measured(worst_abs));
    RecordProperty("normal_d_rel_z_ge_-3", tr::measured(lower_rel));
    RecordProperty("normal_u_rel_z_le_3", tr::measured(upper_rel));
}

TEST_F(Distributions, NormalExactPointsAndLimits) {
    EXPECT_EQ(call1(tenreal_dist_normal_d, 0), v(0.5L));
    EXPECT_EQ(call1(tenreal_dist_normal_u, 0), v(0.5L));
    EXPECT_EQ(call1(tenreal_dist_normal_d, -0.0L), v(0.5L));
    // The larger tail is the capped series' limit from |z| of about 14 on;
    // the smaller one comes from the Mills ratio, with relative accuracy,
    // down to the bottom of the range ...
    const long double big[] = {15, 20, 100, 150};
    for (long double z : big) {
        EXPECT_EQ(call1(tenreal_dist_normal_d, z), v(1)) << z;
        EXPECT_LT(tr::rel_error(call1(tenreal_dist_normal_u, z), normal_ref(z, true)), 1e-18) << z;
        EXPECT_EQ(call1(tenreal_dist_normal_d, -z), call1(tenreal_dist_normal_u, z)) << z;
        EXPECT_EQ(call1(tenreal_dist_normal_u, -z), v(1)) << z;
    }
    // ... and is zero below it (with underflow); the larger one is the
    // limit there too (not 0.5, which the series would claim once its
    // first term underflows).
    const long double huge[] = {152, 200, 1e10L, 1e2000L};
    for (long double z : huge) {
        tt::fpu_clear();
        EXPECT_EQ(call1(tenreal_dist_normal_d, z), v(1)) << z;
        EXPECT_EQ(call1(tenreal_dist_normal_u, z), v(0)) << z;
        EXPECT_EQ(call1(tenreal_dist_normal_d, -z), v(0)) << z;
        EXPECT_EQ(call1(tenreal_dist_normal_u, -z), v(1)) << z;
        EXPECT_EQ(tt::fpu_flags() & IE, 0) << z;
    }
    // Tiny arguments still give 0.5 (the first term underflows, the
    // exponential does not).
    EXPECT_EQ(call1(tenreal_dist_normal_d, 1e-4940L), v(0.5L));
    // Infinities: the exponential meets infinity minus infinity (invalid);
    // the limit is taken.
    tt::fpu_clear();
    EXPECT_EQ(call1(tenreal_dist_normal_d, tt::to_ld(tt::pos_inf())), v(1));
    EXPECT_EQ(tt::fpu_flags() & IE, IE);
    EXPECT_EQ(call1(tenreal_dist_normal_d, tt::to_ld(tt::neg_inf())), v(0));
    EXPECT_EQ(call1(tenreal_dist_normal_u, tt::to_ld(tt::neg_inf())), v(1));
}

TEST_F(Distributions, StudentAgainstBoost) {
    double worst = 0;
    for (int df = 1; df <= 30; ++df) {
        boost::math::students_t_distribution<Wide> dist(df);
        for (int i = -40; i <= 40; ++i) {
            const long double t = i / 4.0L + 0.0625L;
            const Wide lower = boost::math::cdf(dist, Wide(t));
            worst = std::max(worst, abs_error(call2(tenreal_dist_t_d, df, t), lower));
            worst = std::max(worst, abs_error(call2(tenreal_dist_t_u, df, t), 1 - lower));
        }
    }
    EXPECT_LT(worst, 6e-18);  // measured 1.9e-18 here, 4.7e-18 on a sweep of step 0.05
    RecordProperty("t_abs", tr::measured(worst));
}

TEST_F(Distributions, StudentEdges) {
    EXPECT_EQ(call2(tenreal_dist_t_d, 1, 1), v(0.75L));
    EXPECT_EQ(call2(tenreal_dist_t_u, 1, 1), v(0.25L));
    EXPECT_EQ(call2(tenreal_dist_t_d, 2, 0), v(0.5L));
    EXPECT_EQ(call2(tenreal_dist_t_u, 2, 0), v(0.5L));
    // Infinities give the exact limits without an exception.
    for (int df : {1, 2, 3, 8, 9}) {
        tt::fpu_clear();
        EXPECT_EQ(call2(tenreal_dist_t_d, df, tt::to_ld(tt::pos_inf())), v(1)) << df;
        EXPECT_EQ(call2(tenreal_dist_t_u, df, tt::to_ld(tt::pos_inf())), v(0)) << df;
        EXPECT_EQ(call2(tenreal_dist_t_d, df, tt::to_ld(tt::neg_inf())), v(0)) << df;
        EXPECT_EQ(tt::fpu_flags() & ~PE, 0) << df;
    }
}

TEST_F(Distributions, ChiSquareAgainstIncompleteGamma) {
    double worst = 0;
    for (int df = 1; df <= 40; ++df) {
        for (int i = 1; i <= 300; ++i) {
            const long double x = i / 5.0L;
            const tr::Big q = chi_upper_ref(df, x);
            worst = std::max(worst, tr::abs_error(call2(tenreal_dist_chi_u, df, x), q));
            tr::Big p;
            mpfr_ui_sub(p, 1, q, MPFR_RNDN);
            worst = std::max(worst, tr::abs_error(call2(tenreal_dist_chi_d, df, x), p));
        }
    }
    EXPECT_LT(worst, 3e-18);  // measured 2.2e-18
    RecordProperty("chi_abs", tr::measured(worst));
}

TEST_F(Distributions, ChiSquareEdges) {
    // df = 2 is exp(-x / 2).
    tr::Big e(-1.0L);
    mpfr_exp(e, e, MPFR_RNDN);
    EXPECT_LE(tr::ulp_error(call2(tenreal_dist_chi_u, 2, 2), e), 1);
    // The 5 % point of one degree of freedom, and df = 3 at 2.
    EXPECT_LT(std::fabs(tt::to_ld(call2(tenreal_dist_chi_u, 1, 3.841458820694124L)) - 0.05L), 1e-16L);
    EXPECT_LT(std::fabs(tt::to_ld(call2(tenreal_dist_chi_u, 3, 2)) - 0.5724067044708798L), 1e-16L);
    // Odd df through the normal tail keeps the limit for huge statistics.
    EXPECT_EQ(call2(tenreal_dist_chi_u, 1, 30000), v(0));
    EXPECT_EQ(call2(tenreal_dist_chi_d, 1, 30000), v(1));
    // A negative statistic: invalid for odd df; the sum as it stands for
    // even df (exp(-x / 2) above 1 for df = 2).
    tt::fpu_clear();
    EXPECT_EQ(call2(tenreal_dist_chi_u, 3, -1), tt::indefinite());
    EXPECT_TRUE(tt::fpu_flags() & IE);
    tt::fpu_clear();
    EXPECT_GT(tt::to_ld(call2(tenreal_dist_chi_u, 2, -2)), 2.7L);
    EXPECT_EQ(tt::fpu_flags() & IE, 0);
    // +infinity: invalid operation.
    tt::fpu_clear();
    (void)call2(tenreal_dist_chi_u, 4, tt::to_ld(tt::pos_inf()));
    EXPECT_TRUE(tt::fpu_flags() & IE);
}

// From a statistic of about 22709 on, the first term e^(-x/2) of the sums
// would leave the normal range and the tails are carried with a running
// exponent.  The sweep runs about the median, where both tails matter.
TEST_F(Distributions, ChiSquareForLargeDegreesOfFreedom) {
    double plain = 0, scaled = 0, sum = 0;
    const auto sweep = [&](int df, int k) {
        const long double x = df + k * std::sqrt(2.0L * df);
        tt::fpu_clear();
        const Ext80 u = call2(tenreal_dist_chi_u, df, x), d = call2(tenreal_dist_chi_d, df, x);
        EXPECT_EQ(tt::fpu_flags() & UE, 0) << df << " " << k;
        const tr::Big q = chi_upper_ref(df, x);
        tr::Big p;
        mpfr_ui_sub(p, 1, q, MPFR_RNDN);
        double &worst = x < 22708.9L ? plain : scaled;
        worst = std::max({worst, tr::abs_error(u, q), tr::abs_error(d, p)});
        tr::Big s = tr::from_ext(u);
        mpfr_add(s, s, tr::from_ext(d), MPFR_RNDN);
        mpfr_sub_ui(s, s, 1, MPFR_RNDN);
        sum = std::max(sum, std::fabs(mpfr_get_d(s, MPFR_RNDN)));
    };
    for (int df : {20000, 22001, 22800, 30000, 30001, 50000, 100001})
        for (int k : {-5, -3, -1, 0, 1, 3, 5}) sweep(df, k);
    for (int k : {-3, 0}) sweep(1000001, k);
    // Measured 5.1e-16 where the plain sum still holds (the rounding of the
    // exponent x / 2 * log2(e) of its first term), 5.0e-17 for the scaled
    // sums (the rounding of some 10^6 terms); the tails add to 1 within one
    // rounding.
    EXPECT_LT(plain, 8e-16);
    EXPECT_LT(scaled, 1e-16);
    EXPECT_LT(sum, 1.2e-19);
    RecordProperty("chi_large_df_plain_abs", tr::measured(plain));
    RecordProperty("chi_large_df_scaled_abs", tr::measured(scaled));
}

TEST_F(Distributions, ChiSquareFarFromTheMedianForLargeDegreesOfFreedom) {
    // Far above the median the scaled sum's value itself is below the
    // range: 0 with underflow, and a lower tail of 1.
    tt::fpu_clear();
    EXPECT_EQ(call2(tenreal_dist_chi_u, 30000, 90000), v(0));
    EXPECT_TRUE(tt::fpu_flags() & UE);
    EXPECT_EQ(call2(tenreal_dist_chi_d, 30000, 90000), v(1));
    // Far below it the upper tail is 1 to the sum's absolute accuracy.
    EXPECT_LT(1 - tt::to_ld(call2(tenreal_dist_chi_u, 50000, 25000)), 2e-18L);
    // Huge df with a small statistic: the sum settles after a few thousand
    // terms instead of running df / 2 steps.
    EXPECT_LT(1 - tt::to_ld(call2(tenreal_dist_chi_u, INT32_MAX, 1)), 2e-19L);
    EXPECT_LT(1 - tt::to_ld(call2(tenreal_dist_chi_u, INT32_MAX - 1, 1)), 2e-19L);
}

TEST_F(Distributions, FForLargeDegreesOfFreedom) {
    double worst = 0, symmetric = 0;
    const struct {
        int m, n;
    } dfs[] = {{32884, 32884}, {32885, 32885}, {40000, 40000},   {40000, 40001}, {40001, 40000},
               {65536, 65537}, {100001, 100001}, {100000, 3},    {3, 100001},    {99999, 100001},
               {1000001, 1000001}};
    for (const auto &c : dfs) {
        for (int k = -4; k <= 4; ++k) {
            const long double f = std::exp(k * std::sqrt(2.0L / c.m + 2.0L / c.n) / 2);
            tt::fpu_clear();
            const Ext80 u = call3(tenreal_dist_f_u, c.m, c.n, f), d = call3(tenreal_dist_f_d, c.m, c.n, f);
            EXPECT_EQ(tt::fpu_flags() & UE, 0) << c.m << " " << c.n << " " << k;
            const Wide mf = Wide(c.m) * Wide(f);
            const Wide lower = boost::math::ibeta(Wide(c.m) / 2, Wide(c.n) / 2, mf / (mf + Wide(c.n)));
            const double e = std::max(abs_error(u, 1 - lower), abs_error(d, lower));
            worst = std::max(worst, e / std::max(c.m, c.n));
            if (c.m == c.n && k == 0) {
                // P(F > 1) is 1/2 for equal degrees of freedom, and both
                // tails are the same sum.
                EXPECT_EQ(u, d) << c.m;
                symmetric = std::max(symmetric, abs_error(u, Wide(0.5)));
            }
        }
    }
    // The sums raise their rounded cosine and sine squared to powers up to
    // df / 2, so the error grows with df: measured within 2.6e-20 times the
    // larger df (6.5e-16 at 32884, 2.6e-15 at 100001, 2.3e-14 at 1000001);
    // at f = 1 with equal df within 1.5e-17 of 1/2.  The bound leaves room
    // for another unit's FYL2X one unit away in log2 of the cosine squared,
    // which the power df / 2 turns into about df * 2^-65.
    EXPECT_LT(worst, 8e-20);
    EXPECT_LT(symmetric, 4e-17);
    RecordProperty("f_large_df_abs_over_df", tr::measured(worst));
    RecordProperty("f_symmetric_abs", tr::measured(symmetric));
}

// The t sum has no term that leaves the range; for large df the tails add
// to 1 and keep the accuracy the cancellation in the sine allows.
TEST_F(Distributions, StudentForLargeDegreesOfFreedom) {
    double worst = 0;
    for (int df : {1000, 30000, 30001, 1000000, 1000001}) {
        boost::math::students_t_distribution<Wide> dist(df);
        for (long double t : {-5.0L, -3.0L, 2.0L, 3.0L, 4.5L}) {
            const Ext80 u = call2(tenreal_dist_t_u, df, t), d = call2(tenreal_dist_t_d, df, t);
            const Wide lower = boost::math::cdf(dist, Wide(t));
            worst = std::max({worst, abs_error(u, 1 - lower), abs_error(d, lower)});
            EXPECT_EQ(tt::to_ld(u) + tt::to_ld(d), 1.0L) << df << " " << t;
        }
    }
    EXPECT_LT(worst, 6e-16);  // measured 2.9e-16, at df = 10^6 and t = 2
    RecordProperty("t_large_df_abs", tr::measured(worst));
}

TEST_F(Distributions, FAgainstBoost) {
    double worst = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int n = 1; n <= 12; ++n) {
            boost::math::fisher_f_distribution<Wide> dist(m, n);
            for (int i = 1; i <= 40; ++i) {
                const long double f = i / 4.0L - 0.0625L;
                const Wide lower = boost::math::cdf(dist, Wide(f));
                worst = std::max(worst, abs_error(call3(tenreal_dist_f_d, m, n, f), lower));
                worst = std::max(worst, abs_error(call3(tenreal_dist_f_u, m, n, f), 1 - lower));
            }
        }
    }
    EXPECT_LT(worst, 8e-19);  // measured 5.0e-19 here, 6.1e-19 on a sweep of step 0.1
    RecordProperty("f_abs", tr::measured(worst));
}

TEST_F(Distributions, FEdges) {
    EXPECT_LT(std::fabs(tt::to_ld(call3(tenreal_dist_f_u, 2, 2, 1)) - 0.5L), 1e-19L);
    EXPECT_LT(std::fabs(tt::to_ld(call3(tenreal_dist_f_u, 1, 1, 1)) - 0.5L), 1e-19L);
    // (1, 2, f) is 1 minus the upper tail of (2, 1, 1 / f).
    const Ext80 a = call3(tenreal_dist_f_u, 1, 2, 3);
    Ext80 b = call3(tenreal_dist_f_u, 2, 1, 1 / 3.0L), one = v(1);
    Ext80 c;
    tenreal_esub(&one, &b, &c);
    EXPECT_LT(std::fabs(tt::to_ld(a) - tt::to_ld(c)), 1e-19L);
    // Non-positive statistics: 1 and 0 without any flag.
    for (long double f : {0.0L, -0.0L, -3.0L, -0x1p-16440L, tt::to_ld(tt::neg_inf())}) {
        tt::fpu_clear();
        EXPECT_EQ(call3(tenreal_dist_f_u, 3, 4, f), v(1)) << f;
        EXPECT_EQ(call3(tenreal_dist_f_d, 3, 4, f), v(0)) << f;
        EXPECT_EQ(tt::fpu_flags(), 0) << f;
    }
    // +infinity: lower tail 1; upper tail 0 for odd df1, a NaN with zero
    // divide and invalid for even df1.
    const long double inf = tt::to_ld(tt::pos_inf());
    tt::fpu_clear();
    EXPECT_EQ(call3(tenreal_dist_f_d, 4, 5, inf), v(1));
    EXPECT_EQ(call3(tenreal_dist_f_u, 3, 5, inf), v(0));
    EXPECT_EQ(call3(tenreal_dist_f_u, 3, 4, inf), v(0));
    EXPECT_EQ(tt::fpu_flags() & ~PE, 0);
    EXPECT_EQ(call3(tenreal_dist_f_u, 4, 5, inf), tt::indefinite());
    EXPECT_EQ(tt::fpu_flags() & (ZE | IE), ZE | IE);
}

TEST_F(Distributions, DegreesOfFreedomAreNotValidated) {
    // Huge or negative degrees of freedom run the formulas as they stand and
    // end; the loops count in 64 bits.
    tt::fpu_clear();
    (void)call2(tenreal_dist_chi_u, INT32_MIN, 1);
    (void)call2(tenreal_dist_t_d, INT32_MIN + 1, 1);
    (void)call3(tenreal_dist_f_u, INT32_MIN + 1, -7, 2);
    (void)call2(tenreal_dist_t_d, 0, 1);
    SUCCEED();
}

TEST_F(Distributions, NanStatisticsAreScreened) {
    const Ext80 q = tt::qnan(0x99), s = tt::snan(0x99);
    Ext80 d = garbage();
    tenreal_dist_normal_u(&q, &d);
    EXPECT_EQ(d, q);
    tenreal_dist_t_d(0, &q, &d);
    EXPECT_EQ(d, q);
    tenreal_dist_f_d(-1, 0, &q, &d);
    EXPECT_EQ(d, q);
    EXPECT_EQ(tt::fpu_flags(), 0);
    d = garbage();
    tenreal_dist_chi_d(5, &s, &d);
    EXPECT_EQ(d, tt::qnan(0x99));
    EXPECT_EQ(tt::fpu_flags(), IE);
    d = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~IE);
            tenreal_dist_f_u(2, 3, &s, &d);
        },
        &trap));
    EXPECT_EQ(d, tt::qnan(0x99));
}

TEST_F(Distributions, UnmaskedUnderflowTrapsForLargeStatistics) {
    Ext80 z = v(151), d = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(kMasked & ~UE);
            tenreal_dist_normal_d(&z, &d);
        },
        &trap));
    EXPECT_TRUE(trap.flags & UE);
}

}  // namespace
