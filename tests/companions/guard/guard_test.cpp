// SPDX-License-Identifier: MIT
#include <csignal>

#include "fpu_test.h"

using Guard = FpuTest;

TEST_F(Guard, CatchesAnUnmaskedInvalidOperationWithItsCause) {
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [] {
            tenreal_loadcw(0x0320);
            Ext80 m = tt::ext(0xBFFF, 0x8000000000000000ull);  // -1
            asm volatile("fldt %0\n\tfsqrt\n\tfstp %%st(0)\n\tfwait" ::"m"(m));
        },
        &trap);
    ASSERT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    EXPECT_EQ(trap.flags, 0x01u);
    EXPECT_EQ(trap.control & 0x1F3F, 0x0320);
    EXPECT_EQ(tt::fpu_control(), 0x037F);  // left initialised
    EXPECT_EQ(tt::fpu_status(), 0);
}

TEST_F(Guard, BodyThatDoesNotTrapReturnsNormally) {
    int ran = 0;
    EXPECT_FALSE(tt::guarded([&] { ran = 1; }));
    EXPECT_EQ(ran, 1);
}

TEST_F(Guard, DecliningFilterPassesTheTrapToTheEnclosingRegion) {
    tenreal_guard_trap outer{};
    int inner_asked = 0;
    auto decline = [](const tenreal_guard_trap *, void *ctx) {
        ++*static_cast<int *>(ctx);
        return 0;
    };
    const bool trapped = tt::guarded(
        [&] {
            tenreal_guard_trap inner{};
            tt::guarded([] { tenreal_loadcw(0x0320); tenreal_raise_exception(0x04, 0); }, &inner, decline,
                    &inner_asked);
            ADD_FAILURE() << "inner region should not resume";
        },
        &outer);
    EXPECT_TRUE(trapped);
    EXPECT_EQ(inner_asked, 1);
    EXPECT_EQ(outer.causes, TENREAL_GUARD_ZERODIVIDE);
}

TEST_F(Guard, TellsATrapInsideTheLibraryFromOneInTheCaller) {
    tenreal_guard_trap inside{}, outside{};
    // tenreal_loadcw waits inside the call; tenreal_loadcw2 leaves the trap
    // to the caller's next waiting instruction.
    ASSERT_TRUE(tt::guarded([] { tenreal_raise_exception(0x01, 0); tenreal_loadcw(0x0320); }, &inside));
    ASSERT_TRUE(tt::guarded(
        [] {
            tenreal_raise_exception(0x01, 0);
            tenreal_loadcw2(0x0320);
            asm volatile("fwait");
        },
        &outside));
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&inside, reinterpret_cast<const void *>(&tenreal_loadcw)));
    EXPECT_FALSE(tenreal_guard_trap_in_module_of(&outside, reinterpret_cast<const void *>(&tenreal_loadcw)));
}

#ifdef _WIN32
// The system ends a process whose integer divide fault nobody handles with
// the fault's code, STATUS_INTEGER_DIVIDE_BY_ZERO.
#define DIES_OF_INTEGER_DIVIDE ::testing::ExitedWithCode(static_cast<int>(0xC0000094u))
#else
#define DIES_OF_INTEGER_DIVIDE ::testing::KilledBySignal(SIGFPE)
#endif

TEST_F(Guard, IntegerDivideFaultIsNotTaken) {
    // A fault that is not a floating-point one reaches the default
    // disposition: the child dies of it.
    EXPECT_EXIT(
        {
            tt::guarded([] {
                int n = 1, zero = 0;
                asm volatile("cltd\n\tidivl %1" : "+a"(n) : "r"(zero) : "edx");
            });
            std::exit(0);
        },
        DIES_OF_INTEGER_DIVIDE, "");
}

TEST_F(Guard, ABodyLeftByAnExceptionEndsItsRegion) {
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [] {
            try {
                tt::guarded([] { throw 42; });
            } catch (int) {
            }
            // This trap belongs to the enclosing region, not to the one the
            // exception left.
            tenreal_loadcw(0x0320);
            tenreal_raise_exception(0x08, 0);
        },
        &trap);
    EXPECT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_OVERFLOW);
}
