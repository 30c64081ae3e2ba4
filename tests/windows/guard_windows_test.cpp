// SPDX-License-Identifier: MIT
// The guarded region on Windows: what happens to faults no region takes, to
// exceptions that are not x87 faults, and to the frames a taken trap leaves.
#include <windows.h>

#include "fpu_test.h"

namespace {

constexpr int exit_code(DWORD status) { return static_cast<int>(status); }

void trap_invalid() {
    tenreal_loadcw(0x0320);
    const Ext80 minus_one = tt::ext(0xBFFF, 0x8000000000000000ull);
    asm volatile("fldt %0\n\tfsqrt\n\tfstp %%st(0)\n\tfwait" : : "m"(minus_one));
}

// A foreign handler frame on the thread's chain, as other code in a guarded
// body may register (in its own stack frame, as the system requires): it
// declines every exception and counts its unwinds.
struct Foreign {
    Foreign *next;
    void *handler;
    int *unwinds;
};

void *chain_head() {
    void *head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

extern "C" EXCEPTION_DISPOSITION __cdecl foreign_handler(EXCEPTION_RECORD *rec, void *frame, CONTEXT *, void *) {
    if (rec->ExceptionFlags & EXCEPTION_UNWINDING) ++*static_cast<Foreign *>(frame)->unwinds;
    return ExceptionContinueSearch;
}

// Registers a foreign frame, then runs f; the frame stays registered when f
// leaves by a trap.
template <class F>
__attribute__((noinline)) void with_foreign_frame(int *unwinds, F &&f) {
    Foreign frame{static_cast<Foreign *>(chain_head()), reinterpret_cast<void *>(&foreign_handler), unwinds};
    asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
    f();
    asm volatile("movl %0, %%fs:0" : : "r"(frame.next) : "memory");
}

using GuardWindows = FpuTest;

TEST_F(GuardWindows, TrapOutsideAnyRegionEndsTheProcessWithTheFaultCode) {
    EXPECT_EXIT(
        {
            trap_invalid();
            std::exit(0);
        },
        ::testing::ExitedWithCode(exit_code(STATUS_FLOAT_INVALID_OPERATION)), "");
}

TEST_F(GuardWindows, TrapEveryRegionDeclinesEndsTheProcessWithTheFaultCode) {
    auto decline = [](const tenreal_guard_trap *, void *) { return 0; };
    EXPECT_EXIT(
        {
            tt::guarded([] { tt::guarded([] { tenreal_loadcw(0x0320); tenreal_raise_exception(0x04, 0); }, nullptr,
                                 +[](const tenreal_guard_trap *, void *) { return 0; }); },
                    nullptr, decline);
            std::exit(0);
        },
        ::testing::ExitedWithCode(exit_code(STATUS_FLOAT_DIVIDE_BY_ZERO)), "");
}

TEST_F(GuardWindows, ExceptionThatIsNotAFloatingPointFaultPassesThrough) {
    EXPECT_EXIT(
        {
            tt::guarded([] { RaiseException(0xE0545231u, 0, 0, nullptr); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(exit_code(0xE0545231u)), "");
}

TEST_F(GuardWindows, TakenTrapUnwindsTheFramesAboveTheRegion) {
    void *const before = chain_head();
    int unwinds = 0;
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded([&] { with_foreign_frame(&unwinds, trap_invalid); }, &trap);
    ASSERT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    EXPECT_EQ(unwinds, 1);
    EXPECT_EQ(chain_head(), before);
}

TEST_F(GuardWindows, RegionStaysInForceAfterAnInnerRegionTookATrap) {
    void *const before = chain_head();
    tenreal_guard_trap outer{}, inner{};
    bool inner_trapped = false;
    const bool outer_trapped = tt::guarded(
        [&] {
            inner_trapped = tt::guarded([] { trap_invalid(); }, &inner);
            tenreal_loadcw(0x0320);
            tenreal_raise_exception(0x08, 0);  // overflow, for the outer region
        },
        &outer);
    EXPECT_TRUE(inner_trapped);
    EXPECT_TRUE(outer_trapped);
    EXPECT_EQ(inner.causes, TENREAL_GUARD_INVALID);
    EXPECT_EQ(outer.causes, TENREAL_GUARD_OVERFLOW);
    EXPECT_EQ(chain_head(), before);
}

TEST_F(GuardWindows, FilterSeesTheTrapBeforeAnythingIsUnwound) {
    struct Seen {
        int calls;
        uint32_t causes;
        uint16_t control;
        int unwinds_at_filter;
        int unwinds;
    } seen{0, 0, 0, -1, 0};
    auto filter = [](const tenreal_guard_trap *t, void *ctx) {
        auto *s = static_cast<Seen *>(ctx);
        ++s->calls;
        s->causes = t->causes;
        s->control = t->control;
        s->unwinds_at_filter = s->unwinds;
        return 1;
    };
    tenreal_guard_trap trap{};
    ASSERT_TRUE(tt::guarded(
        [&] {
            with_foreign_frame(&seen.unwinds, [] {
                tenreal_loadcw(0x0330);  // underflow and precision masked
                tenreal_raise_exception(0x08, 0);
            });
        },
        &trap, filter, &seen));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.causes, TENREAL_GUARD_OVERFLOW);
    EXPECT_EQ(seen.control, tt::reported_cw(0x0330));
    EXPECT_EQ(seen.unwinds_at_filter, 0);
    EXPECT_EQ(seen.unwinds, 1);
}

}  // namespace

namespace {

TEST_F(GuardWindows, FilterRunsOnAFreshUnit) {
    // As a signal handler does on Linux: the pending exception stays in the
    // trap record, so the filter may use the unit without trapping again.
    struct Seen {
        uint16_t status, control;
    } seen{0xFFFF, 0xFFFF};
    auto filter = [](const tenreal_guard_trap *, void *ctx) {
        auto *s = static_cast<Seen *>(ctx);
        asm volatile("fwait\n\tfnstcw %0" : "=m"(s->control));
        s->status = tt::fpu_status();
        return 1;
    };
    tenreal_guard_trap trap{};
    ASSERT_TRUE(tt::guarded([] { trap_invalid(); }, &trap, filter, &seen));
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    EXPECT_EQ(seen.control, 0x037F);
    EXPECT_EQ(seen.status & 0x3F, 0);
}

}  // namespace
