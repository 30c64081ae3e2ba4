// SPDX-License-Identifier: MIT
// ext80 and reg80 results do not depend on the compiler's flags: this file
// is built with -O0, -O3, -O3 -ffast-math and -O2 -frounding-math (and by
// Clang), and every build must see the unit's own results: quotients of
// constants under each rounding direction (not a value folded at compile
// time), the same expression before, inside and after a control-word scope
// (not shared across it), a loop that changes the word (not hoisted), the
// order of operations kept, NaNs and signed zeros kept.
#include <cstdint>

#include "fpu_test.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;
using tenreal::rounding;

// The quotients of 1 by 3 and by 7 in each direction, worked out by hand
// from their binary expansions: 1/3 = 1.0101...b x 2^-2 (the bits after the
// 64th are 1010..., above half), 1/7 = 1.001001...b x 2^-3 (after the 64th,
// 0010..., below half).
struct Quotients {
    rounding direction;
    uint64_t third, seventh;
};
const Quotients kQuotients[] = {
    {rounding::to_nearest, 0xAAAAAAAAAAAAAAABull, 0x9249249249249249ull},
    {rounding::downward, 0xAAAAAAAAAAAAAAAAull, 0x9249249249249249ull},
    {rounding::upward, 0xAAAAAAAAAAAAAAABull, 0x924924924924924Aull},
    {rounding::toward_zero, 0xAAAAAAAAAAAAAAAAull, 0x9249249249249249ull},
};

using Immunity = FpuTest;

TEST_F(Immunity, QuotientsOfConstantsAreTheUnitsInEveryDirection) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    for (const Quotients &q : kQuotients) {
        tenreal::control_scope scope(q.direction);
        EXPECT_EQ((ext80(1) / 3).bits(), tt::ext(0x3FFD, q.third)) << static_cast<int>(q.direction);
        EXPECT_EQ((ext80(1) / 7).bits(), tt::ext(0x3FFC, q.seventh)) << static_cast<int>(q.direction);
        EXPECT_EQ((reg80(1) / 3).bits(), tt::ext(0x3FFD, q.third)) << static_cast<int>(q.direction);
        EXPECT_EQ((reg80(1) / reg80(7)).bits(), tt::ext(0x3FFC, q.seventh)) << static_cast<int>(q.direction);
    }
}

template <class T>
void same_expression_around_a_scope() {
    const T one = 1, seven = 7;
    const T before = one / seven;
    T inside;
    {
        tenreal::control_scope scope(rounding::upward);
        inside = one / seven;
    }
    const T after = one / seven;
    EXPECT_EQ(T(before).bits(), tt::ext(0x3FFC, 0x9249249249249249ull));
    EXPECT_EQ(T(inside).bits(), tt::ext(0x3FFC, 0x924924924924924Aull));
    EXPECT_EQ(T(after).bits(), tt::ext(0x3FFC, 0x9249249249249249ull));
}

TEST_F(Immunity, AnExpressionIsNotSharedAcrossAControlWordChange) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    same_expression_around_a_scope<ext80>();
    same_expression_around_a_scope<reg80>();
}

TEST_F(Immunity, ALoopThatChangesTheWordIsNotHoisted) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const reg80 one = 1, seven = 7;
    reg80 results[4];
    for (int i = 0; i < 4; ++i) {
        tenreal::control_scope scope(kQuotients[i].direction);
        results[i] = one / seven;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i].bits(), tt::ext(0x3FFC, kQuotients[i].seventh)) << i;
}

TEST_F(Immunity, OrderNaNsAndSignedZerosAreKept) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const reg80 big = reg80(1e20), small = 1;
    EXPECT_EQ(((big + small) - big).bits(), tt::pos_zero());  // no reassociation
    const ext80 ebig = 1e20, esmall = 1;
    EXPECT_EQ(((ebig + esmall) - ebig).bits(), tt::pos_zero());
    const reg80 nan = std::numeric_limits<reg80>::quiet_NaN();
    EXPECT_TRUE(isnan(nan));
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    const reg80 zero = 0;
    EXPECT_EQ((-zero).bits(), tt::neg_zero());
    EXPECT_EQ((zero * reg80(-1)).bits(), tt::neg_zero());
    EXPECT_EQ((ext80(0.0) * -1).bits(), tt::neg_zero());
    tt::fpu_clear();
    EXPECT_EQ((reg80(1) / zero).bits(), tt::pos_inf());
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_ZE) << "the division raised its zero divide, nothing else";
    // a square root under upward rounding is the unit's
    tenreal::control_scope scope(rounding::upward);
    const Ext80 two = tt::ext(0x4000, 0x8000000000000000ull);
    Ext80 unit;
    tenreal_sqrt(&two, &unit);
    EXPECT_EQ(sqrt(reg80(2)).bits(), unit);
    EXPECT_EQ(sqrt(ext80(2)).bits(), unit);
    EXPECT_NE(sqrt(reg80(2)).bits(), tenreal::numbers::sqrt2.bits()) << "the nearest value is below sqrt(2)";
}

}  // namespace
