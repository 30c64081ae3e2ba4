// SPDX-License-Identifier: MIT
// Every circular and hyperbolic function's fast approximation (the
// *_fast() functions the public entry points finish directly) against
// MPFR: within its stated bound in units of its last bit, on random
// arguments over each function's whole fast range (all 64 significand bits
// random, the exponents weighted to where the kernels switch) and at each
// switch: the table and binade edges, 2^-4, 1/2, 2, 23, 46, 2^11 and 2^64;
// and on the arguments where the bound is tightest: the binary80 numbers
// nearest multiples of pi/2 (sin, cos, tan) and each function's hard cases.
// A bound too small by a little would show in the rounding only once in
// millions of calls; here it shows at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cr_driver.h"

#include "hyper/hyperbolic.h"
#include "trig/circular.h"
#include "trig/inverse.h"
#include "trig_ref.h"

namespace {

using namespace trig_test;

using FastFn = bool (*)(const Arg &, Approx &);

struct Case {
    const char *name;
    FastFn fast;
    MpfrFn ref;
    int lo, hi;  // exponents of the random arguments
};

const Case kCases[] = {
    {"sin", sin_fast, mpfr_sin, -34, 80},       {"cos", cos_fast, mpfr_cos, -34, 80},
    {"tan", tan_fast, mpfr_tan, -34, 80},       {"sinpi", sinpi_fast, mpfr_sinpi, -34, 64},
    {"cospi", cospi_fast, mpfr_cospi, -34, 64}, {"tanpi", tanpi_fast, mpfr_tanpi, -34, 64},
    {"asin", asin_fast, mpfr_asin, -34, 0},     {"acos", acos_fast, mpfr_acos, -70, 0},
    {"atan", atan_fast, mpfr_atan, -34, 70},    {"sinh", sinh_fast, mpfr_sinh, -34, 13},
    {"cosh", cosh_fast, mpfr_cosh, -34, 13},    {"tanh", tanh_fast, mpfr_tanh, -34, 5},
    {"asinh", asinh_fast, mpfr_asinh, -34, 80}, {"acosh", acosh_fast, mpfr_acosh, 0, 80},
    {"atanh", atanh_fast, mpfr_atanh, -34, -1},
};

// |approx - f(x)| against the bound, for an argument the fast path takes;
// the largest ratio of the two so far in *worst.
void check(const Case &c, const Arg &x, double *worst = nullptr) {
    Approx a;
    if (!c.fast(x, a)) return;
    ASSERT_LT(a.err, 1ull << 62) << c.name << " " << describe(x);
    mpfr_t mx, e;
    mpfr_init2(mx, 64);
    mpfr_init2(e, 400);
    set_arg(mx, x);
    c.ref(e, mx, MPFR_RNDN);
    ASSERT_EQ(mpfr_signbit(e) != 0, a.neg) << c.name << " " << describe(x);
    mpfr_abs(e, e, MPFR_RNDN);
    const double err = wide_error(a.v, e);
    EXPECT_LT(err, static_cast<double>(a.err)) << c.name << " " << describe(x);
    if (worst && err / static_cast<double>(a.err) > *worst) *worst = err / static_cast<double>(a.err);
    mpfr_clears(mx, e, static_cast<mpfr_ptr>(nullptr));
}

class FastBound : public ::testing::TestWithParam<Case> {};

TEST_P(FastBound, RandomArguments) {
    const Case &c = GetParam();
    Gen g(std::hash<std::string>{}(c.name));
    const long n = random_count(4000);
    double worst = 0;
    for (long i = 0; i < n; i++) {
        // a quarter near 1 (where the switches are), the rest over the range
        const Arg x = i % 4 == 0 ? g.arg(-6, 7) : g.arg(c.lo, c.hi);
        check(c, x, &worst);
    }
    std::printf("%s: largest error / bound %.3g over %ld arguments\n", c.name, worst, n);
}

TEST_P(FastBound, Switches) {
    const Case &c = GetParam();
    Gen g(7);
    // both ends of every binade of the range and a random significand
    for (int ex = c.lo; ex <= c.hi; ex++)
        for (uint64_t m : {1ull << 63, ~0ull, g.bits() | (1ull << 63)})
            for (bool neg : {false, true}) check(c, Arg{neg, m, ex});
    // the thresholds of the hyperbolic paths, and a few units either side
    for (double t : {0.0625, 0.5, 1.0, 2.0, 23.0, 46.0, 2048.0, 11400.0}) {
        int ex;
        const double f = std::frexp(t, &ex);
        const uint64_t m = static_cast<uint64_t>(std::ldexp(f, 64));
        for (int64_t d = -3; d <= 3; d++) {
            const uint64_t md = m + static_cast<uint64_t>(d);
            if (md >> 63) check(c, Arg{false, md, ex - 1});
            else check(c, Arg{false, (m << 1) + 2 * static_cast<uint64_t>(d), ex - 2});  // below a power of two
        }
    }
    // the table edges of the sine/cosine kernel: y = i/256 of the quadrant
    // (x = i pi/512 rounded) and of the inverse tangent's (z = i/256)
    mpfr_t v;
    mpfr_init2(v, 200);
    for (int i = 1; i <= 512; i++) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_ui(v, v, static_cast<unsigned long>(i), MPFR_RNDN);
        mpfr_div_ui(v, v, 512, MPFR_RNDN);
        if (c.fast == atan_fast || c.fast == asin_fast || c.fast == acos_fast) {
            mpfr_set_ui(v, static_cast<unsigned long>(i), MPFR_RNDN);
            mpfr_div_ui(v, v, 512, MPFR_RNDN);
        }
        const long e = mpfr_get_exp(v);
        mpfr_mul_2si(v, v, 64 - e, MPFR_RNDN);
        mpfr_rint(v, v, MPFR_RNDN);
        mpfr_t h;
        mpfr_init2(h, 200);
        mpfr_div_2ui(h, v, 32, MPFR_RNDN);
        mpfr_floor(h, h);
        const uint64_t hi = mpfr_get_ui(h, MPFR_RNDN);
        mpfr_mul_2ui(h, h, 32, MPFR_RNDN);
        mpfr_sub(h, v, h, MPFR_RNDN);
        const uint64_t m = (hi << 32) | mpfr_get_ui(h, MPFR_RNDN);
        mpfr_clear(h);
        for (int64_t d = -1; d <= 1; d++) {
            const uint64_t md = m + static_cast<uint64_t>(d);
            if (md >> 63) check(c, Arg{false, md, static_cast<int>(e) - 1});
        }
    }
    mpfr_clear(v);
}

// A finite nonzero binary80 operand as an Arg (denormals normalised).
bool arg_of_ext(const Ext80 &v, Arg &out) {
    uint64_t m;
    uint16_t se;
    std::memcpy(&m, v.b, 8);
    std::memcpy(&se, v.b + 8, 2);
    const int biased = se & 0x7fff;
    if (biased == 0x7fff || m == 0 || (biased != 0 && !(m >> 63))) return false;
    int ex = biased == 0 ? 1 - 16383 : biased - 16383;
    while (!(m >> 63)) {
        m <<= 1;
        ex--;
    }
    out = Arg{(se >> 15) != 0, m, ex};
    return true;
}

TEST_P(FastBound, WorstReductionsAndHardCases) {
    const Case &c = GetParam();
    // x next to n pi/2, where the reduced argument has lost most of its
    // leading bits: sin, cos and tan (both signs, and one unit either side)
    if (c.fast == sin_fast || c.fast == cos_fast || c.fast == tan_fast) {
        const std::vector<Arg> worst = worst_reductions();
        ASSERT_GE(worst.size(), 100u);
        for (const Arg &w : worst)
            for (int64_t d = -1; d <= 1; d++) {
                const uint64_t md = w.m + static_cast<uint64_t>(d);
                if (md >> 63)
                    for (bool neg : {false, true}) check(c, Arg{neg, md, w.ex});
            }
    }
    // the arguments whose values lie next to a rounding boundary
    const std::vector<Ext80> hard = crt::read_cases(std::string(c.name) + "_hard.txt");
    ASSERT_FALSE(hard.empty()) << c.name << "_hard.txt";
    for (const Ext80 &v : hard) {
        Arg x;
        if (arg_of_ext(v, x)) check(c, x);
    }
}

INSTANTIATE_TEST_SUITE_P(Trig, FastBound, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FastBoundAtan2, RandomAndNearRatios) {
    Gen g(41);
    const long n = random_count(6000);
    mpfr_t my, mx, e;
    mpfr_inits2(64, my, mx, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(e, 400);
    for (long i = 0; i < n; i++) {
        const Arg y = g.arg(-200, 200);
        Arg x = g.arg(-200, 200);
        if (i % 2) x.ex = y.ex + static_cast<int>(g.bits() % 21) - 10;  // ratios near 1
        if (i % 5 == 0) x.m = y.m;
        Approx a;
        if (!atan2_fast(y, x, a)) continue;
        set_arg(my, y);
        set_arg(mx, x);
        mpfr_atan2(e, my, mx, MPFR_RNDN);
        ASSERT_EQ(mpfr_signbit(e) != 0, a.neg) << describe(y) << " " << describe(x);
        mpfr_abs(e, e, MPFR_RNDN);
        EXPECT_LT(wide_error(a.v, e), static_cast<double>(a.err)) << describe(y) << " " << describe(x);
    }
    mpfr_clears(my, mx, e, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
