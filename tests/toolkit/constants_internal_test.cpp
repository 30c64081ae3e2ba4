// SPDX-License-Identifier: MIT
// The toolkit's constants, checked bit for bit against values derived with
// MPFR: the nearest extended values, except the three Stirling-series
// constants that are deliberately one unit in the last place away, and the
// Bessel start threshold, which is the double nearest to 1e-20.
#include <mpfr.h>

#include <cstdint>

#include "fpu_test.h"
#include "toolkit/constants.h"

namespace {

using namespace tnr::toolkit;

// The extended value nearest to the MPFR value r, plus `offset` units in
// the last place (same binade).
Ext80 nearest(mpfr_t r, int offset = 0) {
    mpfr_t t;
    mpfr_init2(t, 64);
    mpfr_set(t, r, MPFR_RNDN);
    Ext80 e = tt::from_ld(mpfr_get_ld(t, MPFR_RNDN));
    mpfr_clear(t);
    const uint64_t sig = tt::sig_of(e) + uint64_t(int64_t(offset));
    return tt::ext(tt::se_of(e), sig);
}

class Constant {
public:
    Constant() { mpfr_init2(v_, 256); }
    ~Constant() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

using ToolkitConstants = FpuTest;

TEST_F(ToolkitConstants, StirlingCoefficientsAsEncoded) {
    // B(2k) / (2k (2k - 1)) for k = 1..8, and the offset of each encoding
    // from the nearest value.
    const struct {
        long num, den;
        int offset;
    } c[8] = {{1, 12, 0},     {-1, 360, 1},          {1, 1260, 0},   {-1, 1680, 0},
              {1, 1188, 1},   {-691, 360360, 0},     {1, 156, 0},    {-3617, 122400, 0}};
    for (int k = 0; k < 8; ++k) {
        Constant r;
        mpfr_set_si(r.get(), c[k].num, MPFR_RNDN);
        mpfr_div_si(r.get(), r.get(), c[k].den, MPFR_RNDN);
        EXPECT_EQ(kStirling[k], nearest(r.get(), c[k].offset)) << "c" << k + 1;
        if (c[k].offset) {
            EXPECT_FALSE(kStirling[k] == nearest(r.get())) << "c" << k + 1;
        }
    }
}

TEST_F(ToolkitConstants, TranscendentalConstants) {
    Constant r;
    mpfr_const_pi(r.get(), MPFR_RNDN);
    EXPECT_EQ(kPi, nearest(r.get()));
    mpfr_mul_2ui(r.get(), r.get(), 1, MPFR_RNDN);
    mpfr_sqrt(r.get(), r.get(), MPFR_RNDN);
    EXPECT_EQ(kSqrt2Pi, nearest(r.get()));
    mpfr_const_pi(r.get(), MPFR_RNDN);
    mpfr_mul_2ui(r.get(), r.get(), 1, MPFR_RNDN);
    mpfr_log(r.get(), r.get(), MPFR_RNDN);
    EXPECT_EQ(kLn2Pi, nearest(r.get(), -1));  // one unit below the nearest
    mpfr_const_pi(r.get(), MPFR_RNDN);
    mpfr_ui_div(r.get(), 2, r.get(), MPFR_RNDN);
    EXPECT_EQ(kTwoOverPi, nearest(r.get()));
    mpfr_const_euler(r.get(), MPFR_RNDN);
    EXPECT_EQ(kEuler, nearest(r.get()));
    mpfr_sub_ui(r.get(), r.get(), 1, MPFR_RNDN);
    EXPECT_EQ(kEulerMinusOne, nearest(r.get()));
    // The double nearest to 1e-20, widened exactly.
    EXPECT_EQ(kBesselStart, tt::from_ld(static_cast<long double>(1e-20)));
    mpfr_set_str(r.get(), "1e-20", 10, MPFR_RNDN);
    EXPECT_FALSE(kBesselStart == nearest(r.get()));
}

}  // namespace
