// SPDX-License-Identifier: MIT
// The exact answers of e^x, 2^x, 10^x and e^x - 1, from MPFR, for the
// tests of the exponential functions and their kernels.
#pragma once

#include "cr_driver.h"

namespace crt {

enum class ExpFn { exp, exp2, exp10, expm1 };

inline const char *exp_name(ExpFn f) {
    switch (f) {
    case ExpFn::exp: return "exp";
    case ExpFn::exp2: return "exp2";
    case ExpFn::exp10: return "exp10";
    default: return "expm1";
    }
}

// f(x) rounded toward zero to prec bits with MPFR's ternary value.
inline int exp_mpfr(ExpFn f, mpfr_ptr y, mpfr_srcptr x) {
    switch (f) {
    case ExpFn::exp: return mpfr_exp(y, x, MPFR_RNDZ);
    case ExpFn::exp2: return mpfr_exp2(y, x, MPFR_RNDZ);
    case ExpFn::exp10: return mpfr_exp10(y, x, MPFR_RNDZ);
    default: return mpfr_expm1(y, x, MPFR_RNDZ);
    }
}

// The truth of f at x (any encoding) into t.
inline void exp_truth(ExpFn f, const Ext80 &x, Truth &t) {
    if (nan_truth(x, t)) return;
    const uint16_t se = tt::se_of(x);
    const bool neg = (se & 0x8000) != 0;
    if ((se & 0x7FFF) == 0x7FFF) {
        // infinities (the NaNs are done)
        if (!neg) t.set_special(tt::pos_inf(), 0);
        else t.set_special(f == ExpFn::expm1 ? tt::ext(0xBFFF, 0x8000000000000000ull) : tt::pos_zero(), 0);
        return;
    }
    if (tt::sig_of(x) == 0) {
        // +-0: 1, or +-0 for expm1
        t.set_special(f == ExpFn::expm1 ? x : tt::one(), 0);
        return;
    }
    t.denormal_operand = (se & 0x7FFF) == 0;
    mpfr_t xm, y;
    mpfr_init2(xm, 64);
    mpfr_init2(y, 160);
    mpfr_of(xm, x);
    mpfr_clear_flags();
    const int ternary = exp_mpfr(f, y, xm);
    if (mpfr_overflow_p() || mpfr_underflow_p()) {
        // far beyond the format: an inexact value of that size
        mpfr_set_ui_2exp(y, 3, mpfr_overflow_p() ? 100000 : -100000, MPFR_RNDN);
        exact_from_toward_zero(t.z, y, 1);
    } else {
        exact_from_toward_zero(t.z, y, ternary);
    }
    // An exact value out of reach of one instruction on finite operands
    // (below 2^-32763 or from 2^32765 on: the powers of two 2^n, |n| >=
    // 32764) is delivered as the unit delivers an inexact one of that size
    // (core/finish.h): the truth is then a value a little beyond it.
    if (ternary == 0 && (mpfr_get_exp(t.z) > 32765 || mpfr_get_exp(t.z) <= -32763)) {
        mpfr_prec_round(t.z, mpfr_get_prec(t.z) + 2, MPFR_RNDN);
        mpfr_nextabove(t.z);
    }
    mpfr_clears(xm, y, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace crt
