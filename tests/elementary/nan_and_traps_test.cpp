// SPDX-License-Identifier: MIT
// NaN arguments of the elementary functions and traps of unmasked
// exceptions: a quiet NaN comes back unchanged with no flag, a signalling
// NaN comes back quieted with invalid operation raised after the result is
// stored, and a domain or range error that traps leaves the destination
// unwritten.
#include <functional>
#include <string>
#include <vector>

#include "fpu_test.h"

namespace {

using Unary = Ext80 *(TENREAL_CALL *)(const Ext80 *, Ext80 *);
using Binary = Ext80 *(TENREAL_CALL *)(const Ext80 *, const Ext80 *, Ext80 *);

constexpr uint16_t kMasked = 0x037F;
// Bit 0 of the control word is the invalid-operation mask. Clearing it turns an invalid operation
// into a trap while the other five exceptions stay masked.
constexpr uint16_t kInvalidUnmasked = 0x037E;
// An encoding with a nonzero exponent and a clear top significand bit, which x87 arithmetic does
// not produce, so finding it afterwards shows that nothing was stored.
const Ext80 kSentinel = tt::ext(0x1234, 0x5678ABCDEF012345ull);

// Bit 62 of the significand tells a quiet NaN from a signalling one. Setting it keeps sign and
// payload: 0x8000000000001357 becomes 0xC000000000001357.
Ext80 quieted(Ext80 s) { return tt::ext(tt::se_of(s), tt::sig_of(s) | 0x4000000000000000ull); }

struct Named1 {
    const char *name;
    Unary f;
};
struct Named2 {
    const char *name;
    Binary f;
};

// The tests below walk this whole table, so a function added here must meet all their NaN, trap
// and unsupported-encoding rules. The two-output sine and cosine has a different signature and
// does not fit in it.
const std::vector<Named1> kUnary = {
    {"sqrt", tenreal_sqrt},   {"cbrt", tenreal_cbrt},   {"exp", tenreal_exp},
    {"pow2", tenreal_pow2},   {"pow10", tenreal_pow10}, {"ln", tenreal_ln},
    {"log", tenreal_log},     {"log2", tenreal_log2},   {"sin", tenreal_sin},
    {"cos", tenreal_cos},     {"tan", tenreal_tan},     {"asin", tenreal_asin},
    {"acos", tenreal_acos},   {"atan", tenreal_atan},   {"sinh", tenreal_sinh},
    {"cosh", tenreal_cosh},   {"tanh", tenreal_tanh},   {"asinh", tenreal_asinh},
    {"acosh", tenreal_acosh}, {"atanh", tenreal_atanh},
};
const std::vector<Named2> kBinary = {
    {"logxy", tenreal_logxy}, {"pow", tenreal_pow}, {"atan2", tenreal_atan2}, {"hypot", tenreal_hypot}};

// Quiet and signalling NaNs of both signs with distinct payloads.
const Ext80 kQ = tt::qnan(0x123456789ull), kQneg = tt::qnan(0x2468ull, true);
// Different payloads and signs let a comparison show which operand came back, not merely that some
// NaN did.
const Ext80 kS = tt::snan(0x0ABCDEF12345ull), kSneg = tt::snan(0x1357ull, true);

using ElementaryNanScreen = FpuTest;

TEST_F(ElementaryNanScreen, QuietNanComesBackUnchangedWithNoFlag) {
    for (const Ext80 q : {kQ, kQneg}) {
        for (const auto &u : kUnary) {
            Ext80 r = kSentinel;
            u.f(&q, &r);
            EXPECT_EQ(r, q) << u.name;
        }
        // The NaN is tried in each position beside an ordinary one. For pow this includes base one
        // with a NaN exponent, which returns the NaN here, whereas the C library's pow returns 1.
        for (const auto &b : kBinary) {
            const Ext80 one = tt::one();
            Ext80 r1 = kSentinel, r2 = kSentinel;
            b.f(&q, &one, &r1);
            b.f(&one, &q, &r2);
            EXPECT_EQ(r1, q) << b.name;
            EXPECT_EQ(r2, q) << b.name;
        }
    }
    // Status flags are sticky and nothing clears them inside the loops, so one check at the end
    // covers all the calls above. A failure here does not tell which function raised the flag.
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(ElementaryNanScreen, SignallingNanComesBackQuietedWithInvalid) {
    for (const Ext80 s : {kS, kSneg}) {
        for (const auto &u : kUnary) {
            // Cleared before each call, or the invalid flag left by the previous function would
            // hide one that fails to raise it.
            tt::fpu_clear();
            Ext80 r = kSentinel;
            u.f(&s, &r);
            EXPECT_EQ(r, quieted(s)) << u.name;
            EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE) << u.name;
        }
    }
}

// With one buffer for argument and result, storing the quieted NaN destroys the signalling one. A
// routine that stored first and then raised invalid by loading its argument again would find a
// quiet NaN and raise nothing.
TEST_F(ElementaryNanScreen, SignallingNanInPlaceIsQuietedAndStillSignals) {
    for (const auto &u : kUnary) {
        tt::fpu_clear();
        Ext80 x = kSneg;
        u.f(&x, &x);
        EXPECT_EQ(x, quieted(kSneg)) << u.name;
        EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE) << u.name;
    }
}

// The selection rule differs from that of x87 instructions, which return the quiet operand when
// paired with a signalling one, and the larger significand of two quiet ones. In the fourth pair
// that would be kQ, whose payload is larger, but the first operand kQneg is expected.
TEST_F(ElementaryNanScreen, TwoArgumentsSignallingWinsThenFirstQuiet) {
    const Ext80 two = tt::ext(0x4000, 1ull << 63);
    struct Pair {
        Ext80 a, b, expect;
        uint16_t flags;
    } pairs[] = {
        {kQ, kS, quieted(kS), TENREAL_SW_IE},        // signalling in second place wins
        {kS, kQneg, quieted(kS), TENREAL_SW_IE},     // the second is never looked at
        {kSneg, kS, quieted(kSneg), TENREAL_SW_IE},  // the first signalling one
        {kQneg, kQ, kQneg, 0},                       // the first quiet one, unchanged
        {two, kQ, kQ, 0},
    };
    for (const auto &b : kBinary) {
        for (const Pair &p : pairs) {
            tt::fpu_clear();
            Ext80 r = kSentinel;
            b.f(&p.a, &p.b, &r);
            EXPECT_EQ(r, p.expect) << b.name;
            EXPECT_EQ(tt::fpu_flags(), p.flags) << b.name;
        }
    }
}

TEST_F(ElementaryNanScreen, UnmaskedInvalidTrapsAfterTheQuietedNanIsStored) {
    for (const auto &u : kUnary) {
        Ext80 r = kSentinel;
        tenreal_guard_trap trap{};
        const bool trapped = tt::guarded(
            [&] {
                // Loaded inside the guarded callable, so the exception is unmasked just for the
                // code whose trap is caught.
                tt::fpu_load_control(kInvalidUnmasked);
                u.f(&kS, &r);
                // An unmasked x87 exception stays pending until the next waiting floating-point
                // instruction. This forces delivery while the guard is still active, even if the
                // function returned with the exception pending.
                asm volatile("fwait");
            },
            &trap);
        EXPECT_TRUE(trapped) << u.name;
        EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID) << u.name;
        EXPECT_EQ(r, quieted(kS)) << u.name;
    }
    for (const auto &b : kBinary) {
        Ext80 r = kSentinel;
        tenreal_guard_trap trap{};
        EXPECT_TRUE(tt::guarded(
            [&] {
                tt::fpu_load_control(kInvalidUnmasked);
                // The signalling NaN stands second behind a quiet one, so the store before the
                // trap is also checked when the first operand is not the one returned.
                b.f(&kQ, &kSneg, &r);
                asm volatile("fwait");
            },
            &trap))
            << b.name;
        EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID) << b.name;
        EXPECT_EQ(r, quieted(kSneg)) << b.name;
    }
}

TEST_F(ElementaryNanScreen, UnsupportedEncodingsAreNotScreened) {
    // All three have a nonzero exponent with bit 63 clear, which x87 arithmetic rejects as
    // invalid. The first has bit 62 set and would pass for a quiet NaN in a check that ignored bit
    // 63; it would then come back unchanged with no flag.
    const Ext80 unsupported[] = {
        tt::ext(0x7FFF, 0x4000000000000001ull),  // pseudo-NaN
        tt::ext(0x7FFF, 0),                      // pseudo-infinity
        tt::ext(0x3FFF, 0x4000000000000000ull),  // unnormal
    };
    for (const Ext80 &x : unsupported) {
        for (const auto &u : kUnary) {
            tt::fpu_clear();
            Ext80 r = kSentinel;
            u.f(&x, &r);
            EXPECT_EQ(r, tt::indefinite()) << u.name;
            EXPECT_TRUE(tt::fpu_flags() & TENREAL_SW_IE) << u.name;
        }
    }
}

// ---- domain and range errors under unmasked exceptions ----

struct TrapCase {
    const char *name;
    // The masked default with one mask bit cleared: bit 0 invalid, 2 zero divide, 3 overflow, 4
    // underflow, 5 precision. For example, 0x037B unmasks zero divide.
    uint16_t cw;
    uint32_t cause;
    // Receives a pointer to two elements, because the sincos cases write through r and r + 1.
    std::function<void(Ext80 *)> run;
};

// These operands have static storage, so the lambdas can take their addresses without capturing
// and still use them after trap_cases() has returned.
const Ext80 kMinusOne = tt::ext(0xBFFF, 1ull << 63);
const Ext80 kZero = tt::pos_zero();
const Ext80 kBig = tt::from_ld(11357);
// Below 16384 ln 2, about 11356.52, so e^11356 is finite, while e^-11356 lies under the smallest
// normal number 2^-16382, about e^-11355.1. That separates the underflow cases from overflow.
const Ext80 kUnder = tt::from_ld(11356);
const Ext80 k2p64 = tt::ext(0x403F, 1ull << 63);
const Ext80 kInf = tt::pos_inf();

std::vector<TrapCase> trap_cases() {
    return {
        {"sqrt_minus_one", 0x037E, TENREAL_GUARD_INVALID, [](Ext80 *r) { tenreal_sqrt(&kMinusOne, r); }},
        {"ln_zero", 0x037B, TENREAL_GUARD_ZERODIVIDE, [](Ext80 *r) { tenreal_ln(&kZero, r); }},
        {"exp_overflow", 0x0377, TENREAL_GUARD_OVERFLOW, [](Ext80 *r) { tenreal_exp(&kBig, r); }},
        // the smaller exponential underflows although the result is finite
        {"sinh_underflow", 0x036F, TENREAL_GUARD_UNDERFLOW, [](Ext80 *r) { tenreal_sinh(&kUnder, r); }},
        {"cosh_underflow", 0x036F, TENREAL_GUARD_UNDERFLOW, [](Ext80 *r) { tenreal_cosh(&kUnder, r); }},
        {"sin_huge_inexact", 0x035F, TENREAL_GUARD_INEXACT, [](Ext80 *r) { tenreal_sin(&k2p64, r); }},
        {"tan_huge_inexact", 0x035F, TENREAL_GUARD_INEXACT, [](Ext80 *r) { tenreal_tan(&k2p64, r); }},
        {"cos_inf", 0x037E, TENREAL_GUARD_INVALID, [](Ext80 *r) { tenreal_cos(&kInf, r); }},
        {"sincos_huge_inexact", 0x035F, TENREAL_GUARD_INEXACT,
         [](Ext80 *r) { tenreal_sincos(&k2p64, r, r + 1); }},
        {"sincos_inf", 0x037E, TENREAL_GUARD_INVALID, [](Ext80 *r) { tenreal_sincos(&kInf, r, r + 1); }},
        {"hypot_inf_one", 0x037E, TENREAL_GUARD_INVALID,
         [](Ext80 *r) { tenreal_hypot(&kInf, &kMinusOne, r); }},
        {"pow_zero_zero", 0x037B, TENREAL_GUARD_ZERODIVIDE, [](Ext80 *r) { tenreal_pow(&kZero, &kZero, r); }},
        {"pow_negative_base", 0x037E, TENREAL_GUARD_INVALID,
         [](Ext80 *r) {
             const Ext80 half = tt::ext(0x3FFE, 1ull << 63);
             tenreal_pow(&kMinusOne, &half, r);
         }},
        {"atanh_one", 0x037B, TENREAL_GUARD_ZERODIVIDE,
         [](Ext80 *r) {
             const Ext80 one = tt::one();
             tenreal_atanh(&one, r);
         }},
    };
}

class ElementaryUnmaskedError : public FpuTest, public ::testing::WithParamInterface<TrapCase> {};
void PrintTo(const TrapCase &c, std::ostream *os) { *os << c.name; }

TEST_P(ElementaryUnmaskedError, TrapsBeforeTheResultIsStored) {
    const TrapCase &c = GetParam();
    // Both elements start as the sentinel, so the sincos cases can show that neither output was
    // written.
    Ext80 r[2] = {kSentinel, kSentinel};
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [&] {
            tt::fpu_load_control(c.cw);
            c.run(r);
            // Delivers an exception still pending on return. A store such as fstp is itself a
            // waiting instruction and reports a pending exception before it writes, which is how a
            // result can stay unwritten.
            asm volatile("fwait");
        },
        &trap);
    // Fatal on failure, since the trap record below has meaning just when a trap took place.
    ASSERT_TRUE(trapped);
    // Tests for the expected bit and tolerates others. Zero to the power zero raises invalid as
    // well as zero divide when masked, so the causes need not be a single bit.
    EXPECT_EQ(trap.causes & c.cause, c.cause);
    // The address of tenreal_sin merely identifies the library's module, whichever function is
    // under test. An exception that was left pending until the test's own fwait would be located
    // in the test instead and fail here.
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_sin)))
        << "trapped outside the library";
    EXPECT_EQ(r[0], kSentinel);
    EXPECT_EQ(r[1], kSentinel);
}

INSTANTIATE_TEST_SUITE_P(Elementary, ElementaryUnmaskedError, ::testing::ValuesIn(trap_cases()),
                         [](const auto &i) { return std::string(i.param.name); });

}  // namespace
