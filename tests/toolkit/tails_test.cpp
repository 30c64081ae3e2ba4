// SPDX-License-Identifier: MIT
// The toolkit's accuracy by region against independent oracles: MPFR at 256
// bits (normal, chi-square of small df, gamma, Bessel) and Boost.Math in
// 50-digit arithmetic (t, F, chi-square at large df).  Each region draws its
// points with all 64 significand bits random and holds the largest error
// to the figure tenreal.h states for it.  The sample is CI-sized; set
// TENREAL_TOOLKIT_POINTS to run every region on that many points (the
// figures in tenreal.h were measured with 10^6, the slowest regions at
// large degrees of freedom with fewer, as noted there).
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "reference.h"

namespace {

using Wide = boost::multiprecision::cpp_bin_float_50;

Ext80 v(long double x) { return tt::from_ld(x); }

int points(int ci) {
    const char *s = std::getenv("TENREAL_TOOLKIT_POINTS");
    return s ? std::atoi(s) : ci;
}

// Uniform in [lo, hi) with every bit of the 64-bit significand random.
class Draw {
public:
    explicit Draw(const char *name) {
        uint64_t h = 1469598103934665603ull;
        for (const char *c = name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
        g_.seed(h);
    }
    uint64_t bits() { return g_(); }
    long double uniform(long double lo, long double hi) {
        const long double u = std::ldexp(static_cast<long double>(g_() | 1), -64);
        return tt::to_ld(v(lo + (hi - lo) * u));
    }
    long double log_uniform(long double lo, long double hi) {
        return tt::to_ld(v(std::exp(uniform(std::log(lo), std::log(hi)))));
    }
    int32_t integer(int64_t lo, int64_t hi) { return int32_t(lo + int64_t(g_() % uint64_t(hi - lo + 1))); }

private:
    std::mt19937_64 g_;
};

double rel(const Ext80 &got, const Wide &ref) {
    if (ref == 0) return tt::to_ld(got) == 0 ? 0 : INFINITY;
    const double e = static_cast<double>(abs((Wide(tt::to_ld(got)) - ref) / ref));
    return std::isnan(e) ? INFINITY : e;
}

double absolute(const Ext80 &got, const Wide &ref) {
    const double e = static_cast<double>(abs(Wide(tt::to_ld(got)) - ref));
    return std::isnan(e) ? INFINITY : e;
}

// Below the normal range a relative error means nothing.
bool in_range(const Wide &r) { return r >= Wide(0x1p-16382L); }

// The tail P(T > t) of Student's t, t >= 0, and the F upper tail.
Wide t_upper(int32_t df, long double t) {
    const Wide tt2 = Wide(t) * Wide(t);
    return boost::math::ibetac(Wide(0.5), Wide(df) / 2, tt2 / (tt2 + Wide(df))) / 2;
}

Wide f_upper(int32_t m, int32_t n, long double f) {
    const Wide mf = Wide(m) * Wide(f);
    return boost::math::ibetac(Wide(m) / 2, Wide(n) / 2, mf / (mf + Wide(n)));
}

// P(Z > z) from MPFR's erfc, as a 50-digit value.
Wide normal_upper(long double z) {
    tr::Big r(z), s;
    mpfr_sqrt_ui(s, 2, MPFR_RNDN);
    mpfr_div(r, r, s, MPFR_RNDN);
    mpfr_erfc(r, r, MPFR_RNDN);
    mpfr_div_2ui(r, r, 1, MPFR_RNDN);
    char buf[128];
    mpfr_snprintf(buf, sizeof buf, "%.45Re", r.get());
    return Wide(buf);
}

// P(X > x) for chi-square, Q(df / 2, x / 2).
Wide chi_upper(int32_t df, long double x) { return boost::math::gamma_q(Wide(df) / 2, Wide(x) / 2); }

struct Worst {
    double error = 0;
    std::string where;
};

void note(Worst *w, double e, const std::string &where) {
    if (e > w->error || std::isnan(e)) {
        w->error = std::isnan(e) ? INFINITY : e;
        w->where = where;
    }
}

std::string at(long double a, long double b = 0, long double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.21Lg %.21Lg %.21Lg", a, b, c);
    return buf;
}

void report(const char *name, const Worst &w, double stated, int n) {
    std::printf("[ tails ] %-34s %8d points, largest %.3g (stated %.3g) at %s\n", name, n, w.error, stated,
                w.where.c_str());
    ::testing::Test::RecordProperty(name, tr::measured(w.error));
    EXPECT_LE(w.error, stated) << name << " at " << w.where;
}

Ext80 call1(Ext80 *(TENREAL_CALL *f)(const Ext80 *, Ext80 *), long double x) {
    Ext80 a = v(x), d;
    f(&a, &d);
    return d;
}

Ext80 call2(Ext80 *(TENREAL_CALL *f)(int32_t, const Ext80 *, Ext80 *), int32_t n, long double x) {
    Ext80 a = v(x), d;
    f(n, &a, &d);
    return d;
}

Ext80 call3(Ext80 *(TENREAL_CALL *f)(int32_t, int32_t, const Ext80 *, Ext80 *), int32_t m, int32_t n,
            long double x) {
    Ext80 a = v(x), d;
    f(m, n, &a, &d);
    return d;
}

using Tails = FpuTest;

// The smaller normal tail keeps its relative accuracy: from |z| = 1 on by
// the Mills ratio, down to the bottom of the range; below 1 the series.
TEST_F(Tails, NormalSmallTailIsRelative) {
    for (const auto &r : {std::pair<long double, long double>{0, 1}, {1, 150.5L}}) {
        const bool mills = r.first >= 1;
        const char *name = mills ? "normal_small_tail_1_150" : "normal_small_tail_0_1";
        Draw d(name);
        Worst w;
        const int n = points(mills ? 3000 : 1000);
        for (int i = 0; i < n; ++i) {
            const long double z = mills && (i & 1) ? d.log_uniform(1, 150.5L) : d.uniform(r.first, r.second);
            const Wide ref = normal_upper(z);
            note(&w, rel(call1(tenreal_dist_normal_u, z), ref), at(z));
            note(&w, rel(call1(tenreal_dist_normal_d, -z), ref), at(-z));
        }
        report(name, w, mills ? 5e-19 : 1.5e-18, n);
    }
}

// Chi-square with odd df: the normal part from the Mills ratio with its
// exponential from x itself, so df = 1 is relative to about 2^-62; larger
// odd df add the finite sum, whose first term carries the rounding of
// x / 2 log2(e), up to x 2^-64 relative.
TEST_F(Tails, ChiSquareOddDfUpperTailIsRelative) {
    Draw d("chi_odd");
    Worst one, more;
    const int n = points(1500);
    for (int i = 0; i < n; ++i) {
        const long double x = d.log_uniform(1, 22700);
        const int32_t df = (i & 1) ? 1 : 2 * d.integer(1, 100) + 1;
        const Wide ref = chi_upper(df, x);
        const double e = rel(call2(tenreal_dist_chi_u, df, x), ref);
        if (df == 1) {
            note(&one, e, at(x));
        } else {
            note(&more, e / (1e-18 + static_cast<double>(x) * 0x1p-64), at(df, x));
        }
    }
    report("chi_df1_upper_rel", one, 5e-19, n / 2);
    report("chi_odd_upper_rel_over_1e-18_x_2^-64", more, 1, n / 2);
}

// Student's t: absolutely for df 1 to 30 (small |t| included, where the
// sine no longer cancels), and for large df, where the sums of more than
// 2048 terms give way to the expansion.
TEST_F(Tails, StudentAbsolute) {
    const struct {
        const char *name;
        int64_t d0, d1;
        long double t0, t1;
        bool log;
        int ci;
        double stated;
    } regions[] = {
        {"t_df_1_30_t_le_10", 1, 30, 0, 10, false, 1500, 1.5e-18},
        {"t_df_1_30_small_t", 1, 30, 1e-12L, 1, true, 1500, 1.5e-18},
        {"t_df_31_4096_t_le_10", 31, 4096, 0, 10, false, 600, 2.5e-17},
        {"t_df_4097_2^31_t_le_10", 4097, INT32_MAX, 0, 10, false, 600, 5e-19},
        {"t_df_4097_2^31_small_t", 4097, INT32_MAX, 1e-10L, 1, true, 600, 5e-19},
    };
    for (const auto &r : regions) {
        Draw d(r.name);
        Worst w;
        const int n = points(r.ci);
        for (int i = 0; i < n; ++i) {
            const int32_t df = d.integer(r.d0, r.d1);
            long double t = r.log ? d.log_uniform(r.t0, r.t1) : d.uniform(r.t0, r.t1);
            if (d.bits() & 1) t = -t;
            const Wide up = t >= 0 ? t_upper(df, t) : 1 - t_upper(df, -t);
            note(&w, absolute(call2(tenreal_dist_t_u, df, t), up), at(df, t));
            note(&w, absolute(call2(tenreal_dist_t_d, df, t), 1 - up), at(df, t));
        }
        report(r.name, w, r.stated, n);
    }
}

// The smaller tail of t at large df, from the expansion (taken at once for
// t^2 / df below 1/128), keeps a relative accuracy of about 2^-63 u (u =
// T ln(1 + t^2 / df) the exponent).  Where the sum settles within its cap
// instead, the smaller tail is 1 minus the larger, absolute.
TEST_F(Tails, StudentLargeDfSmallTailIsRelative) {
    Draw d("t_large_rel");
    Worst w;
    const int n = points(400);
    for (int i = 0; i < n; ++i) {
        const int32_t df = d.integer(100000, INT32_MAX);
        const long double t = d.uniform(0, std::min(140.0L, std::sqrt(df / 128.0L)));
        const Wide up = t_upper(df, t);
        if (!in_range(up)) continue;
        const double u = static_cast<double>(df) / 2 * std::log1p(static_cast<double>(t * t / df));
        note(&w, rel(call2(tenreal_dist_t_u, df, t), up) / (2e-18 + u * 0x1p-61), at(df, t));
    }
    report("t_large_df_upper_rel_over_2e-18_u_2^-61", w, 1, n);
}

// Chi-square at df above 4096 where the sums would be long: both tails,
// the smaller one relative, to about 2^-60 a mu (the exponent) beyond a
// few units of 2^-64.
TEST_F(Tails, ChiSquareLargeDf) {
    Draw d("chi_large");
    Worst w;
    const int n = points(300);
    for (int i = 0; i < n; ++i) {
        const int32_t df = (i % 8 == 7) ? d.integer(100000000, INT32_MAX) : d.integer(4097, 2000000);
        const long double sd = std::sqrt(2.0L * df);
        long double x = df + d.uniform(-1, 1) * d.uniform(0, 1) * 60 * sd;
        if (i % 4 == 3) x = df * d.log_uniform(0.2L, 5);
        if (x <= 0) continue;
        const Wide a = Wide(df) / 2, h = Wide(x) / 2;
        const Wide q = boost::math::gamma_q(a, h), p = boost::math::gamma_p(a, h);
        const Ext80 gu = call2(tenreal_dist_chi_u, df, x), gd = call2(tenreal_dist_chi_d, df, x);
        const double lam = static_cast<double>(x / df);
        const double amu = static_cast<double>(df) / 2 * (lam - 1 - std::log(lam));
        const double allowed = 3e-18 + amu * 0x1p-60;
        // The finite sums that still run (x well below df) have only
        // absolute accuracy in the lower tail.
        // (x below about 4400 with the series' 2048 terms).
        if (q < p) {
            if (in_range(q)) note(&w, rel(gu, q) / allowed, at(df, x));
            note(&w, absolute(gd, p) / allowed, at(df, x));
        } else {
            note(&w, absolute(gu, q) / allowed, at(df, x));
            if (x > 4400 && in_range(p)) note(&w, rel(gd, p) / allowed, at(df, x));
        }
    }
    report("chi_large_df_over_3e-18_amu_2^-60", w, 1, n);
}

// F with one df of at most 128 and the other above 4096: the expansion
// (where the sums would be long), the upper tail relative for small df1.
TEST_F(Tails, FOneSmallOneLargeDf) {
    Draw d("f_small_large");
    Worst up_rel, both_abs;
    const int n = points(400);
    for (int i = 0; i < n; ++i) {
        int32_t m = d.integer(1, 128), k = d.integer(4097, INT32_MAX / 2);
        const bool swap = i & 1;
        if (swap) std::swap(m, k);
        const int32_t small = swap ? k : m;
        const long double f = std::exp(d.uniform(-1, 1) * 10 / std::sqrt(static_cast<long double>(small)));
        const Wide u = f_upper(m, k, f);
        const Ext80 gu = call3(tenreal_dist_f_u, m, k, f), gd = call3(tenreal_dist_f_d, m, k, f);
        note(&both_abs, std::max(absolute(gu, u), absolute(gd, 1 - u)), at(m, k, f));
        if (!swap && (m & 1) && in_range(u)) {
            const double uexp = static_cast<double>(k) / 4 * std::log1p(static_cast<double>(m * f / k));
            note(&up_rel, rel(gu, u) / (3e-18 + uexp * 0x1p-60), at(m, k, f));
        }
    }
    report("f_one_small_df_abs", both_abs, 1.5e-17, n);
    report("f_small_odd_df1_upper_rel_over_3e-18_u_2^-60", up_rel, 1, n);
}

// The same expansion with the smaller df above 128, up to 0.57 times the
// larger's 2/3 power: absolute, the chi-square tail it starts from (a sum
// of up to 2048 terms for small df up to 4096) setting the error.
TEST_F(Tails, FModeratelySmallAndLargeDf) {
    Draw d("f_moderate_large");
    Worst w;
    const int n = points(200);
    for (int i = 0; i < n; ++i) {
        const int32_t big = d.integer(100000, INT32_MAX);
        const double limit = 0.55 * std::cbrt(static_cast<double>(big) * big);
        int32_t m = d.integer(129, int64_t(limit)), k = big;
        if (i & 1) std::swap(m, k);
        const long double f = std::exp(d.uniform(-1, 1) * 6 * std::sqrt(2.0L / std::min(m, k)));
        const Wide u = f_upper(m, k, f);
        note(&w, std::max(absolute(call3(tenreal_dist_f_u, m, k, f), u),
                          absolute(call3(tenreal_dist_f_d, m, k, f), 1 - u)),
             at(m, k, f));
    }
    report("f_moderate_small_df_abs", w, 2.5e-16, n);
}

// F with both df even and one of them large: the expansion, or where it
// does not serve (2000 beside 100000) the shorter sum; fast, and right.
TEST_F(Tails, FLowerTailTakesTheShorterSum) {
    const struct {
        int32_t m, n;
        long double f;
    } cases[] = {{2, 2147483646, 1}, {2, 33554432, 1}, {1000, 1000000, 1.5L}, {4, 100000, 0.5L},
                 {2000, 100000, 1.2L}, {3000, 60000, 0.9L}};
    // Within the sums' figure, 8e-20 times the larger df (the exponent of
    // their first term, a power up to df / 2), or the expansion's.
    for (const auto &c : cases) {
        const Wide u = f_upper(c.m, c.n, c.f);
        const double allowed = 2e-17 + 8e-20 * std::max(c.m, c.n);
        EXPECT_LT(absolute(call3(tenreal_dist_f_d, c.m, c.n, c.f), 1 - u), allowed) << c.m << " " << c.n;
        EXPECT_LT(absolute(call3(tenreal_dist_f_u, c.m, c.n, c.f), u), allowed) << c.m << " " << c.n;
    }
}

// Probabilities that rounded a little outside [0, 1] are the end they
// passed; a negative statistic with odd df is a NaN in both tails.
TEST_F(Tails, ProbabilitiesStayInTheUnitInterval) {
    // (-2.2e-19 and -1.9e-16 before)
    EXPECT_EQ(tt::se_of(call2(tenreal_dist_chi_d, 920, 99.9)) & 0x8000, 0);
    EXPECT_EQ(tt::se_of(call3(tenreal_dist_f_u, 187, 131072, 6.59)) & 0x8000, 0);
    Draw d("unit_interval");
    for (int i = 0; i < points(2000); ++i) {
        const int32_t m = d.integer(1, 1000), n = d.integer(1, 140000);
        const long double x = d.log_uniform(1e-3L, 1e3L);
        for (const Ext80 &r : {call2(tenreal_dist_chi_u, m, x), call2(tenreal_dist_chi_d, m, x),
                               call2(tenreal_dist_t_u, m, x - 3), call2(tenreal_dist_t_d, m, x - 3),
                               call3(tenreal_dist_f_u, m, n, x), call3(tenreal_dist_f_d, m, n, x)}) {
            const long double p = tt::to_ld(r);
            ASSERT_TRUE(p >= 0 && p <= 1) << m << " " << n << " " << x;
        }
    }
    for (int32_t df : {1, 3, 9, 10001}) {
        tt::fpu_clear();
        EXPECT_TRUE(std::isnan(tt::to_ld(call2(tenreal_dist_chi_u, df, -1))));
        EXPECT_TRUE(std::isnan(tt::to_ld(call2(tenreal_dist_chi_d, df, -2.5L))));
        EXPECT_TRUE(tt::fpu_flags() & 0x01);
    }
}

// Gamma near the negative integers: the sine of pi times the distance to
// the integer instead of the sine of the rounded pi x.
TEST_F(Tails, GammaNearNegativeIntegers) {
    Draw d("gamma_near_integers");
    Worst near, tiny, far;
    const int n = points(3000);
    for (int i = 0; i < n; ++i) {
        const int k = d.integer(1, 20);
        const bool very = i & 1;
        long double dist = very ? d.log_uniform(1e-18L, 1e-6L) : d.log_uniform(1e-6L, 0.5L);
        if (d.bits() & 1) dist = -dist;
        const long double x = tt::to_ld(v(-k + dist));
        if (x == -k) continue;
        tr::Big ref(x);
        mpfr_gamma(ref, ref, MPFR_RNDN);
        note(very ? &tiny : &near, tr::rel_error(call1(tenreal_gamma, x), ref), at(x));
    }
    for (int i = 0; i < points(600); ++i) {
        const long double x = d.uniform(-1755.5L, -1754.5L);
        tr::Big ref(x);
        mpfr_gamma(ref, ref, MPFR_RNDN);
        if (mpfr_get_exp(ref) < -16381) continue;  // subnormal results
        note(&far, tr::rel_error(call1(tenreal_gamma, x), ref), at(x));
    }
    report("gamma_-20_0_near_integers", near, 2e-17, n / 2);
    report("gamma_-20_0_within_1e-6", tiny, 2e-17, n / 2);
    report("gamma_-1755.5_-1754.5", far, 5e-15, points(600));
}

// Bessel functions where the recurrence overflows: J from its series, Y_0
// and Y_1 of the least arguments from their leading terms.
TEST_F(Tails, BesselAtTinyArguments) {
    Draw d("bessel_tiny");
    Worst j, y;
    const int n = points(1500);
    for (int i = 0; i < n; ++i) {
        const int32_t order = (i & 3) ? d.integer(0, 24) : d.integer(25, 400);
        const long double x = std::ldexp(d.uniform(1, 2), -d.integer(20, 16445));
        Ext80 xe = v(x), r;
        tr::Big ref, xm(x);
        tenreal_jn(order, &xe, &r);
        mpfr_jn(ref, order, xm, MPFR_RNDN);
        if (mpfr_get_exp(ref) >= -16381) note(&j, tr::rel_error(r, ref) / (order + 4), at(order, x));
        if (order <= 1 && x < 0x1p-16381L) {
            tenreal_yn(order, &xe, &r);
            mpfr_yn(ref, order, xm, MPFR_RNDN);
            if (mpfr_get_exp(ref) < 16384) note(&y, tr::rel_error(r, ref), at(order, x));
        }
    }
    report("bessel_j_tiny_over_order_plus_4", j, 0x1p-63, n);
    report("bessel_y01_tiny", y, 2e-19, n);
    // J_0 of the least denormal is 1.
    EXPECT_EQ(call2(tenreal_jn, 0, std::ldexp(1.0L, -16445)), v(1));
}

// The absolute figures of the ordinary regions.
TEST_F(Tails, AbsoluteFiguresOfOrdinaryRegions) {
    {
        Draw d("normal_abs");
        Worst w;
        const int n = points(3000);
        for (int i = 0; i < n; ++i) {
            const long double z = d.uniform(-10, 10);
            const Wide up = z >= 0 ? normal_upper(z) : 1 - normal_upper(-z);
            note(&w, std::max(absolute(call1(tenreal_dist_normal_u, z), up),
                              absolute(call1(tenreal_dist_normal_d, z), 1 - up)),
                 at(z));
        }
        report("normal_abs_z_le_10", w, 3e-18, n);
    }
    const struct {
        const char *name;
        int32_t df;
        long double x;
        double figure;
    } chi[] = {{"chi_abs_df_1_40_x_le_60", 40, 60, 3e-18}, {"chi_abs_df_1_201_x_le_400", 201, 400, 8e-18}};
    for (const auto &r : chi) {
        Draw d(r.name);
        Worst w;
        const int n = points(1500);
        for (int i = 0; i < n; ++i) {
            const int32_t df = d.integer(1, r.df);
            const long double x = d.uniform(0, r.x);
            const Wide q = chi_upper(df, x);
            note(&w, std::max(absolute(call2(tenreal_dist_chi_u, df, x), q),
                              absolute(call2(tenreal_dist_chi_d, df, x), 1 - q)),
                 at(df, x));
        }
        report(r.name, w, r.figure, n);
    }
    {
        Draw d("f_abs_df_1_12");
        Worst w;
        const int n = points(1500);
        for (int i = 0; i < n; ++i) {
            const int32_t m = d.integer(1, 12), k = d.integer(1, 12);
            const long double f = d.uniform(0, 10);
            const Wide u = f_upper(m, k, f);
            note(&w, std::max(absolute(call3(tenreal_dist_f_u, m, k, f), u),
                              absolute(call3(tenreal_dist_f_d, m, k, f), 1 - u)),
                 at(m, k, f));
        }
        report("f_abs_df_1_12_f_le_10", w, 1e-18, n);
    }
}

TEST_F(Tails, FBothDfLarge) {
    {
        // Both df from 32000 to 10^6 (the long sums, which still run):
        // the error over the larger df.
        Draw d("f_large_both");
        Worst w;
        const int n = points(60);
        for (int i = 0; i < n; ++i) {
            const int32_t m = d.integer(32000, 1000000), k = d.integer(32000, 1000000);
            const long double f = std::exp(d.uniform(-4, 4) * std::sqrt(2.0L / m + 2.0L / k) / 2);
            const Wide u = f_upper(m, k, f);
            note(&w, std::max(absolute(call3(tenreal_dist_f_u, m, k, f), u),
                              absolute(call3(tenreal_dist_f_d, m, k, f), 1 - u)) /
                         std::max(m, k),
                 at(m, k, f));
        }
        report("f_large_both_abs_over_max_df", w, 8e-20, n);
    }
}

}  // namespace
