// SPDX-License-Identifier: MIT
// Integer and double conversions: exact loaders, the plain converters with
// the unit's own answers for what does not fit, and the saturating ones.
#include <cstdint>
#include <cstring>

#include "fpu_test.h"
#include "operands.h"

namespace {

using tt::ext;

// The low six bits mask all exceptions, bits 8 and 9 select 64-bit precision, and bits 10 and 11
// hold the rounding mode: 0 nearest, 1 down, 2 up, 3 toward zero.
constexpr uint16_t kNearest = 0x037F, kDown = 0x077F, kUp = 0x0B7F, kZero = 0x0F7F;
constexpr uint16_t IE = 0x01, DE = 0x02, OE = 0x08, UE = 0x10, PE = 0x20;
// The explicit integer bit of an Ext80 significand. With no other bit set the value is a power of
// two, so ext(0x3FFF, kInt) is 1.
constexpr uint64_t kInt = 0x8000000000000000ull;

Ext80 v(long double x) { return tt::from_ld(x); }  // exact for the literals used here
// A nonzero exponent with the integer bit clear is no valid number, so a loader that fails to
// write its destination cannot match an expected value.
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

double as_double(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

uint64_t bits_of(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

// ---- loaders ----

using Loaders = FpuTest;

TEST_F(Loaders, SignedIntegersLoadExactly) {
    const int32_t v32[] = {0, 1, -1, INT32_MAX, INT32_MIN, 123456789};
    for (int32_t x : v32) {
        Ext80 dst = garbage();
        EXPECT_EQ(tenreal_longto(x, &dst), &dst);
        // Widening to 64 bits before the negation gives 2^31 for INT32_MIN, whose negation would
        // overflow in 32 bits.
        const uint64_t mag = x < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(x)) : static_cast<uint64_t>(x);
        EXPECT_EQ(dst, tc::from_u64(mag, x < 0)) << x;
    }
    const int64_t v64[] = {0, -1, INT64_MAX, INT64_MIN, INT64_MIN + 1, 0x123456789ABCDEFll};
    for (int64_t x : v64) {
        Ext80 dst = garbage();
        EXPECT_EQ(tenreal_int64to(x, &dst), &dst);
        const uint64_t mag = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
        EXPECT_EQ(dst, tc::from_u64(mag, x < 0)) << x;
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Loaders, UnsignedIntegersLoadExactly) {
    Ext80 dst;
    tenreal_ulongto(0x80000000u, &dst);
    // The exponent is 0x3FFF + 31 = 0x401E. A loader that took the argument as signed would give
    // -2^31 instead.
    EXPECT_EQ(dst, ext(0x401E, kInt));  // 2^31
    tenreal_uint64to(UINT64_MAX, &dst);
    EXPECT_EQ(dst, tnr_const_ui64max);
    EXPECT_EQ(dst, ext(0x403E, ~0ull));
    tc::Operands ops(77);
    for (int i = 0; i < 2000; ++i) {
        // The random shift varies the bit length, so small values turn up as well as ones that
        // fill the significand. The 32-bit loader gets the low half of the same number.
        const uint64_t x = ops.bits() >> (ops.bits() % 64);
        Ext80 d32 = garbage(), d64 = garbage();
        EXPECT_EQ(tenreal_ulongto(static_cast<uint32_t>(x), &d32), &d32);
        EXPECT_EQ(tenreal_uint64to(x, &d64), &d64);
        ASSERT_EQ(d32, tc::from_u64(static_cast<uint32_t>(x))) << x;
        ASSERT_EQ(d64, tc::from_u64(x)) << x;
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
}

// The values around 2^31, 2^32, 2^63 and 2^64 that need more than 24 or 53
// significant bits load exactly and raise nothing under every precision and
// rounding control, masked or not; the expected bits are the integer
// normalised by hand (from_u64).
TEST_F(Loaders, UnsignedIntegersLoadExactlyUnderEveryControlWord) {
    // The pairs sit on the edges of the precisions: 0x8000000000000800 needs exactly 53
    // significant bits, while 0x8000000000000801 needs all 64 and would change if the loader
    // rounded to the caller's precision.
    const uint64_t wide[] = {0,
                             1,
                             0x7FFFFFFFull,
                             0x80000000ull,
                             0x80000001ull,
                             3252037896ull,
                             0xFFFFFFFEull,
                             0xFFFFFFFFull,
                             0x100000001ull,
                             0x7FFFFFFFFFFFFFFFull,
                             0x8000000000000000ull,
                             0x8000000000000001ull,
                             0x8000000000000800ull,
                             0x8000000000000801ull,
                             0xC000000000000001ull,
                             0xFFFFFFFFFFFFF7FFull,
                             0xFFFFFFFFFFFFFFFEull,
                             0xFFFFFFFFFFFFFFFFull};
    for (uint16_t precision : {0x0000, 0x0200, 0x0300, 0x0100}) {  // 24, 53, 64 bits, reserved
        for (uint16_t rounding : {0x0000, 0x0400, 0x0800, 0x0C00}) {
            for (uint16_t masks : {0x003F, 0x0000}) {
                // Bit 6 is reserved and is set in the usual words too: 0x0300, nearest and all
                // masks combine to 0x037F.
                const uint16_t cw = static_cast<uint16_t>(precision | rounding | masks | 0x0040);
                for (uint64_t x : wide) {
                    Ext80 d32 = garbage(), d64 = garbage();
                    // A value that the flags cannot have, so the check for 0 fails if the guarded
                    // body stops before reading them.
                    uint16_t flags = 0xFFFF;
                    tenreal_guard_trap trap{};
                    const bool trapped = tt::guarded(
                        [&] {
                            tt::fpu_load_control(cw);
                            tenreal_uint64to(x, &d64);
                            tenreal_ulongto(static_cast<uint32_t>(x), &d32);
                            flags = tt::fpu_flags();
                            // The default word returns before the body ends, so the checks that
                            // follow do not run with exceptions unmasked.
                            tt::fpu_load_control(kNearest);
                        },
                        &trap);
                    ASSERT_FALSE(trapped) << std::hex << cw << " " << x;
                    EXPECT_EQ(d64, tc::from_u64(x)) << std::hex << cw << " " << x;
                    EXPECT_EQ(d32, tc::from_u64(static_cast<uint32_t>(x))) << std::hex << cw << " " << x;
                    EXPECT_EQ(flags, 0) << std::hex << cw << " " << x;
                }
            }
        }
    }
}

TEST_F(Loaders, DoublesLoadExactly) {
    // A double's 52 fraction bits move up by 11 under an explicit integer bit. Denormal doubles
    // become normal Ext80 values but still raise DE. A signalling NaN gets the quiet bit and IE:
    // payload 1 ends as 0xC000000000000800.
    struct Case {
        uint64_t bits;
        Ext80 expected;
        uint16_t flags;
    } cases[] = {
        // The double nearest 0.2 is not the Ext80 nearest one fifth
        // (significand 0xCCCCCCCCCCCCCCCD).
        {0x3FC999999999999Aull, ext(0x3FFC, 0xCCCCCCCCCCCCD000ull), 0},
        {0x0000000000000001ull, ext(0x3FFF - 1074, kInt), DE},        // smallest denormal
        {0x800FFFFFFFFFFFFFull, ext(0xBFFF - 1023, 0xFFFFFFFFFFFFF000ull), DE},
        {0x7FEFFFFFFFFFFFFFull, ext(0x3FFF + 1023, 0xFFFFFFFFFFFFF800ull), 0},
        {0x8000000000000000ull, ext(0x8000, 0), 0},
        {0xFFF0000000000000ull, tt::neg_inf(), 0},
        {0x7FF0000000000001ull, ext(0x7FFF, 0xC000000000000800ull), IE},  // signalling, quieted
        {0xFFF8000000000ABCull, ext(0xFFFF, 0xC000000000000000ull | (0xABCull << 11)), 0},
    };
    for (const auto &c : cases) {
        Ext80 dst = garbage();
        EXPECT_EQ(tenreal_doubleto(as_double(c.bits), &dst), &dst);
        EXPECT_EQ(dst, c.expected) << std::hex << c.bits;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << std::hex << c.bits;
        // The flags are sticky; without the clear, DE from one case would show up in the next.
        tt::fpu_clear();
    }
    const Ext80 nearest_fifth = ext(0x3FFC, 0xCCCCCCCCCCCCCCCDull);
    Ext80 fifth;
    tenreal_doubleto(0.2, &fifth);
    EXPECT_FALSE(fifth == nearest_fifth);
}

TEST_F(Loaders, LoadedValuesChainIntoTheNextCall) {
    Ext80 a, b, q;
    // The loaders return their destination, so they can stand as arguments of the division. Their
    // order of evaluation is unspecified, which does no harm because they fill different objects.
    tenreal_ediv(tenreal_doubleto(72.0, &a), tenreal_longto(8, &b), &q);
    EXPECT_EQ(q, v(9));
}

// ---- the double store ----

using ToDouble = FpuTest;

TEST_F(ToDouble, RoundsUnderTheCallersControlWithTheStoresFlags) {
    // Bit 63 weighs 1, so bit 10 weighs 2^-53, half the distance from 1 to the next double.
    const Ext80 tie = ext(0x3FFF, kInt | (1ull << 10));             // 1 + 2^-53
    const Ext80 above_tie = ext(0x3FFF, kInt | (1ull << 10) | 1);   // 1 + 2^-53 + 2^-63
    const uint64_t one = 0x3FF0000000000000ull, one_up = 0x3FF0000000000001ull;
    const uint64_t dbl_max = 0x7FEFFFFFFFFFFFFFull, inf = 0x7FF0000000000000ull;
    const Ext80 neg_max = ext(0xFFFE, ~0ull);
    // On overflow the rounding mode chooses between infinity and the largest finite double:
    // rounding up gives infinity for a positive value but -DBL_MAX for a negative one. With
    // underflow masked, a tiny result raises UE only if it is also inexact, so the exact 2^-1074
    // raises nothing.
    struct Case {
        Ext80 x;
        uint16_t cw;
        uint64_t expected;
        uint16_t flags;
    } cases[] = {
        {tie, kNearest, one, PE},
        {tie, kUp, one_up, PE},
        {tie, kZero, one, PE},
        {above_tie, kNearest, one_up, PE},
        {v(0.5L), kNearest, 0x3FE0000000000000ull, 0},
        {tnr_const_max, kNearest, inf, OE | PE},
        {tnr_const_max, kZero, dbl_max, OE | PE},
        {tnr_const_max, kDown, dbl_max, OE | PE},
        {neg_max, kDown, inf | (1ull << 63), OE | PE},
        {neg_max, kUp, dbl_max | (1ull << 63), OE | PE},
        {ext(0x3FFF - 1074, kInt), kNearest, 1, 0},           // exact denormal double
        {ext(0x3FFF - 1080, kInt), kNearest, 0, UE | PE},     // too small
        {ext(0x3FFF - 1080, kInt), kUp, 1, UE | PE},
        {ext(0x3FFF - 1075, kInt), kNearest, 0, UE | PE},     // half the smallest: tie to even
        {ext(0x7FFF, 0x8000000000000800ull), kNearest, 0x7FF8000000000001ull, IE},
        {ext(0x0000, 5), kNearest, 0, UE | PE},               // a denormal Ext80: no DE on a store
        {tt::neg_inf(), kUp, 0xFFF0000000000000ull, 0},
    };
    for (const auto &c : cases) {
        tt::fpu_load_control(c.cw);
        // Where a double is returned in an x87 register it can still be wider than 64 bits; the
        // volatile store makes it a real double, under the case's control word, before the flags
        // are read.
        volatile double d = tenreal_todouble(&c.x);  // stored as a double here
        const double got = d;
        EXPECT_EQ(bits_of(got), c.expected) << c.x << " cw " << std::hex << c.cw;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x << " cw " << std::hex << c.cw;
        tt::fpu_clear();
    }
}

TEST_F(ToDouble, RoundTripsEveryDouble) {
    tc::Operands ops(99);
    for (int i = 0; i < 5000; ++i) {
        const uint64_t b = ops.double_bits();
        // NaNs are skipped because a signalling one comes back quieted and so with other bits.
        // Infinities have a zero fraction and stay in.
        if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0xFFFFFFFFFFFFFull)) continue;
        Ext80 x;
        tenreal_doubleto(as_double(b), &x);
        volatile double d = tenreal_todouble(&x);
        const double got = d;
        ASSERT_EQ(bits_of(got), b);
    }
}

#if defined(__x86_64__)
TEST_F(ToDouble, AnUnmaskedOverflowTrapsInsideTheCall) {
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            // Precision is the one exception masked by 0x0320, so the overflow traps instead of
            // returning infinity.
            tt::fpu_load_control(0x0320);
            volatile double d = tenreal_todouble(&tnr_const_max);
            (void)d;
        },
        &trap));
    // The test is for the OE bit alone, so other flags raised along with it do not matter.
    EXPECT_EQ(trap.flags & OE, OE);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_todouble)));
}
#endif

// ---- signed integer stores ----

using ToSigned = FpuTest;

TEST_F(ToSigned, RoundUnderTheCallersControl) {
    // The range is judged after rounding. 2147483647.5 fits when rounded down but becomes 2^31
    // under nearest and is invalid, without PE. -2147483648.5 lies outside the range, yet its tie
    // goes to the even -2^31, which fits, so it is merely inexact.
    struct Case {
        long double x;
        uint16_t cw;
        int32_t expected;
        uint16_t flags;
    } cases[] = {
        {2.5L, kNearest, 2, PE},
        {3.5L, kNearest, 4, PE},
        {-2.5L, kNearest, -2, PE},
        {2.9L, kZero, 2, PE},
        {2.1L, kUp, 3, PE},
        {-2.1L, kDown, -3, PE},
        {2147483647.0L, kNearest, INT32_MAX, 0},
        {2147483647.5L, kDown, INT32_MAX, PE},
        {2147483647.5L, kNearest, INT32_MIN, IE},  // rounds to 2^31
        {2147483648.0L, kNearest, INT32_MIN, IE},
        {-2147483648.5L, kNearest, INT32_MIN, PE},  // tie to the even -2^31
        {-2147483649.0L, kNearest, INT32_MIN, IE},
    };
    for (const auto &c : cases) {
        tt::fpu_load_control(c.cw);
        const Ext80 x = v(c.x);
        EXPECT_EQ(tenreal_tolong(&x), c.expected) << c.x;
        EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x;
        EXPECT_EQ(tt::fpu_control(), c.cw);
        tt::fpu_clear();
    }
}

TEST_F(ToSigned, WhatDoesNotFitGivesTheIndefiniteWithInvalid) {
    // ext(0x403E, kInt) is 2^63, one above INT64_MAX. The operand with significand
    // 0x4000000000000000 lacks its integer bit, which the x87 rejects as invalid.
    const Ext80 cases[] = {tt::qnan(3), tt::snan(3, true), tt::pos_inf(), tt::neg_inf(),
                           ext(0x403E, kInt), ext(0x3FFF, 0x4000000000000000ull), tnr_const_max};
    for (const Ext80 &x : cases) {
        EXPECT_EQ(tenreal_toint64(&x), INT64_MIN) << x;
        EXPECT_EQ(tt::fpu_flags(), IE) << x;
        tt::fpu_clear();
        EXPECT_EQ(tenreal_tolong(&x), INT32_MIN) << x;
        EXPECT_EQ(tt::fpu_flags(), IE) << x;
        tt::fpu_clear();
    }
    // INT64_MIN is also the indefinite answer, so the result cannot tell success from failure; the
    // zero flags checked at the end do.
    EXPECT_EQ(tenreal_toint64(&tnr_const_i64min), INT64_MIN);
    EXPECT_EQ(tenreal_toint64(&tnr_const_i64max), INT64_MAX);
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(ToSigned, AnUnmaskedInvalidTrapsInsideTheCall) {
    const Ext80 big = v(0x1p40L);
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(0x0320);
            volatile int32_t r = tenreal_tolong(&big);
            (void)r;
        },
        &trap));
    // The flags are compared whole: the value 2^40 is an integer, so nothing but invalid may be
    // up.
    EXPECT_EQ(trap.flags, IE);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_tolong)));
}

// ---- unsigned stores with wrap-around ----

using ToUnsigned = FpuTest;

// Shared by the 32-bit and 64-bit tables; a 32-bit result is widened for the comparison.
struct UCase {
    Ext80 x;
    uint64_t expected;
    uint16_t flags;
};

TEST_F(ToUnsigned, ThirtyTwoBitMapping) {
    // The upper half of the range goes through a signed store of x - 2^31, with 2^31 added back.
    // For 2^32 the difference does not fit, and the indefinite 0x80000000 plus 2^31 wraps to 0.
    // Negative values wrap as well, -1 to 4294967295, and those below -2^31 give the bare
    // indefinite, 2147483648.
    const UCase cases[] = {
        {v(2147483648.0L), 2147483648u, 0},
        {v(3000000000.5L), 3000000000u, PE},
        {v(4294967295.9L), 4294967295u, PE},
        {v(4294967296.0L), 0, IE},
        {v(1e30L), 0, IE | PE},  // subtracting 2^31 rounds there
        {v(-1.0L), 4294967295u, 0},
        {v(-0.5L), 0, PE},
        {v(7.9L), 7, PE},
        {v(-2147483648.0L), 2147483648u, 0},
        {v(-2147483648.9L), 2147483648u, PE},
        {v(-2147483649.0L), 2147483648u, IE},
        {tt::pos_inf(), 0, IE},
        {tt::neg_inf(), 2147483648u, IE},
        {tt::qnan(1), 0, IE},
        {tt::qnan(1, true), 0, IE},
    };
    // One table serves all the modes, so the converter has to truncate whatever rounding the
    // caller has set: 7.9 is 7 even when rounding up.
    for (uint16_t cw : tc::kModes) {
        for (const UCase &c : cases) {
            tt::fpu_load_control(cw);
            EXPECT_EQ(tenreal_toulong(&c.x), c.expected) << c.x << " cw " << std::hex << cw;
            EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x << " cw " << std::hex << cw;
            EXPECT_EQ(tt::fpu_control(), cw);
            tt::fpu_clear();
        }
    }
}

TEST_F(ToUnsigned, SixtyFourBitMapping) {
    // The same scheme with 2^63. UINT64_MAX less 2^63 is INT64_MAX and fits exactly, while 2^64
    // less 2^63 does not fit and ends as 0. -(2^63 + 1) uses the full significand and is the first
    // integer below the signed range.
    const UCase cases[] = {
        {v(0x1p63L), 0x8000000000000000ull, 0},
        {tnr_const_ui64max, UINT64_MAX, 0},
        {v(0x1p64L), 0, IE},
        {v(-1.0L), UINT64_MAX, 0},
        {v(7.9L), 7, PE},
        {v(-0x1p63L), 0x8000000000000000ull, 0},
        {ext(0xC03E, kInt | 1), 0x8000000000000000ull, IE},  // -(2^63 + 1)
        {tt::pos_inf(), 0, IE},
        {tt::neg_inf(), 0x8000000000000000ull, IE},
        {tt::snan(1), 0, IE},
        {v(1e19L), 10000000000000000000ull, 0},
    };
    for (uint16_t cw : tc::kModes) {
        for (const UCase &c : cases) {
            tt::fpu_load_control(cw);
            EXPECT_EQ(tenreal_touint64(&c.x), c.expected) << c.x << " cw " << std::hex << cw;
            EXPECT_EQ(tt::fpu_flags(), c.flags) << c.x << " cw " << std::hex << cw;
            EXPECT_EQ(tt::fpu_control(), cw);
            tt::fpu_clear();
        }
    }
}

TEST_F(ToUnsigned, SubtractAtFullPrecisionWhateverTheCallersPrecision) {
    // x - 2^31 = 2^31 - 1 needs 31 bits: a 24-bit subtraction would round it
    // to 2^31, out of the signed range.
    const Ext80 x = v(4294967295.0L), y = v(0x1p64L - 2048.0L);
    tt::fpu_load_control(0x007F);  // 24-bit precision, all masked
    EXPECT_EQ(tenreal_toulong(&x), 4294967295u);
    EXPECT_EQ(tenreal_touint64(&y), 0xFFFFFFFFFFFFF800ull);
    EXPECT_EQ(tt::fpu_flags(), 0);
    // The converter may change the precision while it works, but the caller's 24-bit setting has
    // to be back on return.
    EXPECT_EQ(tt::fpu_control(), 0x007F);
}

TEST_F(ToUnsigned, AnUnmaskedExceptionIsDeliveredAtTheEndOfTheCall) {
    // The unary plus turns the lambdas into plain function pointers of one type, which the braced
    // list needs to deduce its element type.
    for (auto fn : {+[](const Ext80 *x) { return static_cast<uint64_t>(tenreal_toulong(x)); },
                    +[](const Ext80 *x) { return tenreal_touint64(x); }}) {
        const Ext80 x = v(7.9L);
        tenreal_guard_trap trap{};
        EXPECT_TRUE(tt::guarded(
            [&] {
                tt::fpu_load_control(0x035F);  // precision unmasked
                volatile uint64_t r = fn(&x);
                (void)r;
            },
            &trap));
        EXPECT_EQ(trap.flags, PE);
        // The conversion truncates under its own settings, so the caller's word has to be restored
        // before the pending exception is delivered; a handler then sees the caller's control
        // word.
        EXPECT_EQ(trap.control, tt::reported_cw(0x035F)) << "the caller's word is back at the trap";
        EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_toulong)));
    }
}

// ---- saturating converters ----

class Saturating : public FpuTest {
protected:
    // Every caller's mode, and a word with the traps unmasked; flags set
    // before the call are cleared too.
    template <class F>
    void each_caller(F &&check) {
        for (uint16_t cw : {kNearest, kDown, kUp, kZero, uint16_t{0x0320}}) {
            tt::fpu_load_control(0x037F);
            // The flags are raised while everything is masked. For 0x0320 this step is skipped,
            // because loading that word with flags already up would leave an exception pending and
            // trap before the check begins.
            if ((cw & 0x3F) == 0x3F) tenreal_raise_exception(0x3F, 0);
            tt::fpu_load_control(cw);
            EXPECT_FALSE(tt::guarded([&] {
                // The checks run inside the guard because a trap may come from any x87 instruction
                // up to the return to 0x037F, which is why that load closes the body.
                check();
                EXPECT_EQ(tt::fpu_flags(), 0);
                EXPECT_EQ(tt::fpu_control(), tt::reported_cw(cw));
                tt::fpu_load_control(0x037F);
            })) << std::hex << cw;
        }
    }
};

// The smallest positive denormal, and an operand whose integer bit is clear although its exponent
// is not zero. The saturating converters turn both into 0 without leaving a flag.
const Ext80 kDenormal = ext(0x0000, 1);
const Ext80 kUnnormal = ext(0x3FFF, 0x4000000000000000ull);

TEST_F(Saturating, Signed32) {
    // A NaN gives 0 here, not the indefinite. Truncation comes before the limit, so -2147483648.9
    // is INT32_MIN by truncation and -2147483649 by saturation.
    struct Case {
        Ext80 x;
        int32_t expected;
    } cases[] = {
        {v(2.9L), 2},          {v(-2.9L), -2},          {v(3.0e9L), INT32_MAX}, {v(-3.0e9L), INT32_MIN},
        {tt::qnan(1), 0},      {tt::snan(1, true), 0},  {tt::pos_inf(), INT32_MAX},
        {tt::neg_inf(), INT32_MIN}, {kDenormal, 0},     {kUnnormal, 0},
        {v(2147483647.9L), INT32_MAX}, {v(-2147483648.9L), INT32_MIN}, {v(-2147483649.0L), INT32_MIN},
        {v(-0.0L), 0},
    };
    each_caller([&] {
        // The whole table runs under one caller state and the flags are read once afterwards, so a
        // flag left up by the last conversion is seen.
        for (const auto &c : cases) EXPECT_EQ(tenreal_tolong_s(&c.x), c.expected) << c.x;
    });
}

TEST_F(Saturating, Unsigned32) {
    // Negative values stop at 0 instead of wrapping: -1 gives 0 where tenreal_toulong gives
    // 4294967295. At the top, 4294967295.5 truncates to UINT32_MAX and 4294967296 saturates to it.
    struct Case {
        Ext80 x;
        uint32_t expected;
    } cases[] = {
        {v(-1.0L), 0},        {v(-0.5L), 0},           {v(4294967295.5L), UINT32_MAX},
        {tt::neg_inf(), 0},   {tt::pos_inf(), UINT32_MAX}, {v(4294967296.0L), UINT32_MAX},
        {v(3.0e9L), 3000000000u}, {v(1e30L), UINT32_MAX}, {tt::qnan(1), 0}, {kDenormal, 0},
        {v(7.9L), 7},
    };
    each_caller([&] {
        for (const auto &c : cases) EXPECT_EQ(tenreal_toulong_s(&c.x), c.expected) << c.x;
    });
}

TEST_F(Saturating, Signed64) {
    // INT64_MAX converts exactly and 2^63, one above it, saturates to the same result, so the two
    // cases meet at the limit from both sides.
    struct Case {
        Ext80 x;
        int64_t expected;
    } cases[] = {
        {v(1.0e19L), INT64_MAX},   {v(-1.0e19L), INT64_MIN}, {kDenormal, 0},
        {tnr_const_i64max, INT64_MAX}, {tnr_const_i64min, INT64_MIN}, {v(-1234.99L), -1234},
        {ext(0x403E, kInt), INT64_MAX}, {tt::neg_inf(), INT64_MIN}, {tt::indefinite(), 0},
        {kUnnormal, 0},
    };
    each_caller([&] {
        for (const auto &c : cases) EXPECT_EQ(tenreal_toint64_s(&c.x), c.expected) << c.x;
    });
}

TEST_F(Saturating, Unsigned64) {
    // 2^63 and 10^19 lie above the signed range but inside the unsigned one and must come through
    // unchanged; 2^64 is the first value that saturates.
    struct Case {
        Ext80 x;
        uint64_t expected;
    } cases[] = {
        {v(0x1p64L), UINT64_MAX}, {tnr_const_ui64max, UINT64_MAX}, {v(0x1p63L), 0x8000000000000000ull},
        {v(-1.0L), 0},            {v(1e19L), 10000000000000000000ull}, {v(-0.5L), 0},
        {tt::pos_inf(), UINT64_MAX}, {tt::neg_inf(), 0}, {tt::snan(4), 0}, {v(12.99L), 12},
    };
    each_caller([&] {
        for (const auto &c : cases) EXPECT_EQ(tenreal_touint64_s(&c.x), c.expected) << c.x;
    });
}

}  // namespace
