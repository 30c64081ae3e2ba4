// SPDX-License-Identifier: MIT
// The neighbouring value.  Random operands are checked against a reference
// built on the order of the encodings: each non-negative finite value or
// infinity has an index (denormals 0 .. 2^63 - 1, then 2^63 per binade),
// negative values the negated index, and the neighbour is the value of the
// next index.
#include <cstdint>

#include "fpu_test.h"
#include "operands.h"

namespace {

using tt::ext;

// Checks tenreal_nextafter against listed encodings and against a model that does no
// floating-point arithmetic. index_of turns an operand into its place in the order of values, plus
// moves one place towards the other operand, and from_index turns the place back into bits, which
// must equal what the library stored. The tests also pin the exception flags: a step leaves at
// most the denormal flag, never overflow or underflow. Flags are sticky, so the loops clear them
// after each call before the next comparison.
constexpr uint16_t IE = 0x01, DE = 0x02;
constexpr uint64_t kInt = 0x8000000000000000ull;

Ext80 v(long double x) { return tt::from_ld(x); }  // exact for the literals used here
// An unnormal (exponent set, integer bit clear), which x87 arithmetic never produces, so a
// destination that was not written cannot pass for a computed result.
Ext80 garbage() { return ext(0x1234, 0x5555555555555555ull); }

// An index as e * 2^63 + l with 0 <= l < 2^63 (e may be negative), which
// fits no machine integer but orders and steps simply.
struct Index {
    // The sign lives in e, because l is never negative: the index -1 is {-1, 2^63 - 1}.
    int64_t e;
    uint64_t l;
    bool operator==(const Index &o) const { return e == o.e && l == o.l; }
    bool operator<(const Index &o) const { return e < o.e || (e == o.e && l < o.l); }
};

constexpr uint64_t kLow = kInt - 1;

// A nonzero l borrows one from e to stay within 0 .. 2^63 - 1: {0, 1} becomes {-1, 2^63 - 1}, that
// is -2^63 + 2^63 - 1 = -1. For l = 0 that form would give l = 2^63, out of range, hence the
// separate case. Negating twice gives the index back, which from_index relies on.
Index negated(Index i) {
    if (i.l == 0) return {-i.e, 0};
    return {-i.e - 1, kInt - i.l};
}

Index plus(Index i, int d) {  // d in [-2, 2]
    // The carry from l into e is the step from one binade to the next: {0x7FFE, kLow} plus one is
    // {0x7FFF, 0}, infinity.
    for (; d > 0; --d) i = (i.l == kLow) ? Index{i.e + 1, 0} : Index{i.e, i.l + 1};
    for (; d < 0; ++d) i = (i.l == 0) ? Index{i.e - 1, kLow} : Index{i.e, i.l - 1};
    return i;
}

// Both zeros map to {0, 0}, so they compare equal here. For a nonzero exponent the integer bit is
// dropped unchecked, so an unnormal would share the index of a normal number; callers must screen
// out unsupported encodings and NaNs first.
Index index_of(const Ext80 &x) {
    const int64_t e = tt::se_of(x) & 0x7FFF;
    const uint64_t s = tt::sig_of(x);
    // exponent 0: the significand itself (a pseudo-denormal lands where the
    // normal number of the same value is)
    const Index mag = e == 0 ? Index{static_cast<int64_t>(s >> 63), s & kLow} : Index{e, s & kLow};
    return (tt::se_of(x) & 0x8000) ? negated(mag) : mag;
}

// Inverse of index_of for indices from minus to plus infinity. The index of zero carries no sign,
// so the caller supplies it. A pseudo-denormal does not come back as itself: {1, 0} is encoded as
// the smallest normal.
Ext80 from_index(Index i, bool negative_zero) {
    if (i == Index{0, 0}) return ext(negative_zero ? 0x8000 : 0, 0);
    const bool negative = i.e < 0;
    const Index mag = negative ? negated(i) : i;
    const uint16_t sign = negative ? 0x8000 : 0;
    const uint16_t e = static_cast<uint16_t>(mag.e);
    return ext(static_cast<uint16_t>(sign | e), e ? (mag.l | kInt) : mag.l);
}

// Pseudo-denormals count too, since the test is a zero exponent with any nonzero significand; the
// unit raises its denormal flag for both kinds.
bool is_denormal_operand(const Ext80 &x) { return (tt::se_of(x) & 0x7FFF) == 0 && tt::sig_of(x) != 0; }

using NextAfter = FpuTest;

struct Case {
    Ext80 x, y, expected;
};

TEST_F(NextAfter, ListedCases) {
    const Ext80 smallest = ext(0x0000, 1), largest_denormal = ext(0x0000, ~kInt);
    const Case cases[] = {
        {v(1), v(2), ext(0x3FFF, kInt | 1)},
        {v(1), v(0), ext(0x3FFE, ~0ull)},
        {v(0), v(1), smallest},
        {v(-0.0L), v(1), smallest},
        {v(0), v(-1), ext(0x8000, 1)},
        {v(0), v(-0.0L), v(0)},
        {v(-0.0L), v(0), v(-0.0L)},
        {v(3), v(3), v(3)},
        {tnr_const_max, tt::pos_inf(), tt::pos_inf()},
        {tt::neg_inf(), v(0), ext(0xFFFE, ~0ull)},
        {tt::pos_inf(), tt::pos_inf(), tt::pos_inf()},
        {tnr_const_min, v(0), largest_denormal},
        {largest_denormal, v(1), tnr_const_min},
        {smallest, v(-1), v(0)},
        {ext(0x8000, 1), tt::pos_inf(), v(-0.0L)},
        {v(-1), v(-2), ext(0xBFFF, kInt | 1)},
        {v(-1), tt::pos_inf(), ext(0xBFFE, ~0ull)},
        // A pseudo-denormal steps as the smallest normal would.
        {ext(0x0000, kInt), v(0), largest_denormal},
        {ext(0x0000, kInt), v(1), ext(0x0001, kInt | 1)},
    };
    for (const Case &c : cases) {
        Ext80 dst = garbage();
        EXPECT_EQ(tenreal_nextafter(&c.x, &c.y, &dst), &dst);
        EXPECT_EQ(dst, c.expected) << c.x << " toward " << c.y;
        // An operand of either side is enough to raise the flag. A denormal result is not:
        // stepping from 1 towards 0 or from the smallest normal down to a denormal expects no flag
        // at all.
        const uint16_t de = (is_denormal_operand(c.x) || is_denormal_operand(c.y)) ? DE : 0;
        EXPECT_EQ(tt::fpu_flags(), de) << "only the comparison's denormal flag: " << c.x;
        tt::fpu_clear();
    }
}

TEST_F(NextAfter, RandomOperandsStepToTheNextEncoding) {
    tc::Operands ops(0xBEEF);
    for (int i = 0; i < 20000; ++i) {
        Ext80 x, y;
        do x = ops.any(); while (tenreal_isnan(&x) || tenreal_isunsupport(&x));
        // Even rounds start from y = x, which has already passed the screen, so the loop ends
        // after one pass.
        do y = (i % 2) ? ops.any() : x; while (tenreal_isnan(&y) || tenreal_isunsupport(&y));
        if (i % 2 == 0) {  // y a few encodings away from x: the close calls
            const Index j = plus(index_of(x), static_cast<int>(ops.bits() % 5) - 2);
            const Index inf = {0x7FFF, 0};
            // Steps that reach or pass an infinity are dropped and y stays equal to x, because
            // from_index would build a NaN or a wrapped exponent beyond that point.
            if (negated(inf) < j && j < inf) y = from_index(j, false);
        }
        const Index ix = index_of(x), iy = index_of(y);
        Ext80 expected;
        // With equal indices x must come back in its own encoding, so it is not rebuilt: -0
        // towards +0 stays -0, and a pseudo-denormal keeps its form.
        if (ix == iy) expected = x;
        else expected = from_index(plus(ix, ix < iy ? 1 : -1), tt::se_of(x) & 0x8000);
        // The expected value is computed once outside this loop, so the step must not depend on
        // the caller's rounding control.
        for (uint16_t cw : tc::kModes) {
            tt::fpu_load_control(cw);
            Ext80 dst;
            tenreal_nextafter(&x, &y, &dst);
            ASSERT_EQ(dst, expected) << x << " toward " << y;
            const uint16_t de = (is_denormal_operand(x) || is_denormal_operand(y)) ? DE : 0;
            ASSERT_EQ(tt::fpu_flags(), de) << x << " toward " << y;
            tt::fpu_clear();
        }
    }
}

// Rows with a signalling NaN on either side expect IE, even when the quiet one is the result; rows
// with quiet NaNs alone expect no flag.
TEST_F(NextAfter, NansPropagateAsTheUnitAddsThem) {
    struct NanCase {
        Ext80 x, y, expected;
        uint16_t flags;
    } cases[] = {
        {tt::qnan(5), v(1), tt::qnan(5), 0},
        {v(1), tt::qnan(5, true), tt::qnan(5, true), 0},
        {tt::snan(5), v(1), tt::qnan(5), IE},
        {v(1), tt::snan(6, true), tt::qnan(6, true), IE},
        // Of two NaNs the larger significand, quieted: a quiet one beats a
        // signalling one.
        {tt::qnan(1), tt::snan(0x3000000000000000ull), tt::qnan(1), IE},
        {tt::snan(0x100), tt::snan(0x200, true), tt::qnan(0x200, true), IE},
        {tt::qnan(9), tt::qnan(3, true), tt::qnan(9), 0},
    };
    for (const NanCase &c : cases) {
        Ext80 dst = garbage();
        tenreal_nextafter(&c.x, &c.y, &dst);
        EXPECT_EQ(dst, c.expected) << c.x << " toward " << c.y;
        EXPECT_EQ(tt::fpu_flags(), c.flags);
        tt::fpu_clear();
    }
}

TEST_F(NextAfter, UnsupportedEncodingsGiveTheIndefiniteWithInvalid) {
    const Ext80 unsupported[] = {
        ext(0x3FFF, 0x4000000000000000ull),  // unnormal
        ext(0x4000, 0),                      // pseudo-zero
        ext(0x7FFF, 0),                      // pseudo-infinity
        ext(0xFFFF, 0x0000000000000123ull),  // pseudo-NaN
    };
    for (const Ext80 &u : unsupported) {
        // The bad encoding is tried as the start and as the target, since either one must spoil
        // the result.
        for (int side = 0; side < 2; ++side) {
            Ext80 dst = garbage();
            const Ext80 one = v(1);
            if (side == 0) tenreal_nextafter(&u, &one, &dst);
            else tenreal_nextafter(&one, &u, &dst);
            EXPECT_EQ(dst, tt::indefinite()) << u;
            EXPECT_EQ(tt::fpu_flags(), IE) << u;
            tt::fpu_clear();
        }
    }
}

TEST_F(NextAfter, ReachingInfinityOrADenormalTrapsNothingEvenUnmasked) {
    Ext80 up, down;
    const Ext80 inf = tt::pos_inf(), zero = v(0);
    EXPECT_FALSE(tt::guarded([&] {
        tt::fpu_load_control(0x0340);  // every exception unmasked
        tenreal_nextafter(&tnr_const_max, &inf, &up);
        tenreal_nextafter(&tnr_const_min, &zero, &down);
        // Masks everything again before leaving the guarded code, so the comparisons below run
        // under the usual control word.
        tt::fpu_load_control(0x037F);
    }));
    EXPECT_EQ(up, tt::pos_inf());
    EXPECT_EQ(down, ext(0x0000, ~kInt));
}

// The untouched garbage in dst shows that the trap comes ahead of the store, so a handler still
// finds the old destination.
TEST_F(NextAfter, UnmaskedDenormalOperandTrapsBeforeStoring) {
    const Ext80 d = ext(0x0000, 8), one = v(1);
    Ext80 dst = garbage();
    tenreal_guard_trap trap{};
    EXPECT_TRUE(tt::guarded(
        [&] {
            tt::fpu_load_control(0x037F & ~DE);
            tenreal_nextafter(&d, &one, &dst);
        },
        &trap));
    EXPECT_EQ(trap.flags, DE);
    EXPECT_EQ(dst, garbage());
}

// With dst equal to x, the library must be done with x before it writes; the result is 1 + 2^-63,
// one unit in the last place above 1.
TEST_F(NextAfter, DestinationMayBeAnArgument) {
    Ext80 x = v(1);
    const Ext80 two = v(2);
    tenreal_nextafter(&x, &two, &x);
    EXPECT_EQ(x, ext(0x3FFF, kInt | 1));
}

}  // namespace
