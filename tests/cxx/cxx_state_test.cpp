// SPDX-License-Identifier: MIT
// The unit's state from C++: the control-word scope, the typed flags and the
// checked evaluation; and the guard library's C++ wrapper.
#include <stdexcept>

#include "fpu_test.h"
#include "tenreal.hpp"
#include "tenreal_guard.h"

namespace {

using tenreal::ext80;
namespace fe = tenreal::fe;

using CxxState = FpuTest;

TEST_F(CxxState, ScopeRestoresTheWordAfterNormalExitAndAfterAnException) {
    tt::fpu_load_control(0x027F);  // 53-bit, nearest
    {
        // A raw word replaces every field at once: 0x0F3F selects 64-bit precision and rounding
        // toward zero, so both fields differ from 0x027F and a partial restore would show.
        tenreal::control_scope scope(static_cast<uint16_t>(0x0F3F));
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0F3F));
        EXPECT_EQ(scope.saved(), tt::reported_cw(0x027F));
    }
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x027F));
    // The throw leaves through the scope's destructor, which runs during unwinding, before the
    // handler; the check after the catch therefore sees the restored word.
    try {
        tenreal::control_scope scope(tenreal::rounding::upward);
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0A7F));  // only the rounding changed
        throw std::runtime_error("leave");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x027F));
    {
        tenreal::control_scope scope(tenreal::precision::bits64);
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x037F));
        // and the arithmetic follows it
        EXPECT_EQ((ext80(1) + std::numeric_limits<ext80>::epsilon()).bits(),
                  tt::ext(0x3FFF, 0x8000000000000001ull));
    }
    EXPECT_EQ((ext80(1) + std::numeric_limits<ext80>::epsilon()).bits(), tt::one());  // 53-bit again
}

TEST_F(CxxState, TypedFlagsTestClearAndRaise) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const ext80 r = ext80(1) / ext80(0.0);
    EXPECT_EQ(r, std::numeric_limits<ext80>::infinity());
    // A division by zero gives an exact infinity, so inexact stays clear; a flag left set from
    // earlier would also break this equality.
    EXPECT_EQ(fe::test(), fe::divbyzero);
    fe::raise(fe::inexact | fe::underflow);
    EXPECT_EQ(fe::test(), fe::divbyzero | fe::inexact | fe::underflow);
    // The argument is a mask: of inexact and invalid only inexact is set, and the raised divbyzero
    // and underflow stay out of the answer.
    EXPECT_EQ(fe::test(fe::inexact | fe::invalid), fe::inexact);
    fe::clear(fe::divbyzero | fe::underflow);
    EXPECT_EQ(fe::test(), fe::inexact);
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_PE);
    fe::clear();
    EXPECT_FALSE(fe::any(fe::test()));
    EXPECT_EQ(~fe::invalid, fe::denormal | fe::divbyzero | fe::overflow | fe::underflow | fe::inexact);
}

TEST_F(CxxState, CheckedEvaluationReportsItsFlagsAndLeavesTheCallersAlone) {
    // The caller has traps unmasked and inexact raised.
    tt::fpu_load_control(TENREAL_CW_TRAPS);
    fe::raise(fe::inexact);
    const ext80 huge = std::numeric_limits<ext80>::max();
    bool trapped = tt::guarded([&] {
        // The masked response to overflow is infinity here, and the lost value also counts as
        // inexact, hence two flags for one product.
        const auto over = tenreal::checked([&] { return huge * 2; });
        EXPECT_EQ(over.value, std::numeric_limits<ext80>::infinity());
        EXPECT_EQ(over.raised, fe::overflow | fe::inexact);
        const auto zero = tenreal::checked([] { return ext80(-1) / ext80(0.0); });
        EXPECT_EQ(zero.value, -std::numeric_limits<ext80>::infinity());
        EXPECT_EQ(zero.raised, fe::divbyzero);
        const auto invalid = tenreal::checked([] { return sqrt(ext80(-1)); });
        EXPECT_TRUE(isnan(invalid.value));
        EXPECT_EQ(invalid.raised, fe::invalid);
        // Inexact is already raised in the caller's state, so an empty result shows that an
        // evaluation starts from clear flags and reports just its own.
        const auto none = tenreal::checked([] { return ext80(1) + ext80(2); });
        EXPECT_EQ(none.raised, fe::none);
        int runs = 0;
        const auto side = tenreal::checked([&] { ++runs; (void)(ext80(0.0) / ext80(0.0)); });
        EXPECT_EQ(side.raised, fe::invalid);
        EXPECT_EQ(runs, 1);
    });
    EXPECT_FALSE(trapped) << "nothing traps inside a checked evaluation";
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(TENREAL_CW_TRAPS));
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_PE) << "the caller's flags, as they were";
    tt::fpu_init();
}

TEST_F(CxxState, CheckedEvaluationRestoresTheStateWhenTheCallableThrows) {
    tt::fpu_load_control(0x0B3F);  // upward, masked
    // The int return type selects a value-returning callable although it always throws. The
    // division raises zero divide before the throw, so the clear flags checked below show that it
    // was discarded on the way out.
    EXPECT_THROW(tenreal::checked([]() -> int {
                     (void)(ext80(1) / ext80(0.0));
                     throw std::runtime_error("out");
                 }),
                 std::runtime_error);
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0B3F));
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(CxxState, GuardWrapperReportsTheTrapAndWhereItCameFrom) {
    const auto trap = tenreal::guarded([] {
        tenreal_loadcw(TENREAL_CW_TRAPS);
        (void)sqrt(ext80(-1));  // traps at the store inside tenreal_sqrt
    });
    ASSERT_TRUE(trap.has_value());
    EXPECT_EQ(trap->causes, TENREAL_GUARD_INVALID);
    EXPECT_EQ(trap->flags, TENREAL_SW_IE);
    EXPECT_EQ(trap->in_library, 1);
    // The callable loaded the trapping word and never put it back; after the trap the word is
    // 0x037F, so the code that follows runs masked.
    EXPECT_EQ(tt::fpu_control(), 0x037F);

    const auto outside = tenreal::guarded([] {
        tenreal_raise_exception(TENREAL_SW_ZE, 0);
        tenreal_loadcw2(TENREAL_CW_TRAPS);
        // The zero divide flag is already set when the new word unmasks it. The x87 unit delivers
        // a pending exception at the next waiting instruction, which is this one, in the test's
        // own code.
        asm volatile("fwait");
    });
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(outside->causes, TENREAL_GUARD_ZERODIVIDE);
    EXPECT_EQ(outside->in_library, 0);

    EXPECT_FALSE(tenreal::guarded([] {}).has_value());

    // a filter that declines passes the trap to the enclosing region
    int asked = 0;
    const auto outer = tenreal::guarded([&] {
        tenreal::guarded([] { tenreal_loadcw(TENREAL_CW_TRAPS); (void)(ext80(1) / ext80(0.0)); },
                         [&](const tenreal::guard_trap &t) {
                             ++asked;
                             // False for a zero divide, which declines the trap: control goes
                             // straight to the outer region, past the rest of its callable, and
                             // the filter is asked once.
                             return t.causes != TENREAL_GUARD_ZERODIVIDE;
                         });
        ADD_FAILURE() << "the inner region does not resume";
    });
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(outer.has_value());
    EXPECT_EQ(outer->causes, TENREAL_GUARD_ZERODIVIDE);
}

}  // namespace
