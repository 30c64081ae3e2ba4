// SPDX-License-Identifier: MIT
// The hyperbolic functions' own kernels against MPFR, each within its
// stated bound: the small-argument series, log w (the tier's logarithm
// kernel with w's own error) over the binades and exponents, log1p on both
// sides of its 2^-9 switch, and the multiword exponential and logarithm.
#include <gtest/gtest.h>

#include "hyper/hyper_accurate.h"
#include "hyper/hyper_kernels.h"
#include "trig_ref.h"

namespace {

using namespace trig_test;

void arg_value(mpfr_t x, uint64_t m, int ex) { set_arg(x, Arg{false, m, ex}); }

TEST(HyperKernel, SmallSeriesWithinBound) {
    Gen g(32);
    mpfr_t x, e;
    mpfr_inits2(400, x, e, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i < 20000; i++) {
        const int ex = -5 - static_cast<int>(g.bits() % 60);
        const uint64_t m = g.bits() | (1ull << 63);
        arg_value(x, m, ex);
        uint64_t err;
        Wide w = sinh_small(m, ex, err);
        mpfr_sinh(e, x, MPFR_RNDN);
        ASSERT_LT(wide_error(w, e), static_cast<double>(err));
        w = cosh_small(m, ex, err);
        mpfr_cosh(e, x, MPFR_RNDN);
        ASSERT_LT(wide_error(w, e), static_cast<double>(err));
        w = tanh_small(m, ex, err);
        mpfr_tanh(e, x, MPFR_RNDN);
        ASSERT_LT(wide_error(w, e), static_cast<double>(err));
    }
    mpfr_clears(x, e, static_cast<mpfr_ptr>(nullptr));
}

TEST(HyperKernel, LogWithinBound) {
    // w in every 1/256 of a binade, exponents 0 .. 16400, with a stated error
    // of its own (the exact value moved by up to that error)
    Gen g(33);
    mpfr_t v, e, d;
    mpfr_inits2(400, v, e, d, static_cast<mpfr_ptr>(nullptr));
    for (unsigned i = 0; i < 256; i++)
        for (int j = 0; j < 40; j++) {
            const uint64_t hi = (1ull << 63) | (static_cast<uint64_t>(i) << 55) | (g.bits() >> 9);
            const int exp = j < 20 ? j : static_cast<int>(g.bits() % 16400);
            const Wide w = {hi, g.bits(), exp};
            if (exp == 0 && i < 2) continue;  // w below 1 + 2^-9 + ...
            const uint64_t ew = j % 3 == 0 ? 0 : 1ull << (g.bits() % 40);
            uint64_t err;
            const Wide l = log_of(w, ew, err);
            // the exact argument: w plus up to ew units, either way
            set_wide(v, w);
            mpfr_set_ui(d, static_cast<unsigned long>(ew >> 1), MPFR_RNDN);
            mpfr_mul_2ui(d, d, 1, MPFR_RNDN);
            mpfr_mul_2si(d, d, exp - 127, MPFR_RNDN);
            if (j & 1) mpfr_add(v, v, d, MPFR_RNDN);
            else mpfr_sub(v, v, d, MPFR_RNDN);
            mpfr_log(e, v, MPFR_RNDN);
            ASSERT_LT(wide_error(l, e), static_cast<double>(err)) << i << " " << exp;
        }
    mpfr_clears(v, e, d, static_cast<mpfr_ptr>(nullptr));
}

TEST(HyperKernel, Log1pWithinBound) {
    Gen g(34);
    mpfr_t v, e;
    mpfr_inits2(400, v, e, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i < 20000; i++) {
        const int exp = -70 + static_cast<int>(g.bits() % 140);  // both sides of 2^-9
        const Wide w = {g.bits() | (1ull << 63), g.bits(), exp};
        uint64_t err;
        const Wide l = log1p_wide(w, 0, err);
        set_wide(v, w);
        mpfr_log1p(e, v, MPFR_RNDN);
        ASSERT_LT(wide_error(l, e), static_cast<double>(err)) << exp;
    }
    mpfr_clears(v, e, static_cast<mpfr_ptr>(nullptr));
}

TEST(HyperKernel, MultiwordExpAndLogWithinBound) {
    Gen g(35);
    for (int i = 0; i < 200; i++) {
        const int n = 7 + i % 29;
        // x in (-11400, 11400): an integer part and random fraction words
        Fx x = fx_zero(n);
        for (int w = 0; w < n - 1; w++) x.w[w] = g.bits();
        x.w[n - 1] = g.bits() % 11000;
        if (i % 2) x = fx_neg(x);
        const Mw ex = mw_exp(x, 0);
        mpfr_t mx, e, r;
        mpfr_inits2(64 * n + 300, mx, e, r, static_cast<mpfr_ptr>(nullptr));
        set_fx(mx, x);
        mpfr_exp(e, mx, MPFR_RNDN);
        // ex = f 2^e: compare f with e 2^-e in f's units
        mpfr_mul_2si(e, e, -ex.e, MPFR_RNDN);
        EXPECT_LT(fx_error(ex.f, e), static_cast<double>(ex.err)) << n;
        // log of a v >= 1
        Mw v = {fx_zero(n), 1 + static_cast<int>(g.bits() % 16000), 0};
        for (int w = 0; w < n - 1; w++) v.f.w[w] = g.bits();
        v.f.w[n - 2] |= 1ull << 63;
        uint64_t err;
        const Fx l = mw_log(v, err);
        set_fx(r, v.f);
        mpfr_mul_2si(r, r, v.e, MPFR_RNDN);
        mpfr_log(e, r, MPFR_RNDN);
        EXPECT_LT(fx_error(l, e), static_cast<double>(err)) << n;
        mpfr_clears(mx, e, r, static_cast<mpfr_ptr>(nullptr));
    }
}

}  // namespace
