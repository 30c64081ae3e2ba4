// SPDX-License-Identifier: MIT
// The C++ layer against the C calls it stands for: every operator and
// function over operands of every class under the four rounding directions,
// same bits and same flags.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fpu_test.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;

// Builds a value from its raw fields, because encodings such as the unnormal and the pseudo-zero
// have no literal or arithmetic that yields them.
ext80 x80(uint16_t se, uint64_t sig) { return ext80::from_parts(se, sig); }

// The name serves only the failure message; the value is what gets compared.
struct Operand {
    const char *name;
    ext80 value;
};

// One or two of each class, a few normals of different magnitudes.
const std::vector<Operand> &operands() {
    // Built on the first call and shared by the tests that loop over it. The exponent field is
    // biased by 0x3FFF and the significand has an explicit integer bit: for -2.75, 0xC000 is the
    // sign plus exponent 1, and 0xB0... is 1.375, which gives -(1.375 * 2). A new row enters both
    // the unary and the binary loops, where it multiplies the pairs.
    static const std::vector<Operand> ops = {
        {"1.5", x80(0x3FFF, 0xC000000000000000ull)},
        {"-2.75", x80(0xC000, 0xB000000000000000ull)},
        {"0.1", x80(0x3FFB, 0xCCCCCCCCCCCCCCCDull)},
        {"-0.6", x80(0xBFFE, 0x9999999999999999ull)},
        {"12345.678", x80(0x400C, 0xC0E6B6C8B4395810ull)},
        {"2^600", x80(0x3FFF + 600, 0x8000000000000000ull)},
        {"5", x80(0x4001, 0xA000000000000000ull)},
        {"denormal", x80(0x0000, 0x0000000000012345ull)},
        {"-denormal", x80(0x8000, 0x4000000000000000ull)},
        {"+0", x80(0x0000, 0)},
        {"-0", x80(0x8000, 0)},
        {"+inf", x80(0x7FFF, 0x8000000000000000ull)},
        {"-inf", x80(0xFFFF, 0x8000000000000000ull)},
        {"qnan", x80(0x7FFF, 0xC000000000001234ull)},
        {"-snan", x80(0xFFFF, 0x8000000000000021ull)},
        {"pseudo-zero", x80(0x1234, 0)},
        {"unnormal", x80(0x3FFF, 0x4000000000000000ull)},
    };
    return ops;
}

// The unary test multiplies by a literal 4 in its final count, so a change in the number of
// entries here must be made there too.
const uint16_t kRounding[] = {TENREAL_CW_RC_NEAREST, TENREAL_CW_RC_DOWN, TENREAL_CW_RC_UP, TENREAL_CW_RC_ZERO};

// What one evaluation left: the result's bits (or an integer) and the flags.
struct Outcome {
    // The zero defaults matter: an integer result sets only sig, and se must then be equal on both
    // sides.
    uint16_t se = 0;
    uint64_t sig = 0;
    uint16_t flags = 0;
    // Memberwise, so a right value with a wrong flag is still a mismatch, and NaNs compare by
    // their bits instead of being unequal to themselves.
    bool operator==(const Outcome &) const = default;
};

// The text needs at most 32 characters and the terminator, since the 16-bit fields print as no
// more than four digits each.
std::string show(const Outcome &o) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04X:%016llX flags %02X", o.se, static_cast<unsigned long long>(o.sig),
                  o.flags);
    return buf;
}

// The argument is evaluated before the body starts, so the flags read here include those of the
// whole expression passed in. They are read last, once the result has been taken apart as
// integers.
Outcome of(const ext80 &r) {
    Outcome o;
    o.se = r.sign_exponent();
    o.sig = r.significand();
    o.flags = tt::fpu_flags();
    return o;
}
// Integers, booleans and the bits of a double share this path. Signed values must be cast by the
// caller, and both sides of a row must use the same width, or sign extension would show up as a
// difference.
Outcome of_int(uint64_t v) {
    Outcome o;
    o.sig = v;
    o.flags = tt::fpu_flags();
    return o;
}

// Runs f from clear flags under control word cw.
template <class F>
Outcome run(uint16_t cw, F f) {
    // The control word is loaded first and the sticky flags cleared next, so f starts with none
    // set. f has to capture the flags itself, through of or of_int, because they are cleared again
    // before the return. The word cw stays loaded afterwards; the next run replaces it.
    tt::fpu_load_control(cw);
    tt::fpu_clear();
    Outcome o = f();
    tt::fpu_clear();
    return o;
}

// Points into x itself without copying, so the pointer is good only while x lives.
const Ext80 *in(const ext80 &x) { return &x.bits(); }

using Unary = std::function<Outcome(const ext80 &)>;
using Binary = std::function<Outcome(const ext80 &, const ext80 &)>;

// One operation in two forms, the C++ expression and the C call that defines the expected outcome.
// Both return an Outcome, so a single loop can serve rows whose results are values, integers or
// booleans.
struct UnaryCase {
    const char *name;
    Unary cxx, c;
};
// As the unary pair, with both operands always passed as (x, y). A C function that wants another
// order is adapted inside its own row.
struct BinaryCase {
    const char *name;
    Binary cxx, c;
};

// A C function of the (x, dst) form, called as the C user would.
#define C1(fn) [](const ext80 &x) { Ext80 r; fn(in(x), &r); return of(ext80::from_bits(r)); }
// Passes x before y, so it fits only C functions with that order; copysign and the two-argument
// log are written out for this reason.
#define C2(fn) [](const ext80 &x, const ext80 &y) { Ext80 r; fn(in(x), in(y), &r); return of(ext80::from_bits(r)); }
// The expression must use the parameter name x. Unqualified names such as sqrt(x) are found
// through the type of the argument, as in user code.
#define CXX1(expr) [](const ext80 &x) { return of(expr); }
#define CXX2(expr) [](const ext80 &x, const ext80 &y) { return of(expr); }

// A C converter called under the caller's word with truncation.
template <class F>
auto chopped(F f, const ext80 &x) {
    // Keeps the caller's word so that it can be put back after the one call.
    const uint32_t cw = tenreal_storecw();
    // Replaces the rounding field alone; precision and exception masks stay as the caller set
    // them.
    tenreal_loadcw((cw & ~TENREAL_CW_RC) | TENREAL_CW_RC_ZERO);
    // The conversion has to finish before the old word returns. With -2.75 the result is -2 in all
    // four directions, where a store rounding down would give -3.
    const auto r = f(in(x));
    tenreal_loadcw(cw);
    return r;
}

// Each row gives the C++ form first and the C reference second. The reference for +x is the
// operand untouched, so unary plus must raise nothing and must leave even a signalling NaN as it
// is. Functions with leading integer parameters fix them, as in jn(3, x), to fit the one-operand
// shape.
const std::vector<UnaryCase> &unary_cases() {
    // The 32-bit conversions pass through uint32_t, so -2 is recorded as 0xFFFFFFFE on both sides.
    // The unsigned row converts to 64 bits first and keeps the low half, which defines the answer
    // for negative and large operands: -2.75 gives -2 and then 0xFFFFFFFE. The uint64 row calls
    // its C function without chopped, so the two must agree under each rounding direction without
    // that help. The double is compared by its bits, which tells -0 from +0 and one NaN from
    // another.
    static const std::vector<UnaryCase> cases = {
        {"-x", CXX1(-x), C1(tenreal_echsign)},
        {"+x", CXX1(+x), [](const ext80 &x) { return of(x); }},
        {"abs", CXX1(abs(x)), C1(tenreal_eabs)},
        {"fabs", CXX1(fabs(x)), C1(tenreal_eabs)},
        {"sqrt", CXX1(sqrt(x)), C1(tenreal_sqrt)},
        {"cbrt", CXX1(cbrt(x)), C1(tenreal_cbrt)},
        {"exp", CXX1(exp(x)), C1(tenreal_exp)},
        {"exp2", CXX1(exp2(x)), C1(tenreal_pow2)},
        {"exp10", CXX1(exp10(x)), C1(tenreal_pow10)},
        {"log", CXX1(log(x)), C1(tenreal_ln)},
        {"log2", CXX1(log2(x)), C1(tenreal_log2)},
        {"log10", CXX1(log10(x)), C1(tenreal_log)},
        {"sin", CXX1(sin(x)), C1(tenreal_sin)},
        {"cos", CXX1(cos(x)), C1(tenreal_cos)},
        {"tan", CXX1(tan(x)), C1(tenreal_tan)},
        {"asin", CXX1(asin(x)), C1(tenreal_asin)},
        {"acos", CXX1(acos(x)), C1(tenreal_acos)},
        {"atan", CXX1(atan(x)), C1(tenreal_atan)},
        {"sinh", CXX1(sinh(x)), C1(tenreal_sinh)},
        {"cosh", CXX1(cosh(x)), C1(tenreal_cosh)},
        {"tanh", CXX1(tanh(x)), C1(tenreal_tanh)},
        {"asinh", CXX1(asinh(x)), C1(tenreal_asinh)},
        {"acosh", CXX1(acosh(x)), C1(tenreal_acosh)},
        {"atanh", CXX1(atanh(x)), C1(tenreal_atanh)},
        {"floor", CXX1(floor(x)), C1(tenreal_floor)},
        {"ceil", CXX1(ceil(x)), C1(tenreal_ceil)},
        {"trunc", CXX1(trunc(x)),
         [](const ext80 &x) {
             // toward zero: ceil below zero, floor above (by the sign bit)
             Ext80 r;
             // Byte 9 is the top byte of the little-endian encoding and its high bit is the sign.
             // Testing the bit raises no flag and sends -0 and negative NaNs to ceil, which a
             // comparison with zero would not do. So -2.75 goes to ceil and gives -2, and
             // 12345.678 goes to floor and gives 12345.
             if (x.bits().b[9] & 0x80)
                 tenreal_ceil(in(x), &r);
             else
                 tenreal_floor(in(x), &r);
             // The flags taken here are those of the single ceil or floor call, since the sign
             // test is plain integer work.
             return of(ext80::from_bits(r));
         }},
        {"tgamma", CXX1(tgamma(x)), C1(tenreal_gamma)},
        {"factorial", CXX1(tenreal::factorial(x)), C1(tenreal_fact)},
        {"dist_normal_u", CXX1(tenreal::dist_normal_u(x)), C1(tenreal_dist_normal_u)},
        {"dist_normal_d", CXX1(tenreal::dist_normal_d(x)), C1(tenreal_dist_normal_d)},
        {"jn(3, x)", CXX1(tenreal::jn(3, x)),
         [](const ext80 &x) { Ext80 r; tenreal_jn(3, in(x), &r); return of(ext80::from_bits(r)); }},
        {"yn(2, x)", CXX1(tenreal::yn(2, x)),
         [](const ext80 &x) { Ext80 r; tenreal_yn(2, in(x), &r); return of(ext80::from_bits(r)); }},
        {"dist_t_u(5, x)", CXX1(tenreal::dist_t_u(5, x)),
         [](const ext80 &x) { Ext80 r; tenreal_dist_t_u(5, in(x), &r); return of(ext80::from_bits(r)); }},
        {"dist_chi_d(4, x)", CXX1(tenreal::dist_chi_d(4, x)),
         [](const ext80 &x) { Ext80 r; tenreal_dist_chi_d(4, in(x), &r); return of(ext80::from_bits(r)); }},
        {"dist_f_u(3, 4, x)", CXX1(tenreal::dist_f_u(3, 4, x)),
         [](const ext80 &x) { Ext80 r; tenreal_dist_f_u(3, 4, in(x), &r); return of(ext80::from_bits(r)); }},
        {"ldexp(x, 7)", CXX1(ldexp(x, 7)),
         [](const ext80 &x) { Ext80 r; tenreal_ldexp(in(x), 7, &r); return of(ext80::from_bits(r)); }},
        {"++x", [](const ext80 &x) { ext80 y = x; return of(++y); }, C1(tenreal_einc)},
        {"--x", [](const ext80 &x) { ext80 y = x; return of(--y); }, C1(tenreal_edec)},
        {"double(x)", [](const ext80 &x) { const double d = static_cast<double>(x); uint64_t u; std::memcpy(&u, &d, 8); return of_int(u); },
         [](const ext80 &x) { const double d = tenreal_todouble(in(x)); uint64_t u; std::memcpy(&u, &d, 8); return of_int(u); }},
        // the integer stores under a truncating word, as a C++ conversion
        {"int(x)", [](const ext80 &x) { return of_int(static_cast<uint32_t>(static_cast<int>(x))); },
         [](const ext80 &x) { return of_int(static_cast<uint32_t>(chopped(tenreal_tolong, x))); }},
        {"int64(x)", [](const ext80 &x) { return of_int(static_cast<uint64_t>(static_cast<int64_t>(x))); },
         [](const ext80 &x) { return of_int(static_cast<uint64_t>(chopped(tenreal_toint64, x))); }},
        {"unsigned(x)", [](const ext80 &x) { return of_int(static_cast<unsigned>(x)); },
         [](const ext80 &x) { return of_int(static_cast<uint32_t>(chopped(tenreal_toint64, x))); }},
        {"uint64(x)", [](const ext80 &x) { return of_int(static_cast<uint64_t>(x)); },
         [](const ext80 &x) { return of_int(tenreal_touint64(in(x))); }},
        {"isnan", [](const ext80 &x) { return of_int(isnan(x)); },
         [](const ext80 &x) { return of_int(tenreal_isnan(in(x)) != 0); }},
        {"isinf", [](const ext80 &x) { return of_int(isinf(x)); },
         [](const ext80 &x) { return of_int(tenreal_isinfinite(in(x)) != 0); }},
        {"bool(x)", [](const ext80 &x) { return of_int(static_cast<bool>(x)); },
         [](const ext80 &x) { return of_int(tenreal_ucomp(in(x), &tnr_const_0) != 0); }},
    };
    return cases;
}

// Rows follow the unary table, with two operands. The compound assignments work on a copy because
// the operands are const references into the shared table, and they record the reference that the
// operator returns.
const std::vector<BinaryCase> &binary_cases() {
    // Equality uses tenreal_ucomp and the ordered relations use tenreal_comp, so the flags each
    // kind raises on a NaN are part of what is compared. The >= row accepts only the codes 0 and
    // 1: written as "not less", it would turn true for unordered operands. That row keeps the code
    // in a variable, so one comparison is enough.
    static const std::vector<BinaryCase> cases = {
        {"x + y", CXX2(x + y), C2(tenreal_eadd)},
        {"x - y", CXX2(x - y), C2(tenreal_esub)},
        {"x * y", CXX2(x * y), C2(tenreal_emul)},
        {"x / y", CXX2(x / y), C2(tenreal_ediv)},
        {"x += y", [](const ext80 &x, const ext80 &y) { ext80 r = x; return of(r += y); }, C2(tenreal_eadd)},
        {"x -= y", [](const ext80 &x, const ext80 &y) { ext80 r = x; return of(r -= y); }, C2(tenreal_esub)},
        {"x *= y", [](const ext80 &x, const ext80 &y) { ext80 r = x; return of(r *= y); }, C2(tenreal_emul)},
        {"x /= y", [](const ext80 &x, const ext80 &y) { ext80 r = x; return of(r /= y); }, C2(tenreal_ediv)},
        {"pow", CXX2(pow(x, y)), C2(tenreal_pow)},
        {"atan2", CXX2(atan2(x, y)), C2(tenreal_atan2)},
        {"hypot", CXX2(hypot(x, y)), C2(tenreal_hypot)},
        {"fmod", CXX2(fmod(x, y)), C2(tenreal_efmod)},
        {"remainder", CXX2(remainder(x, y)), C2(tenreal_efmod_ieee)},
        // y itself when they compare equal, as <cmath>; else the C step
        {"nextafter", CXX2(nextafter(x, y)),
         [](const ext80 &x, const ext80 &y) {
             // Equal operands may still differ in sign: for +0 and -0 the answer is y, that is -0.
             // Whatever flags the comparison raises stay in the outcome next to those of the step
             // below.
             if (tenreal_ucomp(in(x), in(y)) == 0) return of(y);
             Ext80 r; tenreal_nextafter(in(x), in(y), &r); return of(ext80::from_bits(r)); }},
        // <cmath> order (magnitude, sign); the C call takes the sign first
        {"copysign", CXX2(copysign(x, y)),
         [](const ext80 &x, const ext80 &y) { Ext80 r; tenreal_copysign(in(y), in(x), &r); return of(ext80::from_bits(r)); }},
        // value first; the C call takes the base first
        {"log(x, base)", CXX2(log(x, y)),
         [](const ext80 &x, const ext80 &y) { Ext80 r; tenreal_logxy(in(y), in(x), &r); return of(ext80::from_bits(r)); }},
        {"permutation", CXX2(tenreal::permutation(x, y)), C2(tenreal_permutation)},
        {"combination", CXX2(tenreal::combination(x, y)), C2(tenreal_combination)},
        {"gcd", CXX2(tenreal::gcd(x, y)), C2(tenreal_gcm)},
        {"lcm", CXX2(tenreal::lcm(x, y)), C2(tenreal_lcm)},
        {"x == y", [](const ext80 &x, const ext80 &y) { return of_int(x == y); },
         [](const ext80 &x, const ext80 &y) { return of_int(tenreal_ucomp(in(x), in(y)) == 0); }},
        {"x != y", [](const ext80 &x, const ext80 &y) { return of_int(x != y); },
         [](const ext80 &x, const ext80 &y) { return of_int(tenreal_ucomp(in(x), in(y)) != 0); }},
        {"x < y", [](const ext80 &x, const ext80 &y) { return of_int(x < y); },
         [](const ext80 &x, const ext80 &y) { return of_int(tenreal_comp(in(x), in(y)) == -1); }},
        {"x >= y", [](const ext80 &x, const ext80 &y) { return of_int(x >= y); },
         [](const ext80 &x, const ext80 &y) { const int c = tenreal_comp(in(x), in(y)); return of_int(c == 0 || c == 1); }},
        {"x <=> y", [](const ext80 &x, const ext80 &y) {
             // Maps the four orderings to 1 to 4; whatever is not less, equivalent or greater
             // counts as unordered and becomes 4.
             const auto o = x <=> y;
             return of_int(o == std::partial_ordering::less ? 1 : o == std::partial_ordering::equivalent ? 2
                           : o == std::partial_ordering::greater ? 3 : 4); },
         [](const ext80 &x, const ext80 &y) {
             // The same numbering from the C code, where -1, 0 and 1 become 1, 2 and 3, and any
             // other code becomes 4.
             const int c = tenreal_comp(in(x), in(y));
             return of_int(c == -1 ? 1 : c == 0 ? 2 : c == 1 ? 3 : 4); }},
    };
    return cases;
}

using CxxOps = FpuTest;

// Crosses each row with the 17 operands and the four directions, 68 comparisons a row. The ASSERT
// leaves the test at the first mismatch, so one broken function doesn't flood the log.
TEST_F(CxxOps, UnaryFunctionsAreTheCCallsBitForBitWithTheirFlags) {
    int compared = 0;
    for (const auto &op : unary_cases())
        for (const auto &a : operands())
            for (uint16_t rc : kRounding) {
                // Adds the direction to the masked word, so exceptions are recorded as flags
                // instead of trapping.
                const uint16_t cw = static_cast<uint16_t>(TENREAL_CW_MASKED | rc);
                // The C side runs first to give the reference. The order of the two has no effect,
                // because run clears the flags before each evaluation.
                const Outcome c = run(cw, [&] { return op.c(a.value); });
                const Outcome cxx = run(cw, [&] { return op.cxx(a.value); });
                ASSERT_EQ(cxx, c) << op.name << "(" << a.name << ") under " << std::hex << cw << ": C++ "
                                  << show(cxx) << ", C " << show(c);
                ++compared;
            }
    // Guards against a loop that compares nothing, or less than the full product.
    EXPECT_EQ(compared, static_cast<int>(unary_cases().size() * operands().size() * 4));
}

// Takes ordered pairs, so each operand appears on both sides and also meets itself: 17 * 17 * 4 =
// 1156 comparisons a row. The pairs reach combinations that need two special operands, such as inf
// - inf, 0 / 0 and zeros of opposite sign.
TEST_F(CxxOps, BinaryOperatorsAndFunctionsAreTheCCallsBitForBitWithTheirFlags) {
    for (const auto &op : binary_cases())
        for (const auto &a : operands())
            for (const auto &b : operands())
                for (uint16_t rc : kRounding) {
                    const uint16_t cw = static_cast<uint16_t>(TENREAL_CW_MASKED | rc);
                    const Outcome c = run(cw, [&] { return op.c(a.value, b.value); });
                    const Outcome cxx = run(cw, [&] { return op.cxx(a.value, b.value); });
                    ASSERT_EQ(cxx, c) << op.name << " with x = " << a.name << ", y = " << b.name << " under "
                                      << std::hex << cw << ": C++ " << show(cxx) << ", C " << show(c);
                }
}

// frexp and modf: the C functions where their answers are <cmath>'s; the
// zeros, infinities and NaNs (and the sign of a zero fraction) as <cmath>.
TEST_F(CxxOps, TwoResultFunctionsMatchTheCCallsAndCmathsRanges) {
    // The expected answers are assembled here, since the C functions alone don't give them for the
    // special operands. Each part clears the flags, builds the expectation, saves its flags,
    // clears again and only then runs the C++ call.
    for (const auto &a : operands()) {
        tt::fpu_load_control(TENREAL_CW_MASKED);
        const uint16_t se = tt::se_of(a.value.bits());
        const uint64_t sig64 = tt::sig_of(a.value.bits());
        // The exact significand is required, because the same exponent with other bits is a NaN.
        const bool infinite = (se & 0x7FFF) == 0x7FFF && sig64 == 0x8000000000000000ull;
        // With exponent 0 a nonzero significand is enough, which admits the denormals. With any
        // other finite exponent the integer bit must be set, so the pseudo-zero 1234:0 and the
        // unnormal are refused and take the x + x branch.
        const bool finite_nonzero = (se & 0x7FFF) != 0x7FFF && ((se & 0x7FFF) == 0 ? sig64 != 0 : (sig64 >> 63) != 0);
        // frexp: the library's [1, 2) significand halved and the exponent one
        // up; otherwise x + x and 0
        tt::fpu_clear();
        Ext80 c_sig;
        int32_t c_exp = 0;
        // For 1.5 the library gives 1.5 and exponent 0; lowering the exponent field from 0x3FFF to
        // 0x3FFE makes 0.75, and the exponent becomes 1. The subtraction on the whole word can't
        // reach the sign bit, as the field of a value in [1, 2) is 0x3FFF.
        if (finite_nonzero) {
            tenreal_frexp(in(a.value), &c_exp, &c_sig);
            c_sig = tt::ext(static_cast<uint16_t>(tt::se_of(c_sig) - 1), tt::sig_of(c_sig));
            ++c_exp;
        } else {
            // Doubling keeps a zero or an infinity with its sign, while a signalling NaN comes out
            // quiet with the invalid flag. The exponent keeps its initial 0.
            tenreal_eadd(in(a.value), in(a.value), &c_sig);
        }
        // Saved before the next clear, which would wipe it.
        const uint16_t c_flags = tt::fpu_flags();
        tt::fpu_clear();
        int e = 0;
        const ext80 sig = frexp(a.value, &e);
        EXPECT_EQ(tt::fpu_flags(), c_flags) << a.name;
        EXPECT_EQ(sig.bits(), c_sig) << a.name;
        EXPECT_EQ(e, c_exp) << a.name;
        // modf: the C split, a zero fraction with the sign of x; an infinity
        // itself and a zero of its sign, raising nothing
        tt::fpu_clear();
        Ext80 c_int, c_frac;
        // An infinity bypasses the C function: its integer part is the operand's own bits, and no
        // arithmetic runs that could raise a flag.
        if (infinite) {
            c_int = a.value.bits();
            c_frac = tt::ext(se & 0x8000, 0);
        } else {
            // A zero fraction takes the sign of x whatever sign the C call gave it, so 5 splits
            // into 5 and +0, and -0 into -0 and -0.
            tenreal_modf(in(a.value), &c_int, &c_frac);
            if ((tt::se_of(c_frac) & 0x7FFF) == 0 && tt::sig_of(c_frac) == 0)
                c_frac = tt::ext(se & 0x8000, 0);
        }
        const uint16_t modf_flags = tt::fpu_flags();
        tt::fpu_clear();
        ext80 ip;
        const ext80 frac = modf(a.value, &ip);
        EXPECT_EQ(tt::fpu_flags(), modf_flags) << a.name;
        EXPECT_EQ(ip.bits(), c_int) << a.name;
        EXPECT_EQ(frac.bits(), c_frac) << a.name;
    }
    // the cases of the issue, by hand
    int e = 7;
    // e enters as 7, so the check for 0 below proves that frexp stores the exponent even for a
    // zero.
    EXPECT_EQ(frexp(ext80(-0.0), &e).bits(), tt::neg_zero());
    EXPECT_EQ(e, 0);
    EXPECT_EQ(frexp(std::numeric_limits<ext80>::quiet_NaN(), &e).bits(), tt::default_nan());
    ext80 ip;
    EXPECT_EQ(modf(ext80(-1), &ip).bits(), tt::neg_zero());
    // The operands compare equal, so the second one comes back with its sign.
    EXPECT_EQ(nextafter(ext80(0.0), ext80(-0.0)).bits(), tt::neg_zero());
}

// Operands are chosen so that swapped arguments give another answer, for example log(8, 2) = 3
// against 1/3. The expected values are written as encodings, independent of the C calls used in
// the tables.
TEST_F(CxxOps, CmathNamesTakeCmathsArgumentOrder) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const ext80 three = 3, five = 5, eight = 8, two = 2;
    // The sign comes from a negative zero, which a test for "less than zero" would miss.
    EXPECT_EQ(copysign(three, -0.0).bits(), tt::ext(0xC000, 0xC000000000000000ull));  // -3
    EXPECT_EQ(log(eight, two).bits(), tt::ext(0x4000, 0xC000000000000000ull));          // log2(8) = 3
    EXPECT_EQ(fmod(five, three).bits(), tt::ext(0x4000, 0x8000000000000000ull));        // 2
    // The quotient 5/3 is rounded to the nearest integer, 2, and 5 - 6 = -1; fmod above truncates
    // it to 1 and leaves 2.
    EXPECT_EQ(remainder(five, three).bits(), tt::ext(0xBFFF, 0x8000000000000000ull));   // -1
    EXPECT_EQ(atan2(ext80(0.0), ext80(-1.0)).bits(), tnr_const_pi);                     // pi, not 0
    int e = 0;
    // 12 = 0.75 * 2^4, with the fraction in [0.5, 1).
    EXPECT_EQ(frexp(ext80(12), &e).bits(), tt::ext(0x3FFE, 0xC000000000000000ull));     // 0.75
    EXPECT_EQ(e, 4);
    ext80 ip;
    EXPECT_EQ(modf(ext80(-3.25), &ip).bits(), tt::ext(0xBFFD, 0x8000000000000000ull));  // -0.25
    EXPECT_EQ(ip.bits(), tt::ext(0xC000, 0xC000000000000000ull));                        // -3
    EXPECT_EQ(trunc(ext80(-2.5)).bits(), tt::ext(0xC000, 0x8000000000000000ull));        // -2
    EXPECT_EQ(pow(two, ext80(10)).bits(), tt::ext(0x4009, 0x8000000000000000ull));       // 1024
}

// Each predicate has its own column because they don't follow from one another: the unnormal has
// class FP_NAN, yet isnan is false for it.
TEST_F(CxxOps, ClassificationFollowsCmath) {
    struct Row {
        ext80 x;
        int cls;
        bool finite, normal, nan, sign;
    };
    const Row rows[] = {
        {x80(0x3FFF, 0x8000000000000000ull), FP_NORMAL, true, true, false, false},
        {x80(0x8000, 0), FP_ZERO, true, false, false, true},
        {x80(0x0000, 0x0000000000012345ull), FP_SUBNORMAL, true, false, false, false},
        {x80(0xFFFF, 0x8000000000000000ull), FP_INFINITE, false, false, false, true},
        {x80(0x7FFF, 0xC000000000000000ull), FP_NAN, false, false, true, false},
        {x80(0xFFFF, 0x8000000000000001ull), FP_NAN, false, false, true, true},
        {x80(0x3FFF, 0x4000000000000000ull), FP_NAN, false, false, false, false},  // unnormal
    };
    for (const Row &r : rows) {
        // Cleared for each row, so the flag check at the end covers just this row's five calls.
        // The signalling NaN row would set the invalid flag if a predicate did arithmetic on its
        // operand.
        tt::fpu_clear();
        EXPECT_EQ(fpclassify(r.x), r.cls) << r.x.bits();
        EXPECT_EQ(isfinite(r.x), r.finite) << r.x.bits();
        EXPECT_EQ(isnormal(r.x), r.normal) << r.x.bits();
        EXPECT_EQ(isnan(r.x), r.nan) << r.x.bits();
        EXPECT_EQ(signbit(r.x), r.sign) << r.x.bits();
        EXPECT_EQ(tt::fpu_flags(), 0) << "classification raises nothing";
    }
}

TEST_F(CxxOps, ConstructionFromIntegersAndDoublesIsTheCLoaders) {
    // The generic parameter keeps the exact type of the argument, so each call selects the
    // constructor for that type. Without the casts, -128 and 255 would both arrive as int.
    auto loaded = [](auto v) { return ext80(v).bits(); };
    // The loaders return a pointer to their destination, which is why each result can be
    // dereferenced at once and r reused on the next line.
    Ext80 r;
    EXPECT_EQ(loaded(static_cast<signed char>(-128)), *tenreal_longto(-128, &r));
    EXPECT_EQ(loaded(static_cast<unsigned char>(255)), *tenreal_ulongto(255, &r));
    EXPECT_EQ(loaded(static_cast<short>(-32768)), *tenreal_longto(-32768, &r));
    EXPECT_EQ(loaded(INT32_MIN), *tenreal_longto(INT32_MIN, &r));
    EXPECT_EQ(loaded(UINT32_MAX), *tenreal_ulongto(UINT32_MAX, &r));
    EXPECT_EQ(loaded(INT64_MIN), *tenreal_int64to(INT64_MIN, &r));
    EXPECT_EQ(loaded(UINT64_MAX), *tenreal_uint64to(UINT64_MAX, &r));
    EXPECT_EQ(loaded(-1L), *tenreal_int64to(-1, &r));
    EXPECT_EQ(loaded(0.1), *tenreal_doubleto(0.1, &r));
    EXPECT_EQ(loaded(0.1f), *tenreal_doubleto(static_cast<double>(0.1f), &r));
    EXPECT_EQ(ext80{}.bits(), tnr_const_0);
    // a denormal double: exact, with the load's denormal-operand flag
    tt::fpu_load_control(TENREAL_CW_MASKED);
    // Cleared just before the construction, so the flag seen below can come only from loading the
    // double.
    tt::fpu_clear();
    const ext80 d = 4.9406564584124654e-324;
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_DE);
    EXPECT_EQ(d.bits(), tt::ext(0x3BCD, 0x8000000000000000ull));  // 2^-1074
}

#if TENREAL_LONG_DOUBLE_IS_X87
// -1/3 fills the whole 64-bit significand, so a detour through double would lose bits and fail.
TEST_F(CxxOps, LongDoubleConvertsByABitCopy) {
    const long double v = -1.0L / 3.0L;
    const ext80 x(v);
    EXPECT_EQ(x.bits(), tt::from_ld(v));
    const long double back = static_cast<long double>(x);
    // Compares the 10 bytes of the value; the rest of a long double is padding with unspecified
    // contents.
    EXPECT_EQ(std::memcmp(&back, &v, 10), 0);
    // a signalling NaN stays signalling both ways
    const ext80 s = x80(0x7FFF, 0x8000000000000001ull);
    EXPECT_EQ(ext80(static_cast<long double>(s)).bits(), s.bits());
}
#endif

// 2.7 and -2.7 expose each wrong direction: nearest would give 3 and -3, up would turn 2.7 into 3,
// and down would turn -2.7 into -3.
TEST_F(CxxOps, ConversionsToIntegersTruncateWhateverTheRounding) {
    const ext80 x = 2.7;
    for (uint16_t rc : kRounding) {
        tt::fpu_load_control(static_cast<uint16_t>(TENREAL_CW_MASKED | rc));
        EXPECT_EQ(static_cast<int>(x), 2);
        EXPECT_EQ(static_cast<int64_t>(-x), -2);
        EXPECT_EQ(static_cast<unsigned>(x), 2u);
        // A conversion may switch to truncation for its own store but must put the caller's word
        // back. The expected word goes through reported_cw, so it is compared in the form that
        // fpu_control reads back.
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(static_cast<uint16_t>(TENREAL_CW_MASKED | rc)));
    }
}

// Passing the vector's storage straight to the C functions works only if ext80 has the size and
// layout of Ext80; a different stride would spoil each element after the first.
TEST_F(CxxOps, VectorOfExt80IsAnExt80Array) {
    std::vector<ext80> v = {1, 2, 3.5, -0.5};
    Ext80 r;
    ASSERT_EQ(tenreal_sum(tenreal::as_ext80s(v.data()), static_cast<int32_t>(v.size()), &r), 1);
    EXPECT_EQ(r, tenreal::sum(v).bits());
    EXPECT_EQ(r, tt::ext(0x4001, 0xC000000000000000ull));  // 6
    const Ext80 raw[2] = {tt::one(), tt::pos_inf()};
    // Reads the second element on purpose, since the first would match even with a wrong stride.
    EXPECT_EQ(tenreal::from_ext80s(raw)[1].bits(), tt::pos_inf());
    Ext80 c;
    tenreal_variance(tenreal::as_ext80s(v.data()), 4, &c);
    EXPECT_EQ(tenreal::variance(v).bits(), c);
    tenreal_mean_a(tenreal::as_ext80s(v.data()), 4, &c);
    EXPECT_EQ(tenreal::mean(v).bits(), c);
    // The same array serves as both inputs, which makes this a sum of squares: 1 + 4 + 12.25 +
    // 0.25 = 17.5.
    tenreal_sum_mul(tenreal::as_ext80s(v.data()), tenreal::as_ext80s(v.data()), 4, &c);
    EXPECT_EQ(tenreal::sum_mul(v, v).bits(), c);
    // empty: +0 for a sum, the default NaN with no flag for a mean
    tt::fpu_clear();
    // The empty spans have no element to read, so the results depend on the length alone. The flag
    // check below covers both calls.
    EXPECT_EQ(tenreal::sum(std::span<const ext80>{}).bits(), tt::pos_zero());
    EXPECT_EQ(tenreal::mean(std::span<const ext80>{}).bits(), tt::default_nan());
    EXPECT_EQ(tt::fpu_flags(), 0);
}

}  // namespace
