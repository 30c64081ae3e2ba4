// SPDX-License-Identifier: MIT
// Rounding to integers, the integral/fractional and significand/exponent
// splits, scaling by powers of two and sign copying.
#include <cstdint>

#include "fpu_test.h"
#include "operands.h"

namespace {

using tt::ext;

// Checks the rounding, splitting, scaling and sign-copy functions with tables of operands,
// expected encodings and expected exception flags. Most loops load a control word where it
// matters, fill the destinations with garbage, make the call, compare, and clear the sticky flags
// so that one row cannot affect the next. The Window tests then unmask exceptions and run the call
// under a guard, to show that results are stored and the caller's control word is back before the
// trap is delivered. The four words here differ in the rounding control alone.
constexpr uint16_t kNearest = 0x037F, kDown = 0x077F, kUp = 0x0B7F, kZero = 0x0F7F;
constexpr uint16_t IE = 0x01, DE = 0x02, OE = 0x08, UE = 0x10, PE = 0x20;

Ext80 v(long double x) { return tt::from_ld(x); }  // exact for the literals used here
// An unnormal, which x87 arithmetic never produces, so a result that was not stored shows up as a
// mismatch.
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }
const Ext80 kSmallestDenormal = ext(0x0000, 1);

using Rounding = FpuTest;

// x is kept as a long double so that the test can build the operand afresh, both for the in-place
// form and to check that the source is unchanged.
struct RoundCase {
    long double x;
    uint16_t cw;
    Ext80 expected;
    uint16_t flags;
};

// Ties go to the even neighbour under kNearest (2.5 to 2, 3.5 to 4), and a negative value that
// rounds to zero keeps its sign. The last row is 2^63 - 0.5, a tie between the odd 2^63 - 1 and
// the even 2^63. PE is expected exactly where the value changes.
TEST_F(Rounding, IntRoundsUnderTheCallersRoundingControl) {
    const RoundCase cases[] = {
        {2.5L, kNearest, v(2), PE},   {3.5L, kNearest, v(4), PE},    {-2.5L, kNearest, v(-2), PE},
        {0.5L, kNearest, v(0), PE},   {-0.5L, kNearest, v(-0.0L), PE}, {2.5L, kDown, v(2), PE},
        {-2.5L, kDown, v(-3), PE},    {2.5L, kUp, v(3), PE},         {-0.5L, kUp, v(-0.0L), PE},
        {2.9L, kZero, v(2), PE},      {-2.9L, kZero, v(-2), PE},     {7.0L, kNearest, v(7), 0},
        // Above 2^63 every value is an integer.
        {0x1.0000000000000002p64L, kUp, v(0x1.0000000000000002p64L), 0},
        // Just below 2^63 halves still round.
        {0x1.fffffffffffffffep62L, kNearest, v(0x1p63L), PE},
    };
    for (const RoundCase &c : cases) {
        for (int form = 0; form < 2; ++form) {
            tt::fpu_load_control(c.cw);
            Ext80 x = v(c.x), dst = garbage();
            // Form 0 rounds in place and form 1 writes to dst; each must return the address it
            // wrote, which the comparison with &got checks.
            Ext80 *ret = form == 0 ? tenreal_int(&x) : tenreal_eint(&x, &dst);
            const Ext80 &got = form == 0 ? x : dst;
            EXPECT_EQ(ret, &got);
            EXPECT_EQ(got, c.expected) << c.x << " cw " << std::hex << c.cw;
            EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x;
            if (form == 1) {
                EXPECT_EQ(x, v(c.x)) << "source changed";
            }
            tt::fpu_clear();
        }
    }
}

// Quieting must keep the payload and the sign, so the NaN can still be told from the indefinite
// that other invalid operations store.
TEST_F(Rounding, IntOfASignallingNanStoresItQuietedWithInvalid) {
    Ext80 x = tt::snan(0x1234, true);
    tenreal_int(&x);
    EXPECT_EQ(x, tt::qnan(0x1234, true));
    EXPECT_EQ(tt::fpu_flags(), IE);
}

struct DirectedCase {
    long double x;
    Ext80 floor, ceil;
};

// The same expected values serve all four control words, so a result that followed the caller's
// mode would fail: -2.5 must floor to -3 even under kZero. The row with -2^-16400 is a denormal,
// which still has to reach -1 or -0. Flags are left to other tests.
TEST_F(Rounding, FloorAndCeilIgnoreTheCallersRoundingAndRestoreIt) {
    const DirectedCase cases[] = {
        {-2.5L, v(-3), v(-2)},      {2.5L, v(2), v(3)},           {-0.5L, v(-1), v(-0.0L)},
        {0.5L, v(0), v(1)},         {-0.0L, v(-0.0L), v(-0.0L)},  {4.0L, v(4), v(4)},
        {-0x1p-16400L, v(-1), v(-0.0L)},
    };
    for (uint16_t cw : tc::kModes) {
        for (const DirectedCase &c : cases) {
            tt::fpu_load_control(cw);
            const Ext80 x = v(c.x);
            Ext80 f = garbage(), g = garbage();
            EXPECT_EQ(tenreal_floor(&x, &f), &f);
            EXPECT_EQ(tenreal_ceil(&x, &g), &g);
            EXPECT_EQ(f, c.floor) << c.x;
            EXPECT_EQ(g, c.ceil) << c.x;
            EXPECT_EQ(tt::fpu_control(), cw);
            tt::fpu_clear();
        }
    }
}

// Quiet NaNs must pass through without a flag, while signalling ones are quieted with IE and keep
// their payload.
TEST_F(Rounding, FloorAndCeilScreenNans) {
    for (auto fn : {tenreal_floor, tenreal_ceil}) {
        const Ext80 quiet = tt::qnan(77, true);
        Ext80 dst = garbage();
        fn(&quiet, &dst);
        EXPECT_EQ(dst, quiet);
        EXPECT_EQ(tt::fpu_flags(), 0);

        const Ext80 signalling = tt::snan(0xABCDEF);
        fn(&signalling, &dst);
        EXPECT_EQ(dst, tt::qnan(0xABCDEF));
        EXPECT_EQ(tt::fpu_flags(), IE);
        tt::fpu_clear();

        // An unnormal is no NaN for the screen: the unit's invalid operation.
        const Ext80 unnormal = ext(0x3FFF, 0x4000000000000000ull);
        fn(&unnormal, &dst);
        EXPECT_EQ(dst, tt::indefinite());
        EXPECT_EQ(tt::fpu_flags(), IE);
        tt::fpu_clear();
    }
}

// The precision flag tells whether rounding changed the value: 1.25 to 1 raises it, -8 to -8 does
// not.
TEST_F(Rounding, DirectedRoundingOfNonIntegersFlagsPrecision) {
    const Ext80 x = v(1.25L), integral = v(-8);
    Ext80 dst;
    tenreal_floor(&x, &dst);
    EXPECT_EQ(tt::fpu_flags(), PE);
    tt::fpu_clear();
    tenreal_ceil(&integral, &dst);
    EXPECT_EQ(tt::fpu_flags(), 0);
}

struct ModfCase {
    Ext80 x, int_part, frac_part;
    uint16_t flags;
};

// The integral part takes the sign of x, so -0.25 splits into -0 and -0.25. A zero fraction is
// listed as +0 under every mode, although x87 subtraction of equal values gives -0 when rounding
// down, so a plain subtraction under the caller's word would not do. For an infinity the integral
// part is kept, and infinity minus itself is the invalid operation that gives the indefinite.
TEST_F(Rounding, ModfSplitsTowardZero) {
    const ModfCase cases[] = {
        {v(-2.5L), v(-2), v(-0.5L), PE},
        {v(-2.0L), v(-2), v(0), 0},
        {v(2.75L), v(2), v(0.75L), PE},
        {v(-0.25L), v(-0.0L), v(-0.25L), PE},
        {v(-0.0L), v(-0.0L), v(0), 0},
        {v(0x1p70L), v(0x1p70L), v(0), 0},
        {tt::pos_inf(), tt::pos_inf(), tt::indefinite(), IE},
        {tt::neg_inf(), tt::neg_inf(), tt::indefinite(), IE},
    };
    for (uint16_t cw : tc::kModes) {
        for (const ModfCase &c : cases) {
            tt::fpu_load_control(cw);
            Ext80 ip = garbage(), fp = garbage();
            tenreal_modf(&c.x, &ip, &fp);
            EXPECT_EQ(ip, c.int_part) << c.x;
            EXPECT_EQ(fp, c.frac_part) << c.x;
            EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x;
            EXPECT_EQ(tt::fpu_control(), cw);
            tt::fpu_clear();
        }
    }
}

// x is also the destination of the integral part. If -7 were stored before the fraction was formed
// from x, the fraction would come out as zero instead of -0.125.
TEST_F(Rounding, ModfReadsItsArgumentBeforeStoring) {
    Ext80 x = v(-7.125L), fp;
    tenreal_modf(&x, &x, &fp);
    EXPECT_EQ(x, v(-7));
    EXPECT_EQ(fp, v(-0.125L));
}

struct FrexpCase {
    Ext80 x, sig;
    int32_t exponent;
    uint16_t flags;
};

// The significand lies in [1, 2), not in the [0.5, 1) of the C library's frexp, so 8 gives 1 and
// 3. Denormals are normalised: 3 * 2^-16445 becomes 1.5 * 2^-16444. The special rows fix their own
// pairs: both zeros give +0 and 0, a quiet NaN gives 0 and 0 with IE, and minus infinity keeps its
// value with INT32_MIN.
TEST_F(Rounding, FrexpGivesASignificandInOneToTwo) {
    const FrexpCase cases[] = {
        {v(8), v(1), 3, 0},
        {v(-0.75L), v(-1.5L), -1, 0},
        {v(-0.0L), v(0), 0, 0},
        {v(0), v(0), 0, 0},
        {v(3), v(1.5L), 1, 0},
        {tnr_const_max, ext(0x3FFF, ~0ull), 16383, 0},
        {kSmallestDenormal, v(1), -16445, DE},
        {ext(0x8000, 0x0000000000000003ull), v(-1.5L), -16444, DE},
        {tt::qnan(5), v(0), 0, IE},
        {tt::neg_inf(), tt::neg_inf(), INT32_MIN, IE},
    };
    for (const FrexpCase &c : cases) {
        Ext80 sig = garbage();
        // A start value that no row expects, so an exponent left unwritten is noticed even where
        // the answer is 0.
        int32_t e = 12345;
        tenreal_frexp(&c.x, &e, &sig);
        EXPECT_EQ(sig, c.sig) << c.x;
        EXPECT_EQ(e, c.exponent) << c.x;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x;
        tt::fpu_clear();
    }
}

struct LdexpCase {
    Ext80 x;
    int32_t n;
    uint16_t cw;
    Ext80 expected;
    uint16_t flags;
};

// Past the range the rounding control decides: 2^16384 becomes infinity under kNearest but the
// largest finite value under kZero. The INT32_MAX and INT32_MIN rows require extreme counts to
// saturate in the right direction instead of wrapping, and zero stays zero without a flag for any
// such count.
TEST_F(Rounding, LdexpScalesExactlyUntilTheRangeEnds) {
    const LdexpCase cases[] = {
        {v(3), -2, kNearest, v(0.75L), 0},
        {v(-1), 16383, kNearest, v(-0x1p16383L), 0},
        {v(1), 16384, kNearest, tt::pos_inf(), OE | PE},
        {v(1), 16384, kZero, tnr_const_max, OE | PE},
        {v(1), INT32_MAX, kNearest, tt::pos_inf(), OE | PE},
        {v(1), -16445, kNearest, kSmallestDenormal, 0},  // exact denormal: no flag
        {v(1), -16446, kNearest, v(0), UE | PE},          // half the smallest: tie to even
        {v(1), -16446, kUp, kSmallestDenormal, UE | PE},
        {v(1), INT32_MIN, kNearest, v(0), UE | PE},
        {v(0), INT32_MAX, kNearest, v(0), 0},
    };
    for (const LdexpCase &c : cases) {
        tt::fpu_load_control(c.cw);
        Ext80 dst = garbage();
        EXPECT_EQ(tenreal_ldexp(&c.x, c.n, &dst), &dst);
        EXPECT_EQ(dst, c.expected) << c.x << " n " << c.n;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x << " n " << c.n;
        tt::fpu_clear();
    }
}

// The signalling NaN must stay signalling and the unnormal must stay as it is, which holds if the
// bits are copied without arithmetic on them.
TEST_F(Rounding, CopysignIsABitCopyOfAnyEncoding) {
    struct Case {
        Ext80 sign_src, mag_src, expected;
    } cases[] = {
        {v(-1), v(2), v(-2)},
        {v(5), v(-3), v(3)},
        {v(-0.0L), tt::snan(9), tt::snan(9, true)},
        {v(1), tt::indefinite(), tt::default_nan()},
        {tt::neg_inf(), ext(0x3FFF, 0x4000000000000000ull), ext(0xBFFF, 0x4000000000000000ull)},
    };
    for (const Case &c : cases) {
        Ext80 dst = garbage(), a = c.sign_src, b = c.mag_src;
        tenreal_copysign(&a, &b, &dst);
        EXPECT_EQ(dst, c.expected);
        tenreal_copysign(&a, &b, &a);  // into the sign source
        EXPECT_EQ(a, c.expected);
        // The call above overwrote the sign source, so it is restored before the other overlap is
        // tried.
        a = c.sign_src;
        tenreal_copysign(&a, &b, &b);  // into the magnitude source
        EXPECT_EQ(b, c.expected);
    }
    // Nothing in the loop clears the flags, so this one check covers all the calls.
    EXPECT_EQ(tt::fpu_flags(), 0);
}

// ---- the masked windows and the caller's unmasked exceptions ----

class Window : public FpuTest {
protected:
    // Runs f under the caller's word cw; expects a trap whose flags include
    // want, taken inside the library, with the caller's word in force again.
    template <class F>
    void expect_trap_after(uint16_t cw, uint16_t want, F &&f) {
        tenreal_guard_trap trap{};
        const bool trapped = tt::guarded(
            [&] {
                tt::fpu_load_control(cw);
                f();
            },
            &trap);
        // Stops the helper before it reads a trap record that was never filled in. A fatal
        // assertion leaves just this function, so the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(trapped);
        // Other flags may be set beside the wanted one: splitting a denormal is inexact as well,
        // so PE can accompany DE.
        EXPECT_EQ(trap.flags & want, want);
        EXPECT_EQ(trap.control, tt::reported_cw(cw)) << "the caller's word is back at the trap";
        // The address of tenreal_floor stands for the library's module; the trap must be taken
        // there and not later in the test's own code.
        EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_floor)));
    }
};

// The stored 2 and 3 show that the value is written first and the exception delivered afterwards,
// so a handler finds a complete result.
TEST_F(Window, FloorAndCeilDeliverAnUnmaskedPrecisionAfterStoring) {
    const Ext80 x = v(2.5L);
    Ext80 f = garbage(), g = garbage();
    expect_trap_after(kNearest & ~PE, PE, [&] { tenreal_floor(&x, &f); });
    EXPECT_EQ(f, v(2));
    expect_trap_after(kNearest & ~PE, PE, [&] { tenreal_ceil(&x, &g); });
    EXPECT_EQ(g, v(3));
}

// With invalid unmasked during the subtraction itself, the unit would trap without producing the
// indefinite. Finding it in fp shows that the work is done masked and the exception raised again
// at the end.
TEST_F(Window, ModfDeliversAnUnmaskedInvalidAfterStoringBothParts) {
    Ext80 ip = garbage(), fp = garbage();
    const Ext80 inf = tt::neg_inf();
    expect_trap_after(kNearest & ~IE, IE, [&] { tenreal_modf(&inf, &ip, &fp); });
    EXPECT_EQ(ip, tt::neg_inf());
    EXPECT_EQ(fp, tt::indefinite());
}

// The value is below 1 in magnitude, so the integral part is -0 and the fraction is the operand
// itself, bit for bit.
TEST_F(Window, ModfDeliversAnUnmaskedDenormalAfterStoring) {
    Ext80 ip = garbage(), fp = garbage();
    const Ext80 d = ext(0x8000, 0x0000000000000040ull);
    expect_trap_after(kNearest & ~DE, DE, [&] { tenreal_modf(&d, &ip, &fp); });
    EXPECT_EQ(ip, v(-0.0L));
    EXPECT_EQ(fp, d);
}

TEST_F(Window, NothingTrapsWhenNothingIsRaised) {
    const Ext80 x = v(-6);
    Ext80 f, ip, fp;
    EXPECT_FALSE(tt::guarded([&] {
        // Leaves precision as the one masked exception. An exact operand such as -6 raises none of
        // the others, so restoring this word must not set off a trap.
        tt::fpu_load_control(0x0320);
        tenreal_floor(&x, &f);
        tenreal_modf(&x, &ip, &fp);
    }));
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0320));
    EXPECT_EQ(f, v(-6));
    EXPECT_EQ(fp, v(0));
}

}  // namespace

namespace {

// x spans the bits from 2^20 down to 2^-40, 61 in all, so it is exact in 64 bits and so is its
// fraction.
TEST_F(Rounding, ModfSubtractsAtFullPrecisionWhateverTheCallersPrecision) {
    // The fraction 0.5 + 2^-40 needs 40 bits: a 24-bit subtraction would
    // round it to 0.5.
    const Ext80 x = v(0x1p20L + 0.5L + 0x1p-40L);
    Ext80 ip, fp;
    tt::fpu_load_control(0x007F);  // 24-bit precision, all masked
    tenreal_modf(&x, &ip, &fp);
    EXPECT_EQ(ip, v(0x1p20L));
    EXPECT_EQ(fp, v(0.5L + 0x1p-40L));
    // The narrow precision setting must be back afterwards, so widening it for the subtraction may
    // not leak to the caller.
    EXPECT_EQ(tt::fpu_control(), 0x007F);
}

}  // namespace
