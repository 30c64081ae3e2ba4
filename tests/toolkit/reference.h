// SPDX-License-Identifier: MIT
// High-precision references for the toolkit tests: MPFR values, their
// rounding to the extended format and error measures of a result against
// them.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fpu_test.h"

namespace tr {

constexpr mpfr_prec_t kPrec = 256;

// RAII wrapper of an mpfr_t at the working precision.
class Big {
public:
    Big() { mpfr_init2(v_, kPrec); }
    explicit Big(long double x) : Big() { mpfr_set_ld(v_, x, MPFR_RNDN); }
    Big(const Big &o) : Big() { mpfr_set(v_, o.v_, MPFR_RNDN); }
    Big &operator=(const Big &o) {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    operator mpfr_ptr() { return v_; }
    operator mpfr_srcptr() const { return v_; }

private:
    mpfr_t v_;
};

inline Big from_ext(const Ext80 &e) { return Big(tt::to_ld(e)); }

// The extended value nearest to r (subnormals included).
inline Ext80 nearest(const Big &r) { return tt::from_ld(mpfr_get_ld(r, MPFR_RNDN)); }

// |got - ref| / |ref|, as a double (ref not zero).
inline double rel_error(const Ext80 &got, const Big &ref) {
    Big d = from_ext(got);
    mpfr_sub(d, d, ref, MPFR_RNDN);
    mpfr_div(d, d, ref, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d, MPFR_RNDN));
}

inline double abs_error(const Ext80 &got, const Big &ref) {
    Big d = from_ext(got);
    mpfr_sub(d, d, ref, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d, MPFR_RNDN));
}

// |got - ref| in units of the last place of a 64-bit significand at ref.
inline double ulp_error(const Ext80 &got, const Big &ref) {
    Big d = from_ext(got);
    mpfr_sub(d, d, ref, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    const long e = mpfr_get_exp(ref);  // ref = m * 2^e, 0.5 <= m < 1
    mpfr_mul_2si(d, d, 64 - e, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDN);
}

// z = v, for all 64 bits (mpz_set_ui takes an unsigned long, 32 bits on
// Windows).
inline void set_u64(mpz_t z, uint64_t v) { mpz_import(z, 1, -1, sizeof v, 0, 0, &v); }

// Exact integer as Ext80 (it must fit in 64 significant bits).
inline Ext80 from_mpz(const mpz_t z) {
    mpfr_t b;
    mpfr_init2(b, 64);
    EXPECT_EQ(mpfr_set_z(b, z, MPFR_RNDN), 0) << "integer does not fit";
    const Ext80 e = tt::from_ld(mpfr_get_ld(b, MPFR_RNDN));
    mpfr_clear(b);
    return e;
}

// A measured error as text, for the test's recorded properties.
inline std::string measured(double e) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", e);
    return buf;
}

inline Ext80 pow2(int k) { return tt::ext(uint16_t(0x3FFF + k), 0x8000000000000000ull); }

}  // namespace tr
