// SPDX-License-Identifier: MIT
// exp, exp2, exp10 and expm1 of tenreal_cr against MPFR: random operands
// with all 64 significand bits random over the whole domain (the regions
// near 0, 1, the overflow and underflow thresholds weighted), the hard
// cases of the lists in data/ and our own searches, the exact cases, the
// thresholds in every direction and the special values; each under all 12
// precision and rounding pairs, masked, unmasked and with only precision
// masked (harness/cr_driver.h).  TENREAL_CR_RANDOM sets the random count
// per function (per pair).
#include <cmath>
#include <random>
#include <thread>

#include "cr_exp_truth.h"
#include "mpfr_ext.h"
#include "tenreal_cr.h"

namespace {

using crt::ExpFn;

crt::Unary function_of(ExpFn f) {
    switch (f) {
    case ExpFn::exp: return tenreal_cr_exp;
    case ExpFn::exp2: return tenreal_cr_exp2;
    case ExpFn::exp10: return tenreal_cr_exp10;
    default: return tenreal_cr_expm1;
    }
}

const void *module() { return reinterpret_cast<const void *>(&tenreal_cr_exp); }

void check_all(ExpFn f, const std::vector<Ext80> &xs, bool masked_only = false) {
    crt::Checker c(crt::exp_name(f), module());
    for (const Ext80 &x : xs) {
        crt::Truth t;
        try {
            crt::exp_truth(f, x, t);
        } catch (const std::exception &e) {
            ADD_FAILURE() << crt::exp_name(f) << "(" << x << "): " << e.what();
            continue;
        }
        if (masked_only)
            c.unary_masked(function_of(f), x, t);
        else
            c.unary(function_of(f), x, t);
    }
}

// The largest |x| that matters for each function (beyond: overflow,
// underflow, or -1).
int top_exponent(ExpFn f) { return f == ExpFn::exp2 ? 14 : f == ExpFn::exp10 ? 12 : 13; }

std::vector<Ext80> random_operands(ExpFn f, long n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Ext80> xs;
    const int top = top_exponent(f);
    for (long i = 0; i < n; ++i) {
        switch (i % 4) {
        case 0:  // every binade from 2^-70 up, uniformly
            xs.push_back(crt::random_normal(rng, -70, top));
            break;
        case 1:  // |x| in [1/2, 64): the bulk of the table
            xs.push_back(crt::random_normal(rng, -1, 5));
            break;
        case 2:  // the top binade: overflow and the denormal results
            xs.push_back(crt::random_normal(rng, top, top));
            break;
        default:  // tiny operands, denormals included
            if (rng() & 1)
                xs.push_back(crt::random_normal(rng, -16382, -60));
            else
                xs.push_back(tt::ext(uint16_t(rng() & 0x8000), rng() >> (rng() % 64)));
        }
    }
    return xs;
}

using CrExp = FpuTest;

TEST_F(CrExp, RandomOperandsExp) { check_all(ExpFn::exp, random_operands(ExpFn::exp, crt::random_count(400), 100)); }
TEST_F(CrExp, RandomOperandsExp2) { check_all(ExpFn::exp2, random_operands(ExpFn::exp2, crt::random_count(400), 101)); }
TEST_F(CrExp, RandomOperandsExp10) {
    check_all(ExpFn::exp10, random_operands(ExpFn::exp10, crt::random_count(400), 102));
}
TEST_F(CrExp, RandomOperandsExpm1) {
    check_all(ExpFn::expm1, random_operands(ExpFn::expm1, crt::random_count(400), 103));
}

// Threads share nothing: four threads, each under a control word of its
// own, compute the same operands as one thread does, bit for bit and flag
// for flag.
TEST_F(CrExp, ThreadsAtOnceUnderTheirOwnControlWords) {
    const std::vector<Ext80> xs = random_operands(ExpFn::exp, 2000, 104);
    const uint16_t words[4] = {0x037F, 0x0B7F, 0x027F, 0x0C7F};
    struct Out {
        std::vector<Ext80> r;
        std::vector<uint16_t> flags;
    };
    auto work = [&](uint16_t cw, Out *out) {
        for (const Ext80 &x : xs) {
            for (crt::Unary f : {tenreal_cr_exp, tenreal_cr_exp2, tenreal_cr_exp10, tenreal_cr_expm1}) {
                Ext80 r;
                tt::fpu_init();
                tt::fpu_load_control(cw);
                f(&x, &r);
                out->r.push_back(r);
                out->flags.push_back(tt::fpu_flags());
            }
        }
        tt::fpu_init();
    };
    Out alone[4], together[4];
    for (int i = 0; i < 4; ++i) work(words[i], &alone[i]);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work, words[i], &together[i]);
    for (auto &t : threads) t.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(alone[i].r == together[i].r) << "control word " << words[i];
        EXPECT_TRUE(alone[i].flags == together[i].flags) << "control word " << words[i];
    }
}

// The caller's own flags stay set, whatever the function raises itself.
TEST_F(CrExp, CallersFlagsStay) {
    const Ext80 xs[] = {tt::one(), tt::pos_zero(), tt::snan(5), tt::ext(0, 1)};
    for (crt::Unary f : {tenreal_cr_exp, tenreal_cr_exp2, tenreal_cr_exp10, tenreal_cr_expm1}) {
        for (const Ext80 &x : xs) {
            tt::fpu_init();
            // every flag raised beforehand, all masked: 0/0, 1/0, tiny*tiny,
            // big*big (IE, ZE, UE, OE, PE), a denormal operand (DE)
            const Ext80 zero = tt::pos_zero(), one = tt::one(), tiny = tt::ext(0x0001, 1ull << 63),
                        big = tt::ext(0x7FFE, 1ull << 63), den = tt::ext(0, 1);
            asm volatile(
                "fldt %0\n\tfldt %0\n\tfdivrp\n\tfstp %%st(0)\n\t"
                "fldt %1\n\tfldt %0\n\tfdivrp\n\tfstp %%st(0)\n\t"
                "fldt %2\n\tfldt %2\n\tfmulp\n\tfstp %%st(0)\n\t"
                "fldt %3\n\tfldt %3\n\tfmulp\n\tfstp %%st(0)\n\t"
                "fldt %4\n\tfldt %1\n\tfaddp\n\tfstp %%st(0)"
                :
                : "m"(zero), "m"(one), "m"(tiny), "m"(big), "m"(den));
            ASSERT_EQ(tt::fpu_flags(), 0x3F);
            Ext80 r;
            f(&x, &r);
            EXPECT_EQ(tt::fpu_flags(), 0x3F) << tt::hex(x);
            EXPECT_EQ(tt::fpu_control(), 0x037F);
        }
    }
}

TEST_F(CrExp, SpecialValues) {
    const std::vector<Ext80> xs = {
        tt::pos_zero(), tt::neg_zero(), tt::pos_inf(), tt::neg_inf(), tt::qnan(0x1234), tt::qnan(0x77, true),
        tt::snan(0x4321), tt::snan(0x99, true), tt::indefinite(),
        tt::ext(0x3FFF, 0x4000000000000000ull),  // unnormal
        tt::ext(0x0001, 0),                      // pseudo-zero
        tt::ext(0x7FFF, 0),                      // pseudo-infinity
        tt::ext(0xFFFF, 0x4000000000000001ull),  // pseudo-NaN
        tt::ext(0x0000, 1), tt::ext(0x8000, 1),  // the smallest denormals
        tt::ext(0x0000, 0x8000000000000000ull),  // a pseudo-denormal
        tt::ext(0x8000, 0xFFFFFFFFFFFFFFFFull),
        tt::ext(0x7FFE, 0xFFFFFFFFFFFFFFFFull), tt::ext(0xFFFE, 0xFFFFFFFFFFFFFFFFull),  // +-max
        tt::ext(0x0001, 0x8000000000000000ull), tt::ext(0x8001, 0x8000000000000000ull),  // +-min normal
    };
    for (ExpFn f : {ExpFn::exp, ExpFn::exp2, ExpFn::exp10, ExpFn::expm1}) check_all(f, xs);
}

TEST_F(CrExp, ExactCases) {
    std::vector<Ext80> e2, e10;
    mpfr_t v;
    mpfr_init2(v, 64);
    // 2^n for every n where 2^n is a denormal, near 1, and near overflow;
    // a sample elsewhere (all exact, some beyond every range)
    for (long n = -16500; n <= 16500; ++n) {
        if (!(n < -16370 || (n > -80 && n < 80) || n > 16370 || n % 97 == 0)) continue;
        mpfr_set_si(v, n, MPFR_RNDN);
        e2.push_back(tt::ext_of(v));
    }
    for (long n = -3; n <= 40; ++n) {
        mpfr_set_si(v, n, MPFR_RNDN);
        e10.push_back(tt::ext_of(v));
    }
    mpfr_clear(v);
    check_all(ExpFn::exp2, e2);
    check_all(ExpFn::exp10, e10);
}

// Operands just below and above each threshold: overflow, the largest
// finite result of each precision, the smallest normal, the denormals'
// end, and the edges of the fast paths' cells next to 1.
TEST_F(CrExp, Thresholds) {
    std::vector<Ext80> xs;
    auto around = [&](long double v) {
        Ext80 e = tt::from_ld(v);
        uint64_t s = tt::sig_of(e);
        const uint16_t se = tt::se_of(e);
        for (int d = -3; d <= 3; ++d) xs.push_back(tt::ext(se, s + uint64_t(d)));
    };
    // exp: ln(max), ln of the largest 53- and 24-bit values, ln(2^-16382),
    // ln(2^-16445), ln(2^-16446); the same for 2^x and 10^x
    const long double ln2 = 0.693147180559945309417232121458176568L, ln10 = 2.30258509299404568401799145468436421L;
    for (long double t : {16384.0L, 16384.0L - 0x1p-53L, 16384.0L - 0x1p-24L, -16382.0L, -16445.0L, -16446.0L,
                          -16383.0L, -16444.5L, 0x1p-64L, -0x1p-65L}) {
        around(t * ln2);
        around(t);
        around(t * ln2 / ln10);
    }
    for (long double t : {0x1p-66L, -0x1p-66L, 0x1p-67L, -0x1p-67L, 0x1p-64L, -0x1p-64L, 0x1p-12L, -0x1p-12L,
                          0x1p-13L, -0x1p-13L, 0.5L, -0.5L, 46.0L, -46.0L, -45.0L, 16384.0L, -16384.0L, 8192.0L,
                          -8192.0L, 32768.0L, -32768.0L})
        around(t);
    for (ExpFn f : {ExpFn::exp, ExpFn::exp2, ExpFn::exp10, ExpFn::expm1}) check_all(f, xs);
}

// Every case of a list masked under the 12 pairs; a sample of it with the
// traps too.
void check_list(const char *file, ExpFn f) {
    const std::vector<Ext80> all = crt::read_cases(file);
    EXPECT_FALSE(all.empty()) << file;
    std::vector<Ext80> sample;
    const size_t stride = all.size() / 200 + 1;
    for (size_t i = 0; i < all.size(); i += stride) sample.push_back(all[i]);
    check_all(f, all, true);
    check_all(f, sample);
}

TEST_F(CrExp, HardCasesOfCoreMathExpl) { check_list("expl.wc", ExpFn::exp); }
TEST_F(CrExp, HardCasesOfCoreMathExp2l) { check_list("exp2l.wc", ExpFn::exp2); }
TEST_F(CrExp, HardCasesNearTheShortBoundariesExp) { check_list("expl_near.wc", ExpFn::exp); }
TEST_F(CrExp, HardCasesNearTheShortBoundariesExp2) { check_list("exp2l_near.wc", ExpFn::exp2); }
TEST_F(CrExp, HardCasesSearchedExp10) { check_list("exp10l_search.wc", ExpFn::exp10); }
TEST_F(CrExp, HardCasesSearchedExpm1) { check_list("expm1l_search.wc", ExpFn::expm1); }

}  // namespace
