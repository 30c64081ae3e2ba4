// SPDX-License-Identifier: MIT
// Boost.Math on ext80 and reg80.  Quadrature (gauss, gauss_kronrod,
// tanh_sinh) integrates as for long double: the same bits for integrands of
// arithmetic only (the same operations), and the exact value within a few
// ulp for integrands that call <cmath> (ours, not the C library's).  The
// special functions compile, run and keep the accuracy below, measured
// against MPFR (they are Boost's own series and approximations, built on our
// <cmath> names, so their errors are Boost's plus those of our exp, log, ...
// beneath them), largest over 3000 arguments with a margin:
//   tgamma on [0.5, 30]   320 ulp (Lanczos' pow(x, x - 1/2), where
//                         tenreal_pow's error grows with |y ln x|)
//   lgamma on [0.5, 30]   6 ulp of max(|f|, 1)
//   erf on [-5, 5]        3 ulp
//   cyl_bessel_j(2, x) on [0.5, 20]   12 units of 2^-63 where |f| < 1, else ulp
//   zeta on [1.5, 20]     3 ulp
//   ibeta(a, 1, x) = x^a  200 units of 2^-63 where below 1
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/bernoulli.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/expint.hpp>
#include <boost/math/special_functions/expm1.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/lambert_w.hpp>
#include <boost/math/special_functions/polygamma.hpp>
#include <boost/math/special_functions/zeta.hpp>
#include <boost/math/tools/roots.hpp>

#include <functional>
#include <random>

#include "mpfr_ext.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;

void set_ext(mpfr_ptr r, const ext80 &x) {
    const uint16_t se = x.sign_exponent();
    const int biased = se & 0x7FFF;
    const uint64_t sig = x.significand();
    mpfr_set_ui(r, static_cast<unsigned long>(sig >> 32), MPFR_RNDN);
    mpfr_mul_2ui(r, r, 32, MPFR_RNDN);
    mpfr_add_ui(r, r, static_cast<unsigned long>(sig & 0xFFFFFFFFu), MPFR_RNDN);
    mpfr_mul_2si(r, r, (biased ? biased : 1) - 16383 - 63, MPFR_RNDN);
    if (se & 0x8000) mpfr_neg(r, r, MPFR_RNDN);
}

// |computed - exact| in units of the last place of max(|exact|, floor)
// (floor 0: relative).
double error_of(const ext80 &computed, mpfr_srcptr exact, double floor = 0) {
    tt::Mp c(80), d(200), scale(64);
    set_ext(c, computed);
    mpfr_sub(d, c, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_abs(scale, exact, MPFR_RNDN);
    if (floor > 0 && mpfr_cmp_d(scale, floor) < 0) mpfr_set_d(scale, floor, MPFR_RNDN);
    if (mpfr_zero_p(scale)) return mpfr_zero_p(d) ? 0 : 1e30;
    mpfr_mul_2si(d, d, 63 - (mpfr_get_exp(scale) - 1), MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

class CxxBoost : public FpuTest {
protected:
    void SetUp() override {
        FpuTest::SetUp();
        tt::fpu_load_control(TENREAL_CW_MASKED);
    }
};

template <class T>
T rational(T x) {
    return (T(1) + x * x) / (T(2) + x * (T(3) + x));
}

TEST_F(CxxBoost, QuadratureIntegratesAsForLongDouble) {
    using namespace boost::math::quadrature;
    auto same = [](const auto &a, long double b) { return tt::same_bits(ext80(a).bits(), tt::from_ld(b)); };
    // arithmetic only: the same bits
    const long double g = gauss<long double, 20>::integrate(rational<long double>, 0.0L, 2.0L);
    EXPECT_TRUE(same(gauss<reg80, 20>::integrate(rational<reg80>, reg80(0), reg80(2)), g));
    EXPECT_TRUE(same(gauss<ext80, 20>::integrate(rational<ext80>, ext80(0), ext80(2)), g));
    const long double k31 = gauss_kronrod<long double, 31>::integrate(rational<long double>, 0.0L, 2.0L);
    EXPECT_TRUE(same(gauss_kronrod<reg80, 31>::integrate(rational<reg80>, reg80(0), reg80(2)), k31));
    EXPECT_TRUE(same(gauss_kronrod<ext80, 31>::integrate(rational<ext80>, ext80(0), ext80(2)), k31));
    const long double k61 = gauss_kronrod<long double, 61>::integrate(rational<long double>, 0.0L, 2.0L);
    EXPECT_TRUE(same(gauss_kronrod<reg80, 61>::integrate(rational<reg80>, reg80(0), reg80(2)), k61));
    // and the value itself: 2 + 3 ln(3/2) - 2 ln 2 ... checked by MPFR's
    // integral of the same rational function in closed form
    tt::Mp exact(256), t(256);
    // (1 + x^2) / (x^2 + 3x + 2) = 1 + (-3x - 1) / ((x + 1)(x + 2)) = 1 + 2/(x+1) - 5/(x+2)
    // integral over [0, 2]: 2 + 2 ln 3 - 5 ln 2
    mpfr_set_ui(t, 3, MPFR_RNDN);
    mpfr_log(t, t, MPFR_RNDN);
    mpfr_mul_ui(exact, t, 2, MPFR_RNDN);
    mpfr_set_ui(t, 2, MPFR_RNDN);
    mpfr_log(t, t, MPFR_RNDN);
    mpfr_mul_ui(t, t, 5, MPFR_RNDN);
    mpfr_sub(exact, exact, t, MPFR_RNDN);
    mpfr_add_ui(exact, exact, 2, MPFR_RNDN);
    EXPECT_LE(error_of(gauss_kronrod<reg80, 61>::integrate(rational<reg80>, reg80(0), reg80(2)), exact), 16);
    // through <cmath>: e^x on [0, 1], e - 1
    mpfr_set_ui(exact, 1, MPFR_RNDN);
    mpfr_expm1(exact, exact, MPFR_RNDN);
    auto f = [](auto x) { return exp(x); };
    EXPECT_LE(error_of(gauss<reg80, 20>::integrate(f, reg80(0), reg80(1)), exact), 8);
    EXPECT_LE(error_of(gauss_kronrod<ext80, 31>::integrate(f, ext80(0), ext80(1)), exact), 8);
    EXPECT_LE(error_of(gauss_kronrod<reg80, 61>::integrate(f, reg80(0), reg80(1)), exact), 8);
    tanh_sinh<reg80> ts;
    EXPECT_LE(error_of(ts.integrate(f, reg80(0), reg80(1)), exact), 8);
    // 4 / (1 + x^2) on [0, 1]: pi
    mpfr_const_pi(exact, MPFR_RNDN);
    tanh_sinh<ext80> te;
    EXPECT_LE(error_of(te.integrate([](ext80 x) { return ext80(4) / (ext80(1) + x * x); }, ext80(0), ext80(1)), exact), 8);
}

TEST_F(CxxBoost, RootFindingAsForLongDouble) {
    auto f = [](auto x) { return x * x * x - decltype(x)(2); };
    std::uintmax_t iterations = 60;
    const auto tol = boost::math::tools::eps_tolerance<long double>(64);
    const auto ld = boost::math::tools::toms748_solve(f, 1.0L, 2.0L, tol, iterations);
    iterations = 60;
    const auto rg = boost::math::tools::toms748_solve(f, reg80(1), reg80(2), boost::math::tools::eps_tolerance<reg80>(64),
                                                     iterations);
    EXPECT_TRUE(tt::same_bits(rg.first.bits(), tt::from_ld(ld.first)));
    EXPECT_TRUE(tt::same_bits(rg.second.bits(), tt::from_ld(ld.second)));
}

struct Check {
    const char *name;
    std::function<ext80(std::mt19937_64 &)> draw;
    std::function<ext80(const reg80 &)> boost_value;
    std::function<void(mpfr_ptr, mpfr_srcptr)> exact;
    double bound, floor;
};

TEST_F(CxxBoost, SpecialFunctionsKeepTheirAccuracy) {
    auto between = [](double lo, double hi) {
        return [=](std::mt19937_64 &g) { return ext80(std::uniform_real_distribution<double>(lo, hi)(g)); };
    };
    const Check checks[] = {
        {"tgamma", between(0.5, 30), [](const reg80 &x) { return ext80(boost::math::tgamma(x)); },
         [](mpfr_ptr y, mpfr_srcptr x) { mpfr_gamma(y, x, MPFR_RNDN); }, 320, 0},
        {"lgamma", between(0.5, 30), [](const reg80 &x) { return ext80(boost::math::lgamma(x)); },
         [](mpfr_ptr y, mpfr_srcptr x) { int s; mpfr_lgamma(y, &s, x, MPFR_RNDN); }, 6, 1},
        {"erf", between(-5, 5), [](const reg80 &x) { return ext80(boost::math::erf(x)); },
         [](mpfr_ptr y, mpfr_srcptr x) { mpfr_erf(y, x, MPFR_RNDN); }, 3, 0},
        {"cyl_bessel_j(2, x)", between(0.5, 20), [](const reg80 &x) { return ext80(boost::math::cyl_bessel_j(2, x)); },
         [](mpfr_ptr y, mpfr_srcptr x) { mpfr_jn(y, 2, x, MPFR_RNDN); }, 12, 1},
        {"zeta", between(1.5, 20), [](const reg80 &x) { return ext80(boost::math::zeta(x)); },
         [](mpfr_ptr y, mpfr_srcptr x) { mpfr_zeta(y, x, MPFR_RNDN); }, 3, 0},
    };
    std::mt19937_64 gen(9);
    for (const Check &c : checks) {
        double worst = 0;
        for (int i = 0; i < 3000; ++i) {
            const ext80 x = c.draw(gen);
            tt::Mp mx(64), y(256);
            set_ext(mx, x);
            c.exact(y, mx);
            const double e = error_of(c.boost_value(reg80(x)), y, c.floor);
            worst = std::max(worst, e);
        }
        std::printf("Boost.Math %-20s on reg80: largest error %.1f ulp\n", c.name, worst);
        EXPECT_LE(worst, c.bound) << c.name;
    }
    // ibeta against MPFR's incomplete beta by quadrature is beyond MPFR;
    // against the identity I_x(a, 1) = x^a instead, and its symmetry
    for (int i = 0; i < 100; ++i) {
        const reg80 a(std::uniform_real_distribution<double>(0.5, 10)(gen)), x(std::uniform_real_distribution<double>(0.01, 0.99)(gen));
        tt::Mp ma(64), mx(64), y(256);
        set_ext(ma, ext80(a));
        set_ext(mx, ext80(x));
        mpfr_pow(y, mx, ma, MPFR_RNDN);
        EXPECT_LE(error_of(ext80(boost::math::ibeta(a, reg80(1), x)), y, 1), 200) << ext80(a).bits();
        const reg80 b(std::uniform_real_distribution<double>(0.5, 10)(gen));
        const reg80 s = boost::math::ibeta(a, b, x) + boost::math::ibeta(b, a, reg80(1) - x);
        EXPECT_LE(ext80(fabs(s - reg80(1))), ext80(4e-17));
    }
    // the rest compile and run on both types
    EXPECT_NEAR(static_cast<double>(boost::math::expm1(ext80(1e-3))), 1.0005001667083417e-3, 1e-18);
    EXPECT_NEAR(static_cast<double>(boost::math::polygamma(2, reg80(1.5))), -0.8287966442343199, 1e-15);
    EXPECT_NEAR(static_cast<double>(boost::math::bernoulli_b2n<reg80>(5)), 5.0 / 66, 1e-17);
    EXPECT_NEAR(static_cast<double>(boost::math::expint(ext80(1.5))), 3.3012854491297978, 1e-15);
    EXPECT_NEAR(static_cast<double>(boost::math::lambert_w0(reg80(2))), 0.8526055020137255, 1e-15);
    EXPECT_NEAR(static_cast<double>(boost::math::cyl_bessel_k(ext80(1), ext80(2))), 0.13986588181652243, 1e-16);
    EXPECT_NEAR(static_cast<double>(boost::math::tgamma(ext80(4.5))), 11.631728396567448, 1e-14);
}

}  // namespace
