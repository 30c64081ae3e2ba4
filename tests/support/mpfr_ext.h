// SPDX-License-Identifier: MIT
// Expected Ext80 values computed with MPFR, independently of the library.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <stdexcept>

#include "fpu_test.h"

namespace tt {

// The Ext80 holding x exactly: x must be zero, an infinity or a normal value
// that fits 64 significant bits (round it first, e.g. with mpfr_prec_round).
inline Ext80 ext_of(const mpfr_t x) {
    const uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
    if (mpfr_zero_p(x)) return ext(sign, 0);
    if (mpfr_inf_p(x)) return ext(sign | 0x7FFF, 0x8000000000000000ull);
    if (mpfr_nan_p(x)) throw std::invalid_argument("NaN has no single Ext80");
    mpfr_t t;
    mpfr_init2(t, 64);
    if (mpfr_set(t, x, MPFR_RNDN) != 0) {
        mpfr_clear(t);
        throw std::invalid_argument("value needs more than 64 bits");
    }
    mpz_t z;
    mpz_init(z);
    const long e = mpfr_get_z_2exp(z, t);  // t = z * 2^e, |z| has exactly 64 bits
    mpz_abs(z, z);
    // one 64-bit word, whatever the width of GMP's limbs (32 bits on i386)
    uint64_t sig = 0;
    mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, z);
    const long biased = e + 63 + 16383;
    mpz_clear(z);
    mpfr_clear(t);
    if (biased < 1 || biased > 0x7FFE) throw std::invalid_argument("outside the normal range");
    return ext(static_cast<uint16_t>(sign | biased), sig);
}

// RAII holder for one mpfr_t.
struct Mp {
    mpfr_t v;
    explicit Mp(mpfr_prec_t prec) { mpfr_init2(v, prec); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp &) = delete;
    Mp &operator=(const Mp &) = delete;
    operator mpfr_ptr() { return v; }
};

}  // namespace tt
