// SPDX-License-Identifier: MIT
// The exponential kernels on their own: the fast paths' error bounds held
// against MPFR on random operands over their whole ranges (the bound each
// returns must contain the exact value; the largest ratio seen is
// printed), and the accurate path of growing precision at every precision
// it uses, forced, against the MPFR truth under all 12 pairs (masked; the
// traps are the finishing step's, checked elsewhere).
#include <random>

#include "core/finish.h"
#include "core/mp.h"
#include "cr_exp_truth.h"
#include "exp/exp_kernel.h"

namespace {

using crt::ExpFn;

// |exact - v| in units of v's last bit, as a double (for the ratio), and
// whether it is within err.
bool within(const tcr::Approx &a, bool negative, mpfr_srcptr exact, double *ratio) {
    mpfr_t v, d;
    mpfr_inits2(200, v, d, static_cast<mpfr_ptr>(nullptr));
    mpz_t m;
    mpz_init(m);
    const uint64_t w[2] = {a.v.m.lo, a.v.m.hi};
    mpz_import(m, 2, -1, sizeof(uint64_t), 0, 0, w);
    mpfr_set_z_2exp(v, m, long(a.v.exp) - 127, MPFR_RNDN);
    if (negative) mpfr_neg(v, v, MPFR_RNDN);
    mpfr_sub(d, v, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 127 - long(a.v.exp), MPFR_RNDN);  // in units
    const double units = mpfr_get_d(d, MPFR_RNDU);
    *ratio = a.err ? units / double(a.err) : (units == 0 ? 0 : 1e30);
    const bool ok = mpfr_cmp_ui(d, 0) >= 0 && mpfr_get_d(d, MPFR_RNDU) <= double(a.err);
    mpz_clear(m);
    mpfr_clears(v, d, static_cast<mpfr_ptr>(nullptr));
    return ok;
}

tcr::Base base_of(ExpFn f) { return f == ExpFn::exp2 ? tcr::Base::two : f == ExpFn::exp10 ? tcr::Base::ten : tcr::Base::e; }

Ext80 operand(std::mt19937_64 &rng, ExpFn f, long i) {
    const int lo = f == ExpFn::expm1 ? -64 : f == ExpFn::exp ? -66 : -67;
    const int hi = f == ExpFn::exp2 ? 14 : f == ExpFn::exp10 ? 12 : 13;
    // every binade alike, and the busy middle
    return i % 2 ? crt::random_normal(rng, lo, hi) : crt::random_normal(rng, -14, 4);
}

TEST(CrExpKernel, FastBoundsHoldAgainstMpfr) {
    std::mt19937_64 rng(7);
    const long n = crt::random_count(400) * 50;
    for (ExpFn f : {ExpFn::exp, ExpFn::exp2, ExpFn::exp10, ExpFn::expm1}) {
        double worst = 0;
        long bad = 0, open_cells = 0;
        for (long i = 0; i < n; ++i) {
            const Ext80 x = operand(rng, f, i);
            const tcr::Operand o = tcr::decode(&x);
            tcr::Approx a;
            bool negative = false;
            const bool ok = f == ExpFn::expm1 ? tcr::expm1_fast(o, &a, &negative) : tcr::exp_fast(o, base_of(f), &a);
            if (f == ExpFn::expm1 && o.negative && tt::to_ld(x) <= -46.0L) {
                EXPECT_FALSE(ok) << x;  // outside expm1_fast's range
                continue;
            }
            ASSERT_TRUE(ok) << crt::exp_name(f) << " " << x;
            crt::Truth t;
            crt::exp_truth(f, x, t);
            double ratio = 0;
            if (!within(a, negative, t.z, &ratio)) {
                if (++bad < 5) ADD_FAILURE() << crt::exp_name(f) << "(" << x << "): error beyond the bound " << a.err;
            }
            if (ratio > worst) worst = ratio;
            // whether finish() would find the cell open (its test, on the integers)
            const uint64_t fr = a.v.m.lo & 0x7FFFFFFFFFFFFFFFull;
            if (a.err && (fr <= a.err || fr + a.err >= (1ull << 63))) ++open_cells;
        }
        std::printf("%s: largest error / bound %.3g over %ld operands; %ld left the rounding open\n",
                    crt::exp_name(f), worst, n, open_cells);
        EXPECT_EQ(bad, 0) << crt::exp_name(f);
    }
}

TEST(CrExpKernel, Exp2FixedAgreesWithExp2) {
    std::mt19937_64 rng(8);
    for (int i = 0; i < 20000; ++i) {
        const int32_t ti = int32_t(rng() % 32000) - 16000;
        const tcr::U128 tf{rng(), rng()};
        const tcr::Approx a = tcr::exp2_fixed(ti, tf);
        mpfr_t t, z;
        mpfr_inits2(400, t, z, static_cast<mpfr_ptr>(nullptr));
        mpz_t m;
        mpz_init(m);
        const uint64_t w[2] = {tf.lo, tf.hi};
        mpz_import(m, 2, -1, sizeof(uint64_t), 0, 0, w);
        mpfr_set_z_2exp(t, m, -128, MPFR_RNDN);
        mpfr_add_si(t, t, ti, MPFR_RNDN);
        mpfr_exp2(z, t, MPFR_RNDN);
        double ratio;
        EXPECT_TRUE(within(a, false, z, &ratio)) << ti << " " << tf.hi << ":" << tf.lo;
        mpz_clear(m);
        mpfr_clears(t, z, static_cast<mpfr_ptr>(nullptr));
    }
}

TEST(CrExpKernel, AccuratePathAtEveryPrecision) {
    std::mt19937_64 rng(9);
    const long n = crt::random_count(400) / 8 + 10;
    for (ExpFn f : {ExpFn::exp, ExpFn::exp2, ExpFn::exp10, ExpFn::expm1}) {
        crt::Checker c(std::string("accurate ") + crt::exp_name(f), reinterpret_cast<const void *>(&tcr::finish));
        for (long i = 0; i < n; ++i) {
            const Ext80 x = operand(rng, f, i);
            const tcr::Operand o = tcr::decode(&x);
            crt::Truth t;
            crt::exp_truth(f, x, t);
            for (int words : {5, 9, 17, tcr::kMpMaxWords}) {
                c.check(tt::hex(x) + " words " + std::to_string(words), t,
                        [&](Ext80 *dst) {
                            // a random operand is decided at once; the forced
                            // largest precision too
                            EXPECT_TRUE(tcr::exp_accurate(o, base_of(f), f == ExpFn::expm1, words, dst))
                                << crt::exp_name(f) << " " << x << " words " << words;
                        },
                        true);
            }
        }
    }
}

TEST(CrExpKernel, AccuratePathDecidesTheHardCases) {
    // the hardest known cases, where the fast path's bound must fail and the
    // accurate path decide, without the largest precision's fallback
    const std::vector<Ext80> all = crt::read_cases("expl.wc");
    crt::Checker c("accurate exp, hard cases", reinterpret_cast<const void *>(&tcr::finish));
    size_t stride = all.size() / 2000 + 1;
    long fast_decided = 0, total = 0;
    for (size_t i = 0; i < all.size(); i += stride) {
        const Ext80 x = all[i];
        const tcr::Operand o = tcr::decode(&x);
        if (o.kind != tcr::Kind::normal || o.exp < -66 || o.exp > 13) continue;
        crt::Truth t;
        crt::exp_truth(ExpFn::exp, x, t);
        tcr::Approx a;
        ASSERT_TRUE(tcr::exp_fast(o, tcr::Base::e, &a));
        Ext80 scratch;
        tt::fpu_init();
        if (tcr::finish(false, a.v, a.err, &scratch)) ++fast_decided;
        tt::fpu_init();
        ++total;
        c.check(tt::hex(x), t, [&](Ext80 *dst) { EXPECT_TRUE(tcr::exp_accurate(o, tcr::Base::e, false, 9, dst)); }, true);
    }
    std::printf("the fast path decided %ld of %ld hard cases\n", fast_decided, total);
}

TEST(CrExpKernel, TheFirstAccuratePrecisionDecidesEveryListedCase) {
    // 256 bits decide every case of the lists (the searched ranges' every
    // operand with 54 or more identical bits after the rounding bit, for
    // e^x): the growing precisions beyond exist for what nobody searched
    long undecided = 0, total = 0;
    for (const char *file : {"expl.wc", "exp2l.wc", "expl_near.wc", "exp2l_near.wc", "exp10l_search.wc", "expm1l_search.wc"}) {
        const std::string name = file;
        const bool m1 = name.rfind("expm1", 0) == 0;
        const tcr::Base b = name.rfind("exp2", 0) == 0 ? tcr::Base::two
                            : name.rfind("exp10", 0) == 0 ? tcr::Base::ten
                                                           : tcr::Base::e;
        for (const Ext80 &x : crt::read_cases(file)) {
            const tcr::Operand o = tcr::decode(&x);
            if (o.kind != tcr::Kind::normal || o.exp < (m1 ? -64 : -66) || o.exp > (b == tcr::Base::ten ? 12 : 13)) continue;
            if (b == tcr::Base::two && o.exp >= 0 && (o.sig << o.exp << 1) == 0) continue;  // exact
            if (b == tcr::Base::ten && o.exp >= 0 && o.exp <= 4 && !o.negative && (o.sig << o.exp << 1) == 0) continue;
            Ext80 dst;
            tt::fpu_init();
            ++total;
            if (!tcr::exp_accurate(o, b, m1, 5, &dst)) {
                if (++undecided < 5) ADD_FAILURE() << file << ": " << x << " undecided at 256 bits";
            }
        }
        tt::fpu_init();
    }
    std::printf("256 bits decided %ld of %ld listed cases\n", total - undecided, total);
    EXPECT_EQ(undecided, 0);
}

}  // namespace
