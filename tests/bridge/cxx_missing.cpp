// SPDX-License-Identifier: MIT
// The C++ layer without the companion library (none lies beside this
// program, and it does not link it): the parts that need no text (value,
// cmath, state) work; the text parts link numtext, so a program that uses
// them has it loaded and cannot meet a missing companion.
#include "fpu_test.h"
#include "tenreal/cmath.hpp"
#include "tenreal/state.hpp"
#include "tenreal/value.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;
using CxxNoCompanion = FpuTest;

TEST_F(CxxNoCompanion, ThePartsWithoutTextNeedNoCompanion) {
    ASSERT_EQ(tenreal_numtext_init(), 0) << "a companion was found";
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const ext80 x = 1.5;
    EXPECT_EQ((sqrt(x * x) + reg80(x)).bits(), tt::ext(0x4000, 0xC000000000000000ull));  // 3
    const auto r = tenreal::checked([&] { return x / 0; });
    EXPECT_EQ(r.raised, tenreal::fe::divbyzero);
    EXPECT_EQ(static_cast<int>(lgamma(ext80(4))), 1);  // ln 6
    EXPECT_EQ(tenreal_numtext_init(), 0) << "nothing loaded the companion meanwhile";
}

}  // namespace
