// SPDX-License-Identifier: MIT
// Reference values from MPFR for the elementary-function tests: exact
// conversion between Ext80 and MPFR numbers, rounding to the 64-bit (or a
// narrower) format in a chosen direction, and errors in units of the last
// place of the 64-bit format.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tenreal.h"

namespace ref {

// Working precision of the references: far beyond the 64 bits compared.
constexpr mpfr_prec_t kPrec = 256;

class Mp {
public:
    explicit Mp(mpfr_prec_t prec = kPrec) { mpfr_init2(v_, prec); }
    Mp(const Mp &) = delete;
    Mp &operator=(const Mp &) = delete;
    ~Mp() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }
    operator mpfr_ptr() { return v_; }

private:
    mpfr_t v_;
};

inline long double as_ld(const Ext80 &e) {
    long double v = 0;
    std::memcpy(&v, e.b, 10);
    return v;
}

inline Ext80 as_ext(long double v) {
    Ext80 e;
    std::memcpy(e.b, &v, 10);
    return e;
}

// Exact: every finite Ext80 value fits the working precision.
inline void set(mpfr_ptr m, const Ext80 &e) { mpfr_set_ld(m, as_ld(e), MPFR_RNDN); }

// m rounded to the double-extended format (precision bits, 64 by default)
// in direction rnd, subnormals included.
inline Ext80 rounded(mpfr_ptr m, mpfr_rnd_t rnd = MPFR_RNDN, mpfr_prec_t precision = 64) {
    Mp t(precision);
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-16444);  // smallest denormal 2^-16445 = 0.5 * 2^-16444
    mpfr_set_emax(16384);
    int inex = mpfr_set(t, m, rnd);
    inex = mpfr_check_range(t, inex, rnd);
    mpfr_subnormalize(t, inex, rnd);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return as_ext(mpfr_get_ld(t, rnd));
}

// |got - exact| in units of the last place of the 64-bit format at exact.
inline double ulp_error(const Ext80 &got, mpfr_ptr exact) {
    const long double g = as_ld(got);
    if (std::isnan(g) || mpfr_nan_p(exact)) return (std::isnan(g) && mpfr_nan_p(exact)) ? 0 : INFINITY;
    if (std::isinf(g) || mpfr_inf_p(exact)) {
        return (std::isinf(g) && mpfr_inf_p(exact) && std::signbit(g) == (mpfr_sgn(exact) < 0))
                   ? 0
                   : INFINITY;
    }
    Mp d;
    mpfr_set_ld(d, g, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    if (mpfr_zero_p(d)) return 0;
    if (mpfr_zero_p(exact)) return INFINITY;
    mpfr_exp_t e = mpfr_get_exp(exact);  // exact = m * 2^e, m in [0.5, 1)
    if (e < -16381) e = -16381;          // below the normals the spacing is fixed
    mpfr_mul_2si(d, d, 64 - e, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

// |got - exact| in units of 2^-63, the last place of numbers in [1, 2).
inline double abs_error(const Ext80 &got, mpfr_ptr exact) {
    const long double g = as_ld(got);
    if (!std::isfinite(g) || !mpfr_number_p(exact)) return ulp_error(got, exact);
    Mp d;
    mpfr_set_ld(d, g, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 63, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

// Deterministic argument streams.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi], full 64-bit significands.
    long double uniform(long double lo, long double hi) {
        const long double u = std::ldexp(static_cast<long double>(next()), -64);
        return lo + (hi - lo) * u;
    }
    // |x| = 2^e * (1 + f) with e uniform in [emin, emax), sign as asked.
    long double log_uniform(int emin, int emax, bool both_signs) {
        const int e = emin + static_cast<int>(next() % static_cast<uint64_t>(emax - emin));
        long double m = 1 + std::ldexp(static_cast<long double>(next() >> 1), -63);
        long double x = std::ldexp(m, e);
        if (both_signs && (next() & 1)) x = -x;
        return x;
    }

private:
    uint64_t s_;
};

}  // namespace ref
