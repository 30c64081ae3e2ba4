// SPDX-License-Identifier: MIT
// The public circular and hyperbolic functions and their inverses against
// MPFR through the
// tier's driver: every case under the 12 precision and rounding pairs,
// masked, unmasked and with only precision masked (bits, flags, traps by
// the guard, control word, register stack, MXCSR).  Random arguments over
// the whole range (TENREAL_CR_RANDOM per function), the worst reductions of
// the format, arguments up to the largest finite value, denormal arguments
// and tiny results, the exact cases, the special-value table (C99 Annex F),
// NaNs and unsupported encodings, and sincos against sin and cos.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "cr_driver.h"
#include "tenreal_cr.h"

namespace {

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Fn {
    const char *name;
    crt::Unary f;
    MpfrFn ref;
    int lo, hi;  // the exponents where most random arguments fall
};

const Fn kFns[] = {
    {"sin", tenreal_cr_sin, mpfr_sin, -40, 70},       {"cos", tenreal_cr_cos, mpfr_cos, -40, 70},
    {"tan", tenreal_cr_tan, mpfr_tan, -40, 70},       {"sinpi", tenreal_cr_sinpi, mpfr_sinpi, -40, 66},
    {"cospi", tenreal_cr_cospi, mpfr_cospi, -40, 66}, {"tanpi", tenreal_cr_tanpi, mpfr_tanpi, -40, 66},
    {"asin", tenreal_cr_asin, mpfr_asin, -40, -1},    {"acos", tenreal_cr_acos, mpfr_acos, -70, -1},
    {"atan", tenreal_cr_atan, mpfr_atan, -40, 70},
    {"sinh", tenreal_cr_sinh, mpfr_sinh, -40, 14},    {"cosh", tenreal_cr_cosh, mpfr_cosh, -40, 14},
    {"tanh", tenreal_cr_tanh, mpfr_tanh, -40, 6},     {"asinh", tenreal_cr_asinh, mpfr_asinh, -40, 200},
    {"acosh", tenreal_cr_acosh, mpfr_acosh, 0, 200},  {"atanh", tenreal_cr_atanh, mpfr_atanh, -40, -1},
};

const void *module() { return reinterpret_cast<const void *>(&tenreal_cr_sin); }

std::string text(const Ext80 &x) { return tt::hex(x); }

// The truth of f(x) for a finite x: MPFR rounds toward zero at 80 bits, and
// the model takes the point halfway to the next value (cr_model.h); a NaN
// (domain error) is the indefinite with IE, an exact infinity ZE.
void truth(const Fn &fn, const Ext80 &x, crt::Truth &t) {
    if (crt::nan_truth(x, t)) return;
    const bool denormal = (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) != 0;
    mpfr_t mx, y;
    mpfr_init2(mx, 64);
    mpfr_init2(y, 80);
    const uint16_t biased = tt::se_of(x) & 0x7FFF;
    if (biased == 0x7FFF) {
        mpfr_set_inf(mx, (tt::se_of(x) & 0x8000) ? -1 : 1);
    } else {
        crt::mpfr_of(mx, x);
    }
    mpfr_clear_overflow();
    const int ternary = fn.ref(y, mx, MPFR_RNDZ);
    if (biased != 0x7FFF && (mpfr_overflow_p() || (mpfr_number_p(y) && mpfr_get_exp(y) > 20000))) {
        // beyond MPFR's range or far beyond the format's: any value of that
        // size stands for it (an overflow at every precision)
        // size (inexact at every precision) stands for it, an overflow
        mpfr_set_prec(t.z, 256);
        mpfr_set_ui_2exp(t.z, 3, 20000, MPFR_RNDN);
        mpfr_nextabove(t.z);
        if (mpfr_signbit(y)) mpfr_neg(t.z, t.z, MPFR_RNDN);
    } else if (mpfr_nan_p(y)) {
        t.set_special(tt::indefinite(), TENREAL_SW_IE);
    } else if (mpfr_inf_p(y)) {
        t.set_special(mpfr_signbit(y) ? tt::neg_inf() : tt::pos_inf(), biased == 0x7FFF ? 0 : TENREAL_SW_ZE);
    } else if (mpfr_zero_p(y)) {
        t.set_special(mpfr_signbit(y) ? tt::neg_zero() : tt::pos_zero(), 0);
    } else {
        crt::exact_from_toward_zero(t.z, y, ternary);
    }
    t.denormal_operand = denormal && !t.special ? true : denormal && !mpfr_nan_p(y) && t.special;
    mpfr_clears(mx, y, static_cast<mpfr_ptr>(nullptr));
}

void check(crt::Checker &c, const Fn &fn, const Ext80 &x, bool masked_only = false) {
    crt::Truth t;
    truth(fn, x, t);
    if (masked_only) c.unary_masked(fn.f, x, t);
    else c.unary(fn.f, x, t);
}

class TrigPublic : public FpuTest, public ::testing::WithParamInterface<Fn> {};

TEST_P(TrigPublic, RandomArguments) {
    const Fn &fn = GetParam();
    crt::Checker c(fn.name, module());
    std::mt19937_64 rng(std::hash<std::string>{}(fn.name));
    const long n = crt::random_count(150);
    for (long i = 0; i < n; i++) {
        const bool wide = i % 3 == 0;
        check(c, fn, crt::random_normal(rng, wide ? -16382 : fn.lo, wide ? 16383 : fn.hi), i % 4 != 0);
    }
}

TEST_P(TrigPublic, SpecialValuesAndEncodings) {
    const Fn &fn = GetParam();
    crt::Checker c(fn.name, module());
    const Ext80 cases[] = {
        tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(), tt::qnan(5), tt::qnan(7, true), tt::snan(3),
        tt::indefinite(), tt::ext(0x3FFF, 0x4000000000000000ull) /* unnormal */, tt::ext(0x0000, 1) /* denormal */,
        tt::ext(0x8000, 0x8000000000000000ull) /* pseudo-denormal */, tt::ext(0x0000, 0x7FFFFFFFFFFFFFFFull),
        tt::ext(0x7FFE, ~0ull) /* largest */, tt::ext(0xFFFE, ~0ull), tt::ext(0x0001, 1ull << 63) /* smallest normal */,
        tt::one(), tt::ext(0xBFFF, 1ull << 63), tt::ext(0x3FFE, 1ull << 63) /* 1/2 */, tt::ext(0x4000, 1ull << 63),
    };
    for (const Ext80 &x : cases) check(c, fn, x);
}

TEST_P(TrigPublic, EveryBinade) {
    // both ends of every binade and a random significand in it, masked
    const Fn &fn = GetParam();
    crt::Checker c(fn.name, module());
    std::mt19937_64 rng(5);
    for (int e = -16382 - 63; e <= 16383; e += e < -200 || e > 200 ? 61 : 1) {
        for (uint64_t m : {1ull << 63, ~0ull, rng() | (1ull << 63)}) {
            int biased = e + 16383;
            uint64_t sig = m;
            if (biased < 1) {  // a denormal
                sig = m >> (1 - biased);
                biased = 0;
                if (!sig) continue;
            }
            check(c, fn, tt::ext(uint16_t(biased | ((rng() & 1) << 15)), sig), true);
        }
    }
}

TEST_P(TrigPublic, SearchedHardCases) {
    // the arguments of data/<name>_hard.txt, near rounding boundaries of 64,
    // 53 and 24 bits, under every pair (the first ones also unmasked)
    const Fn &fn = GetParam();
    const std::vector<Ext80> cases = crt::read_cases(std::string(fn.name) + "_hard.txt");
    ASSERT_FALSE(cases.empty()) << fn.name << "_hard.txt";
    crt::Checker c(fn.name, module());
    for (size_t i = 0; i < cases.size(); i++) check(c, fn, cases[i], i >= 40);
}

INSTANTIATE_TEST_SUITE_P(Trig, TrigPublic, ::testing::ValuesIn(kFns),
                         [](const auto &info) { return std::string(info.param.name); });

using TrigCases = FpuTest;

TEST_F(TrigCases, WorstReductions) {
    // x nearest multiples of pi/2 over the format
    std::vector<Ext80> args;
    std::string path = std::string(TENREAL_CR_DATA_DIR) + "/worst_reductions.txt";
#if defined(_WIN32)
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // Wine's drive of the host's root
#endif
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string m;
        int s;
        in >> m >> s;
        args.push_back(tt::ext(uint16_t(s + 63 + 16383), std::stoull(m, nullptr, 16)));
    }
    ASSERT_GE(args.size(), 100u);
    for (int k = 0; k < 3; k++) {
        crt::Checker c(kFns[k].name, module());
        for (size_t i = 0; i < args.size(); i++) check(c, kFns[k], args[i], i >= 20);
    }
}

Ext80 ext_of_double(double d) {
    long double v = d;
    return tt::from_ld(v);
}

TEST_F(TrigCases, PiScaledExactCasesAndPoles) {
    for (int k = 3; k < 6; k++) {
        crt::Checker c(kFns[k].name, module());
        for (int n = -64; n <= 64; n++)
            for (double q : {0.0, 0.25, 0.5, 0.75}) {
                const double x = n + q;
                if (x == 0) continue;
                check(c, kFns[k], ext_of_double(x));
            }
        check(c, kFns[k], tt::ext(0x403E, 0xC000000000000001ull));  // an odd integer at 2^63
        check(c, kFns[k], tt::ext(0x403D, 0xC000000000000001ull));  // a half-integer at 2^62
        check(c, kFns[k], tt::ext(0x403C, 0xC000000000000001ull));  // a quarter-integer at 2^61
    }
}

TEST_F(TrigCases, InverseEndpoints) {
    for (int k = 6; k < 9; k++) {
        crt::Checker c(kFns[k].name, module());
        for (const Ext80 &x : {tt::one(), tt::ext(0xBFFF, 1ull << 63), tt::ext(0x3FFE, ~0ull), tt::ext(0xBFFE, ~0ull),
                               tt::ext(0x3FFF, (1ull << 63) + 1), tt::ext(0x3FBD, 1ull << 63), tt::ext(0x3FBC, ~0ull)})
            check(c, kFns[k], x);
    }
}

// atan2's truth: MPFR's, with C99's special values (MPFR follows them).
void truth2(const Ext80 &y, const Ext80 &x, crt::Truth &t) {
    if (crt::nan_truth2(y, x, t)) return;
    auto value = [](const Ext80 &v, mpfr_ptr out) {
        if ((tt::se_of(v) & 0x7FFF) == 0x7FFF) mpfr_set_inf(out, (tt::se_of(v) & 0x8000) ? -1 : 1);
        else if ((tt::se_of(v) & 0x7FFF) == 0 && tt::sig_of(v) == 0) mpfr_set_zero(out, (tt::se_of(v) & 0x8000) ? -1 : 1);
        else crt::mpfr_of(out, v);
    };
    mpfr_t my, mx, r;
    mpfr_inits2(64, my, mx, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(r, 80);
    value(y, my);
    value(x, mx);
    const int ternary = mpfr_atan2(r, my, mx, MPFR_RNDZ);
    if (mpfr_zero_p(r)) t.set_special(mpfr_signbit(r) ? tt::neg_zero() : tt::pos_zero(), 0);
    else crt::exact_from_toward_zero(t.z, r, ternary);
    auto is_denormal = [](const Ext80 &v) { return (tt::se_of(v) & 0x7FFF) == 0 && tt::sig_of(v) != 0; };
    t.denormal_operand = is_denormal(y) || is_denormal(x);
    mpfr_clears(my, mx, r, static_cast<mpfr_ptr>(nullptr));
}

TEST_F(TrigCases, Atan2HardCases) {
    // atan's hard cases as atan2(y, 2^k) for a few k, and as atan2(2^k, y)
    // (pi/2 - atan(1/y): the quotient's rounding matters there too)
    crt::Checker c("atan2", module());
    const std::vector<Ext80> cases = crt::read_cases("atan_hard.txt");
    ASSERT_FALSE(cases.empty());
    for (const Ext80 &y : cases)
        for (int k : {0, 7, -300}) {
            const Ext80 x = tt::ext(uint16_t(16383 + k), 1ull << 63);
            crt::Truth t;
            truth2(y, x, t);
            c.check(text(y) + ", " + text(x), t, [&](Ext80 *d) { tenreal_cr_atan2(&y, &x, d); }, true);
            crt::Truth t2;
            truth2(x, y, t2);
            c.check(text(x) + ", " + text(y), t2, [&](Ext80 *d) { tenreal_cr_atan2(&x, &y, d); }, true);
        }
}

TEST_F(TrigCases, Atan2) {
    crt::Checker c("atan2", module());
    std::mt19937_64 rng(77);
    const Ext80 specials[] = {tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(), tt::one(),
                              tt::ext(0xBFFF, 1ull << 63), tt::ext(0x0000, 5), tt::ext(0x7FFE, ~0ull), tt::qnan(9),
                              tt::snan(4, true)};
    for (const Ext80 &y : specials)
        for (const Ext80 &x : specials) {
            crt::Truth t;
            truth2(y, x, t);
            c.binary(tenreal_cr_atan2, y, x, t);
        }
    const long n = crt::random_count(150);
    for (long i = 0; i < n; i++) {
        const Ext80 y = crt::random_normal(rng, -16382, 16383);
        Ext80 x = crt::random_normal(rng, -16382, 16383);
        if (i % 3 == 1) {  // near ratios
            const int ey = (tt::se_of(y) & 0x7FFF) + int(rng() % 141) - 70;
            x = tt::ext(uint16_t((tt::se_of(x) & 0x8000) | std::min(0x7FFE, std::max(1, ey))), tt::sig_of(x));
        }
        if (i % 3 == 2) x = tt::ext(tt::se_of(x), tt::sig_of(y));  // equal significands: exact quotients
        crt::Truth t;
        truth2(y, x, t);
        if (i % 4 == 0) c.binary(tenreal_cr_atan2, y, x, t);
        else c.check(text(y) + ", " + text(x), t, [&](Ext80 *d) { tenreal_cr_atan2(&y, &x, d); }, true);
    }
}

// Any number of threads at once: the same bits in four threads as in one,
// for every function on its own random arguments.
TEST_F(TrigCases, ThreadsGiveTheSameBits) {
    std::mt19937_64 rng(99);
    std::vector<Ext80> args;
    for (int i = 0; i < 300; i++) args.push_back(crt::random_normal(rng, i % 2 ? -40 : -16382, i % 2 ? 70 : 16383));
    for (const Fn &fn : kFns) {
        std::vector<Ext80> want(args.size());
        for (size_t i = 0; i < args.size(); i++) fn.f(&args[i], &want[i]);
        std::vector<int> bad(4, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; t++)
            threads.emplace_back([&, t] {
                asm volatile("fninit");  // the same default control word in every thread
                for (int r = 0; r < 3; r++)
                    for (size_t i = 0; i < args.size(); i++) {
                        Ext80 got;
                        fn.f(&args[i], &got);
                        if (!tt::same_bits(got, want[i])) bad[t]++;
                    }
                asm volatile("fninit");
            });
        for (std::thread &th : threads) th.join();
        for (int t = 0; t < 4; t++) EXPECT_EQ(bad[t], 0) << fn.name << " thread " << t;
    }
}

// sincos: each result bit for bit the one of sin and cos, and the flags
// those of the two calls together, under every pair.
TEST_F(TrigCases, SincosIsSinAndCos) {
    std::mt19937_64 rng(9);
    std::vector<Ext80> args = {tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::qnan(1), tt::snan(2),
                               tt::ext(0x0000, 3), tt::ext(0x7FFE, ~0ull)};
    for (int i = 0; i < 200; i++) args.push_back(crt::random_normal(rng, i % 2 ? -40 : -16382, i % 2 ? 70 : 16383));
    for (const Ext80 &x : args)
        for (const crt::Pair &p : crt::kPairs) {
            const uint16_t cw = crt::control_word(p, crt::kAllMasked);
            Ext80 s1, c1, s2, c2;
            auto run = [&](auto &&f) {
                asm volatile("fninit\n\tfldcw %0" : : "m"(cw));
                f();
                return uint16_t(tt::fpu_status() & 0x3F);
            };
            const uint16_t f1 = run([&] { tenreal_cr_sin(&x, &s1); });
            const uint16_t f2 = run([&] { tenreal_cr_cos(&x, &c1); });
            const uint16_t f3 = run([&] { tenreal_cr_sincos(&x, &s2, &c2); });
            EXPECT_TRUE(tt::same_bits(s1, s2)) << text(x) << " " << p.name;
            EXPECT_TRUE(tt::same_bits(c1, c2)) << text(x) << " " << p.name;
            EXPECT_EQ(f3, f1 | f2) << text(x) << " " << p.name;
        }
    asm volatile("fninit");
}

}  // namespace
