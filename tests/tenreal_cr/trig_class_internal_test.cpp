// SPDX-License-Identifier: MIT
// The rounding classes of sin, cos, tan, sinpi, cospi, tanpi, atan, asin,
// acos, atan2, sinh, cosh, tanh, asinh, acosh and atanh against MPFR in all 12 (precision, direction) pairs: the
// class a function hands to the finishing step must round as the exact
// value does.  Random arguments over the whole range (TENREAL_CR_RANDOM per
// function and path), the accurate path on its own, the worst reductions,
// the tiny and huge thresholds, the exact cases and the hard cases.
#include <gtest/gtest.h>

#include "trig/circular.h"
#include "hyper/hyperbolic.h"
#include "trig/inverse.h"
#include "trig_ref.h"

namespace {

using namespace trig_test;

struct Unary {
    const char *name;
    Result (*cls)(const Arg &, Path);
    MpfrFn ref;
    int ex_lo, ex_hi;  // where random arguments are drawn (besides the whole range)
};

const Unary kUnary[] = {
    {"sin", sin_class, mpfr_sin, -40, 70},       {"cos", cos_class, mpfr_cos, -40, 70},
    {"tan", tan_class, mpfr_tan, -40, 70},       {"sinpi", sinpi_class, mpfr_sinpi, -40, 66},
    {"cospi", cospi_class, mpfr_cospi, -40, 66}, {"tanpi", tanpi_class, mpfr_tanpi, -40, 66},
    {"atan", atan_class, mpfr_atan, -40, 70},    {"asin", asin_class, mpfr_asin, -40, -1},
    {"acos", acos_class, mpfr_acos, -70, -1},
    {"sinh", sinh_class, mpfr_sinh, -40, 14},    {"cosh", cosh_class, mpfr_cosh, -40, 14},
    {"tanh", tanh_class, mpfr_tanh, -40, 6},     {"asinh", asinh_class, mpfr_asinh, -40, 200},
    {"acosh", acosh_class, mpfr_acosh, 0, 200},  {"atanh", atanh_class, mpfr_atanh, -40, -1},
};

std::string check(const Unary &f, const Arg &a, Path path) {
    mpfr_t x;
    mpfr_init2(x, 64);
    set_arg(x, a);
    const Result r = f.cls(a, path);
    std::string m = class_mismatch(r, [&](mpfr_ptr e, mpfr_rnd_t rnd) { return f.ref(e, x, rnd); });
    mpfr_clear(x);
    return m.empty() ? m : std::string(f.name) + "(" + describe(a) + "): " + m;
}

class TrigClass : public ::testing::TestWithParam<Unary> {};

TEST_P(TrigClass, RandomArguments) {
    const Unary &f = GetParam();
    Gen g(std::hash<std::string>{}(f.name));
    const long n = random_count(4000);
    for (long i = 0; i < n; i++) {
        Arg a = i % 3 == 0 ? g.arg(-16445, 16383) : g.arg(f.ex_lo, f.ex_hi);
        if (i % 7 == 0 && f.name[3] == 'p') a.m &= ~0ull << (g.bits() % 64);  // short pi-scaled ones
        if (a.ex < -16382 - 63) a.ex = -16382 - 63;
        const std::string m = check(f, a, Path::kAuto);
        ASSERT_TRUE(m.empty()) << m;
    }
}

TEST_P(TrigClass, AccuratePathAlone) {
    const Unary &f = GetParam();
    Gen g(std::hash<std::string>{}(f.name) + 1);
    const long n = random_count(4000) / 10;
    for (long i = 0; i < n; i++) {
        const Arg a = i % 3 == 0 ? g.arg(-16445, 16383) : g.arg(f.ex_lo, f.ex_hi);
        const std::string m = check(f, a, Path::kAccurate);
        ASSERT_TRUE(m.empty()) << m;
    }
}

TEST_P(TrigClass, ThresholdsAndExtremes) {
    const Unary &f = GetParam();
    Gen g(3);
    std::vector<Arg> args;
    // every exponent from the bottom of the denormals to the top, at the
    // ends of each binade
    for (int ex = -16445; ex <= 16383; ex += ex < -100 || ex > 100 ? 97 : 1)
        for (uint64_t m : {1ull << 63, ~0ull, (1ull << 63) | (g.bits() >> 1)}) args.push_back({false, m, ex});
    for (int ex = -40; ex <= -28; ex++)  // the tiny-argument thresholds
        for (int j = 0; j < 8; j++) args.push_back({(j & 1) != 0, g.bits() | (1ull << 63), ex});
    args.push_back({false, ~0ull, 16383});  // the largest finite value
    args.push_back({true, ~0ull, 16383});
    for (const Arg &a : args) {
        for (Path p : {Path::kAuto, Path::kAccurate}) {
            if (p == Path::kAccurate && (a.ex < -1000 || a.ex > 1000) && &a != &args.back()) continue;
            const std::string m = check(f, a, p);
            ASSERT_TRUE(m.empty()) << m;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Unary, TrigClass, ::testing::ValuesIn(kUnary),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TrigClassReduction, WorstReductionsAllCircular) {
    // the arguments nearest multiples of pi/2 in the format, both paths
    for (const Arg &w : worst_reductions()) {
        for (bool neg : {false, true}) {
            const Arg a = {neg, w.m, w.ex};
            for (int fi = 0; fi < 3; fi++)
                for (Path p : {Path::kAuto, Path::kAccurate}) {
                    const std::string m = check(kUnary[fi], a, p);
                    ASSERT_TRUE(m.empty()) << m;
                }
        }
    }
}

TEST(TrigClassExact, PiScaledExactCases) {
    // integers, half-integers and quarter-integers: exact results (or the
    // pole of tanpi, an exact infinity)
    for (int k = -40; k <= 40; k++) {
        for (int den : {1, 2, 4}) {
            if (k == 0) continue;
            // x = k / den
            uint64_t v = static_cast<uint64_t>(k < 0 ? -k : k);
            int ex = 63;
            while (!(v >> 63)) {
                v <<= 1;
                ex--;
            }
            const Arg a = {k < 0, v, ex - (den == 1 ? 0 : den == 2 ? 1 : 2)};
            for (int fi = 3; fi < 6; fi++) {
                const std::string m = check(kUnary[fi], a, Path::kAuto);
                ASSERT_TRUE(m.empty()) << m;
            }
        }
    }
    // huge arguments are even integers
    for (int ex = 64; ex <= 16383; ex += 1000)
        for (int fi = 3; fi < 6; fi++) {
            const std::string m = check(kUnary[fi], Arg{true, 0xDEADBEEFDEADBEEFull | (1ull << 63), ex}, Path::kAuto);
            ASSERT_TRUE(m.empty()) << m;
        }
}

TEST(TrigClassExact, InverseExactCases) {
    const Arg one = {false, 1ull << 63, 0}, minus_one = {true, 1ull << 63, 0};
    EXPECT_EQ(acos_class(one).kind, Result::kZero);
    EXPECT_EQ(asin_class(Arg{false, (1ull << 63) + 1, 0}).kind, Result::kInvalid);
    EXPECT_EQ(acos_class(Arg{true, 1ull << 63, 1}).kind, Result::kInvalid);
    for (const Arg &a : {one, minus_one})
        for (int fi = 6; fi < 9; fi++) {
            const std::string m = check(kUnary[fi], a, Path::kAuto);
            ASSERT_TRUE(m.empty()) << m;
        }
}

std::string check2(const Arg &y, const Arg &x, Path path) {
    mpfr_t my, mx;
    mpfr_inits2(64, my, mx, static_cast<mpfr_ptr>(nullptr));
    set_arg(my, y);
    set_arg(mx, x);
    const Result r = atan2_class(y, x, path);
    std::string m = class_mismatch(r, [&](mpfr_ptr e, mpfr_rnd_t rnd) { return mpfr_atan2(e, my, mx, rnd); });
    mpfr_clears(my, mx, static_cast<mpfr_ptr>(nullptr));
    return m.empty() ? m : "atan2(" + describe(y) + ", " + describe(x) + "): " + m;
}

TEST(TrigClassAtan2, Random) {
    Gen g(21);
    const long n = random_count(4000);
    for (long i = 0; i < n; i++) {
        const Arg y = g.arg(-16445, 16383);
        Arg x = g.arg(-16445, 16383);
        if (i % 4 == 1) x.ex = y.ex + static_cast<int>(g.bits() % 141) - 70;  // near ratios
        if (i % 4 == 2) {  // nearly equal magnitudes
            x.ex = y.ex;
            x.m = y.m ^ (g.bits() & 0xFFFF);
            x.m |= 1ull << 63;
        }
        for (Path p : {Path::kAuto, Path::kAccurate}) {
            if (p == Path::kAccurate && i % 10) continue;
            const std::string m = check2(y, x, p);
            ASSERT_TRUE(m.empty()) << m;
        }
    }
}

TEST(TrigClassAtan2, EqualMagnitudesAndExtremeRatios) {
    Gen g(22);
    for (int i = 0; i < 200; i++) {
        const Arg y = g.arg(-16445, 16383);
        Arg x = y;
        x.neg = g.bits() & 1;
        for (int dex : {0, 1, -1, 200, -200, 16000, -16000, 32000, -32000}) {
            x.ex = y.ex + dex;
            if (x.ex < -16445 || x.ex > 16383) continue;
            const std::string m = check2(y, x, Path::kAuto);
            ASSERT_TRUE(m.empty()) << m;
        }
    }
}

}  // namespace
