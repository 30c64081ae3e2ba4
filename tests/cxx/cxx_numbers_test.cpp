// SPDX-License-Identifier: MIT
// tenreal::numbers against MPFR: each constant is the real number rounded to
// 64 bits, to nearest.
#include <functional>

#include "mpfr_ext.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;

using CxxNumbers = FpuTest;

// Works at 256 bits and rounds to 64 bits once, at the end. The error gathered by compute is then
// far below half a unit of the 64-bit result, so the final rounding gives the nearest value unless
// the constant lies almost exactly between two neighbours.
Ext80 nearest(const std::function<void(mpfr_ptr)> &compute) {
    tt::Mp x(256), r(64);
    compute(x);
    mpfr_set(r, x, MPFR_RNDN);
    return tt::ext_of(r);
}

TEST_F(CxxNumbers, EachIsTheNearest64BitValue) {
    struct Row {
        const char *name;
        ext80 value;
        std::function<void(mpfr_ptr)> compute;
    };
    // Constants without an MPFR call of their own are derived in place, with x as both source and
    // destination. For phi, sqrt(5) = 2.236 becomes 3.236 and then 1.618; the halving only changes
    // the exponent, so it adds no error.
    const Row rows[] = {
        {"e", tenreal::numbers::e, [](mpfr_ptr x) { mpfr_set_ui(x, 1, MPFR_RNDN); mpfr_exp(x, x, MPFR_RNDN); }},
        {"log2e", tenreal::numbers::log2e, [](mpfr_ptr x) { mpfr_const_log2(x, MPFR_RNDN); mpfr_ui_div(x, 1, x, MPFR_RNDN); }},
        {"log10e", tenreal::numbers::log10e, [](mpfr_ptr x) { mpfr_set_ui(x, 10, MPFR_RNDN); mpfr_log(x, x, MPFR_RNDN); mpfr_ui_div(x, 1, x, MPFR_RNDN); }},
        {"pi", tenreal::numbers::pi, [](mpfr_ptr x) { mpfr_const_pi(x, MPFR_RNDN); }},
        {"inv_pi", tenreal::numbers::inv_pi, [](mpfr_ptr x) { mpfr_const_pi(x, MPFR_RNDN); mpfr_ui_div(x, 1, x, MPFR_RNDN); }},
        {"inv_sqrtpi", tenreal::numbers::inv_sqrtpi, [](mpfr_ptr x) { mpfr_const_pi(x, MPFR_RNDN); mpfr_rec_sqrt(x, x, MPFR_RNDN); }},
        {"ln2", tenreal::numbers::ln2, [](mpfr_ptr x) { mpfr_const_log2(x, MPFR_RNDN); }},
        {"ln10", tenreal::numbers::ln10, [](mpfr_ptr x) { mpfr_set_ui(x, 10, MPFR_RNDN); mpfr_log(x, x, MPFR_RNDN); }},
        {"sqrt2", tenreal::numbers::sqrt2, [](mpfr_ptr x) { mpfr_sqrt_ui(x, 2, MPFR_RNDN); }},
        {"sqrt3", tenreal::numbers::sqrt3, [](mpfr_ptr x) { mpfr_sqrt_ui(x, 3, MPFR_RNDN); }},
        {"inv_sqrt3", tenreal::numbers::inv_sqrt3, [](mpfr_ptr x) { mpfr_set_ui(x, 3, MPFR_RNDN); mpfr_rec_sqrt(x, x, MPFR_RNDN); }},
        {"egamma", tenreal::numbers::egamma, [](mpfr_ptr x) { mpfr_const_euler(x, MPFR_RNDN); }},
        {"phi", tenreal::numbers::phi, [](mpfr_ptr x) { mpfr_sqrt_ui(x, 5, MPFR_RNDN); mpfr_add_ui(x, x, 1, MPFR_RNDN); mpfr_div_2ui(x, x, 1, MPFR_RNDN); }},
    };
    // Compares encodings, so one unit in the last place is enough to fail.
    for (const Row &r : rows) EXPECT_EQ(r.value.bits(), nearest(r.compute)) << r.name;
}

TEST_F(CxxNumbers, ExportedEIsTheDoubleWidenedNotTheNearest) {
    // documented beside both: tnr_const_e keeps its own value
    EXPECT_FALSE(tt::same_bits(tnr_const_e, tenreal::numbers::e.bits()));
    // A double carries 53 significant bits, so the widened value has its low 11 bits zero.
    EXPECT_EQ(tnr_const_e, ext80(2.718281828459045).bits());
}

}  // namespace
