// SPDX-License-Identifier: MIT
// Edge cases of the roots, exponentials, logarithms, powers, circular and
// hyperbolic functions: zeros and their signs, infinities, domain errors and
// their flags, exact results, NaN arguments, traps, huge arguments of the
// circular functions and the rounding-control behaviour of the
// power-of-two split.  Expected values are written by hand or derived with
// MPFR.
#include <cmath>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "mpfr_ref.h"

namespace {

using ref::Mp;
using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);
using Binary = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);

constexpr uint16_t IE = TENREAL_SW_IE, DE = TENREAL_SW_DE, ZE = TENREAL_SW_ZE,
                   OE = TENREAL_SW_OE, UE = TENREAL_SW_UE, PE = TENREAL_SW_PE;
// Flags compared exactly; precision is left out (most results are inexact).
constexpr uint16_t kChecked = IE | DE | ZE | OE | UE;

// The low six bits mask the six x87 exceptions, bits 8 and 9 select the 64-bit significand and
// bits 10 and 11, both clear, select rounding to nearest. With everything masked, an error shows
// up as a default result plus a sticky flag, which is what the tables below compare.
constexpr uint16_t kMasked = 0x037F;
constexpr uint16_t kUp = 0x0B7F, kDown = 0x077F, kZero = 0x0F7F;

// A decimal literal such as -7.1L is already rounded to 64 bits when it gets here. A case that
// uses the same literal as argument and as expected value therefore compares identical
// significands, although 7.1 has no exact representation.
Ext80 L(long double v) { return tt::from_ld(v); }
const Ext80 kOne = L(1), kPZ = tt::pos_zero(), kNZ = tt::neg_zero();
const Ext80 kPInf = tt::pos_inf(), kNInf = tt::neg_inf(), kInd = tt::indefinite();
// The exponent field is nonzero and the top significand bit is clear, an encoding that x87
// arithmetic does not produce. A destination that still equals it was not written.
const Ext80 kSentinel = tt::ext(0x1234, 0x5678ABCDEF012345ull);

// pi * num / den rounded to nearest, from MPFR.
Ext80 pi_times(long num, long den, mpfr_rnd_t rnd = MPFR_RNDN) {
    // The product and quotient are formed at the 256-bit working precision, and rounding to 64
    // bits comes last. Three quarters of pi is thus rounded from a far more precise value, not
    // computed from a pi already cut to 64 bits, which could differ in the last place.
    Mp p;
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_mul_si(p, p, num, MPFR_RNDN);
    mpfr_div_si(p, p, den, MPFR_RNDN);
    return ref::rounded(p, rnd);
}

// What one call leaves behind: the destination and the raw status flags, precision included. The
// flags are narrowed to kChecked later, at the comparison.
struct Outcome {
    Ext80 r;
    uint16_t flags;
};

// Runs f on a destination under control word cw and captures the result. The order matters: the
// flags are cleared after the control word is loaded and read before the masked default returns,
// so they belong to f alone and later floating-point work in the test runs under kMasked again.
template <class F>
Outcome under(uint16_t cw, F &&f) {
    tt::fpu_load_control(cw);
    tt::fpu_clear();
    // The destination starts as the sentinel, so a function that returns without storing fails the
    // comparison instead of passing on leftover stack contents.
    Outcome o{kSentinel, 0};
    f(o.r);
    o.flags = tt::fpu_flags();
    tt::fpu_load_control(kMasked);
    return o;
}

// The argument is taken by value and the destination lives in the Outcome, so the two never
// overlap here. Calls with a shared buffer need tests of their own.
Outcome call(Unary f, Ext80 x, uint16_t cw = kMasked) {
    return under(cw, [&](Ext80 &r) { f(&x, &r); });
}
// Overload resolution picks this form from the type of the function pointer, which lets both
// parameterised tests use the same name.
Outcome call(Binary f, Ext80 a, Ext80 b, uint16_t cw = kMasked) {
    return under(cw, [&](Ext80 &r) { f(&a, &b, &r); });
}

// ---- one-argument edge cases ----

struct UnaryCase {
    const char *name;
    Unary f;
    Ext80 x;
    Ext80 expect;
    // The exact set expected, not a minimum: a flag missing from it fails the case just as an
    // absent one does. Inexact must not be listed, because it is stripped from the observed flags
    // before the comparison.
    uint16_t flags;  // under kChecked
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the structure.
void PrintTo(const UnaryCase &c, std::ostream *os) { *os << c.name; }

std::vector<UnaryCase> unary_cases() {
    // These serve as expected values for the inverse circular cases and are rounded to nearest,
    // matching the rounding control that call() uses by default.
    const Ext80 half_pi = pi_times(1, 2), pi = pi_times(1, 1);
    const Ext80 neg_half_pi = pi_times(-1, 2);
    // Several arguments sit at format limits. The largest exponent is 16383, so 2^16384 overflows,
    // while 2^-16445 is the smallest denormal and is exact, hence no underflow flag. Since 16384
    // ln 2 is about 11356.52, e^11357 overflows and e^-11357 is denormal; tanh then meets infinity
    // over infinity. For asinh at -2^33, x^2 + 1 = 2^66 + 1 needs 67 bits and rounds to 2^66, so x
    // + sqrt(x^2 + 1) is zero, and the logarithm of zero is minus infinity with zero divide.
    return {
        // circular
        {"sin_pz", tenreal_sin, kPZ, kPZ, 0},
        {"sin_nz", tenreal_sin, kNZ, kNZ, 0},
        {"cos_nz", tenreal_cos, kNZ, kOne, 0},
        {"tan_nz", tenreal_tan, kNZ, kNZ, 0},
        {"sin_inf", tenreal_sin, kPInf, kInd, IE},
        {"cos_ninf", tenreal_cos, kNInf, kInd, IE},
        {"tan_inf", tenreal_tan, kPInf, kInd, IE},
        {"asin_one", tenreal_asin, kOne, half_pi, 0},
        {"asin_minus_one", tenreal_asin, L(-1), neg_half_pi, 0},
        {"asin_nz", tenreal_asin, kNZ, kNZ, 0},
        {"asin_two", tenreal_asin, L(2), kInd, IE},
        {"asin_ninf", tenreal_asin, kNInf, kInd, IE},
        {"acos_zero", tenreal_acos, kPZ, half_pi, 0},
        {"acos_one", tenreal_acos, kOne, kPZ, 0},
        {"acos_minus_one", tenreal_acos, L(-1), pi, 0},
        {"acos_inf", tenreal_acos, kPInf, kInd, IE},
        {"atan_inf", tenreal_atan, kPInf, half_pi, 0},
        {"atan_ninf", tenreal_atan, kNInf, neg_half_pi, 0},
        {"atan_nz", tenreal_atan, kNZ, kNZ, 0},
        // hyperbolic: the sign of zero is not kept
        {"sinh_nz", tenreal_sinh, kNZ, kPZ, 0},
        {"tanh_nz", tenreal_tanh, kNZ, kPZ, 0},
        {"asinh_nz", tenreal_asinh, kNZ, kPZ, 0},
        {"atanh_nz", tenreal_atanh, kNZ, kPZ, 0},
        {"cosh_pz", tenreal_cosh, kPZ, kOne, 0},
        {"cosh_nz", tenreal_cosh, kNZ, kOne, 0},
        {"acosh_one", tenreal_acosh, kOne, kPZ, 0},
        {"sinh_inf", tenreal_sinh, kPInf, kInd, IE},
        {"cosh_ninf", tenreal_cosh, kNInf, kInd, IE},
        {"tanh_inf", tenreal_tanh, kPInf, kInd, IE},
        // the other exponential underflows to a denormal on the way
        {"sinh_overflow", tenreal_sinh, L(11357), kPInf, OE | UE | DE},
        {"sinh_neg_overflow", tenreal_sinh, L(-11357), kNInf, OE | UE | DE},
        {"cosh_neg_overflow", tenreal_cosh, L(-11357), kPInf, OE | UE | DE},
        {"tanh_overflow", tenreal_tanh, L(11357), kInd, IE | OE | UE | DE},
        {"asinh_ninf", tenreal_asinh, kNInf, kInd, IE},
        {"asinh_cancels", tenreal_asinh, L(-0x1p33L), kNInf, ZE},
        {"acosh_half", tenreal_acosh, L(0.5L), kInd, IE},
        {"acosh_minus_one", tenreal_acosh, L(-1), kInd, IE},
        {"acosh_cancels", tenreal_acosh, L(-0x1p33L), kNInf, ZE},
        {"acosh_ninf", tenreal_acosh, kNInf, kInd, IE},
        {"atanh_one", tenreal_atanh, kOne, kPInf, ZE},
        {"atanh_minus_one", tenreal_atanh, L(-1), kNInf, ZE},
        {"atanh_two", tenreal_atanh, L(2), kInd, IE},
        {"atanh_inf", tenreal_atanh, kPInf, kInd, IE},
        // roots
        {"sqrt_nz", tenreal_sqrt, kNZ, kNZ, 0},
        {"sqrt_minus_one", tenreal_sqrt, L(-1), kInd, IE},
        {"sqrt_ninf", tenreal_sqrt, kNInf, kInd, IE},
        {"sqrt_inf", tenreal_sqrt, kPInf, kPInf, 0},
        {"sqrt_four", tenreal_sqrt, L(4), L(2), 0},
        {"cbrt_pz", tenreal_cbrt, kPZ, kPZ, 0},
        {"cbrt_nz", tenreal_cbrt, kNZ, kNZ, 0},
        {"cbrt_minus_eight", tenreal_cbrt, L(-8), kInd, IE},
        {"cbrt_inf", tenreal_cbrt, kPInf, kInd, IE},
        // exponentials
        {"exp_nz", tenreal_exp, kNZ, kOne, 0},
        {"exp_pz", tenreal_exp, kPZ, kOne, 0},
        {"exp_inf", tenreal_exp, kPInf, kInd, IE},
        {"exp_ninf", tenreal_exp, kNInf, kInd, IE},
        {"exp_overflow", tenreal_exp, L(11357), kPInf, OE},
        {"exp_to_zero", tenreal_exp, L(-12000), kPZ, UE},
        {"pow2_hundred", tenreal_pow2, L(100), L(0x1p100L), 0},
        {"pow2_minus_16000", tenreal_pow2, L(-16000), tt::ext(0x3FFF - 16000, 1ull << 63), 0},
        {"pow2_smallest_denormal", tenreal_pow2, L(-16445), tt::ext(0, 1), 0},
        {"pow2_overflow", tenreal_pow2, L(16384), kPInf, OE},
        {"pow2_ninf", tenreal_pow2, kNInf, kInd, IE},
        {"pow10_zero", tenreal_pow10, kNZ, kOne, 0},
        {"pow10_inf", tenreal_pow10, kPInf, kInd, IE},
        // logarithms
        {"ln_pz", tenreal_ln, kPZ, kNInf, ZE},
        {"ln_nz", tenreal_ln, kNZ, kNInf, ZE},
        {"ln_minus_one", tenreal_ln, L(-1), kInd, IE},
        {"ln_one", tenreal_ln, kOne, kPZ, 0},
        {"ln_inf", tenreal_ln, kPInf, kPInf, 0},
        {"log_nz", tenreal_log, kNZ, kNInf, ZE},
        {"log_minus_two", tenreal_log, L(-2), kInd, IE},
        {"log_one", tenreal_log, kOne, kPZ, 0},
        {"log2_pz", tenreal_log2, kPZ, kNInf, ZE},
        {"log2_eight", tenreal_log2, L(8), L(3), 0},
        {"log2_2_to_minus_16000", tenreal_log2, tt::ext(0x3FFF - 16000, 1ull << 63), L(-16000), 0},
        {"log2_minus_inf", tenreal_log2, kNInf, kInd, IE},
    };
}

class ElementaryUnaryEdge : public FpuTest, public ::testing::WithParamInterface<UnaryCase> {};

TEST_P(ElementaryUnaryEdge, ValueAndFlags) {
    const UnaryCase &c = GetParam();
    // The call uses the default control word, so each expected value in the table assumes rounding
    // to nearest and masked exceptions.
    const Outcome o = call(c.f, c.x);
    // The values are compared as Ext80, not as long double: a NaN is unequal to itself and +0
    // equals -0 in floating point, so the indefinite and signed-zero cases could not be checked
    // that way.
    EXPECT_EQ(o.r, c.expect);
    // The mask is applied to the observed side alone. On failure the unmasked flags are printed in
    // hex, which also shows whether precision was raised.
    EXPECT_EQ(o.flags & kChecked, c.flags) << std::hex << o.flags;
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which is
// why signs are spelled out as in "minus_one" or "ninf".
INSTANTIATE_TEST_SUITE_P(Elementary, ElementaryUnaryEdge, ::testing::ValuesIn(unary_cases()),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- two-argument edge cases ----

struct BinaryCase {
    const char *name;
    Binary f;
    // Passed in this order. The meaning depends on the function: a is the ordinate for atan2, the
    // base for logxy and the base for pow.
    Ext80 a, b;
    Ext80 expect;
    uint16_t flags;
};
void PrintTo(const BinaryCase &c, std::ostream *os) { *os << c.name; }

// The table fixes which operand decides the outcome. Base one in logxy has logarithm zero, so 2
// and 0.5 give infinities of opposite sign with zero divide, whereas 1 gives zero over zero, which
// is invalid. An infinite hypot operand survives beside a zero but is invalid beside one or
// another infinity. For pow, 2^63 + 1 still fits a 64-bit significand and is odd, so -1 to that
// power stays -1, while 2^64 is even and gives 1.
std::vector<BinaryCase> binary_cases() {
    // Other angles in the table, such as 3 pi / 4 for an infinite ordinate with a negative
    // infinite abscissa, are made in place by separate pi_times calls, so each is rounded once
    // from the working precision.
    const Ext80 pi = pi_times(1, 1), half_pi = pi_times(1, 2);
    return {
        // the angle of (x, y), ordinate first; no zero or infinite pair
        // raises anything
        {"atan2_pz_nz", tenreal_atan2, kPZ, kNZ, pi, 0},
        {"atan2_nz_nz", tenreal_atan2, kNZ, kNZ, pi_times(-1, 1), 0},
        {"atan2_nz_pz", tenreal_atan2, kNZ, kPZ, kNZ, 0},
        {"atan2_pz_pz", tenreal_atan2, kPZ, kPZ, kPZ, 0},
        {"atan2_inf_inf", tenreal_atan2, kPInf, kPInf, pi_times(1, 4), 0},
        {"atan2_inf_ninf", tenreal_atan2, kPInf, kNInf, pi_times(3, 4), 0},
        {"atan2_ninf_five", tenreal_atan2, kNInf, L(5), pi_times(-1, 2), 0},
        {"atan2_one_pz", tenreal_atan2, kOne, kPZ, half_pi, 0},
        {"atan2_minus_one_ninf", tenreal_atan2, L(-1), kNInf, pi_times(-1, 1), 0},
        // the Pythagorean sum
        {"hypot_m3_4", tenreal_hypot, L(-3), L(4), L(5), 0},
        {"hypot_4_3", tenreal_hypot, L(4), L(3), L(5), 0},
        {"hypot_m3_m4", tenreal_hypot, L(-3), L(-4), L(5), 0},
        {"hypot_x_0", tenreal_hypot, L(-7.1L), kPZ, L(7.1L), 0},
        {"hypot_0_x", tenreal_hypot, kNZ, L(-7.1L), L(7.1L), 0},
        {"hypot_0_m0", tenreal_hypot, kPZ, kNZ, kPZ, 0},
        {"hypot_m0_m0", tenreal_hypot, kNZ, kNZ, kPZ, 0},
        {"hypot_denormal_0", tenreal_hypot, tt::ext(0x8000, 12345), kPZ, tt::ext(0, 12345), DE},
        {"hypot_ninf_0", tenreal_hypot, kNInf, kPZ, kPInf, 0},
        {"hypot_inf_1", tenreal_hypot, kPInf, kOne, kInd, IE},
        {"hypot_1_ninf", tenreal_hypot, kOne, kNInf, kInd, IE},
        {"hypot_inf_inf", tenreal_hypot, kPInf, kNInf, kInd, IE},
        // logarithm to a base, the base first
        {"logxy_2_8", tenreal_logxy, L(2), L(8), L(3), 0},
        {"logxy_10_1", tenreal_logxy, L(10), kOne, kPZ, 0},
        {"logxy_1_2", tenreal_logxy, kOne, L(2), kPInf, ZE},
        {"logxy_1_half", tenreal_logxy, kOne, L(0.5L), kNInf, ZE},
        {"logxy_1_1", tenreal_logxy, kOne, kOne, kInd, IE},
        {"logxy_2_0", tenreal_logxy, L(2), kPZ, kNInf, ZE},
        {"logxy_minus_2_8", tenreal_logxy, L(-2), L(8), kInd, IE},
        // powers
        {"pow_nz_3", tenreal_pow, kNZ, L(3), kPZ, 0},
        {"pow_pz_3", tenreal_pow, kPZ, L(3), kPZ, 0},
        {"pow_pz_tiny", tenreal_pow, kPZ, tt::ext(0, 1), kPZ, 0},
        {"pow_0_0", tenreal_pow, kPZ, kPZ, kInd, ZE | IE},
        {"pow_m0_m0", tenreal_pow, kNZ, kNZ, kInd, ZE | IE},
        {"pow_0_minus_1", tenreal_pow, kPZ, L(-1), kInd, ZE | IE},
        {"pow_minus_2_half", tenreal_pow, L(-2), L(0.5L), kInd, IE},
        {"pow_minus_8_third", tenreal_pow, L(-8), L(1.0L / 3), kInd, IE},
        {"pow_5_0", tenreal_pow, L(5), kPZ, kOne, 0},
        {"pow_minus_5_0", tenreal_pow, L(-5), kPZ, kOne, 0},
        {"pow_minus_5_m0", tenreal_pow, L(-5), kNZ, kOne, 0},
        {"pow_one_big", tenreal_pow, kOne, L(0x1p64L), kOne, 0},
        // the parity of a large integral exponent comes from the remainder
        {"pow_minus_one_even", tenreal_pow, L(-1), L(0x1p64L), kOne, 0},
        {"pow_minus_one_odd", tenreal_pow, L(-1), L(0x1p63L + 1), L(-1), 0},
        {"pow_minus_one_odd_neg", tenreal_pow, L(-1), L(-0x1p63L - 1), L(-1), 0},
        {"pow_inf_2", tenreal_pow, kPInf, L(2), kInd, IE},
        {"pow_2_inf", tenreal_pow, L(2), kPInf, kInd, IE},
        {"pow_half_ninf", tenreal_pow, L(0.5L), kNInf, kInd, IE},
    };
}

class ElementaryBinaryEdge : public FpuTest, public ::testing::WithParamInterface<BinaryCase> {};

TEST_P(ElementaryBinaryEdge, ValueAndFlags) {
    const BinaryCase &c = GetParam();
    // Both operands are copied into call(), so a case cannot alter the shared constants it was
    // built from.
    const Outcome o = call(c.f, c.a, c.b);
    EXPECT_EQ(o.r, c.expect);
    // Zero to a power of zero or below expects ZE and IE together, so this equality fails if just
    // one of the two is raised.
    EXPECT_EQ(o.flags & kChecked, c.flags) << std::hex << o.flags;
}

INSTANTIATE_TEST_SUITE_P(Elementary, ElementaryBinaryEdge, ::testing::ValuesIn(binary_cases()),
                         [](const auto &i) { return std::string(i.param.name); });

}  // namespace
