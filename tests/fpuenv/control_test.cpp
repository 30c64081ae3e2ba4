// SPDX-License-Identifier: MIT
// Control word, status word and exceptions.
#include <atomic>
#include <thread>
#include <vector>

#include "fpu_test.h"

namespace {

using Control = FpuTest;

// The 28-byte environment that FNSTENV stores in its 32-bit format. The r fields are the unused
// upper halves of the 16-bit registers and are left out of the comparisons.
struct Env {
    uint16_t control, r0, status, r1, tags, r2;
    uint32_t ip;
    uint16_t ip_selector, opcode;
    uint32_t operand;
    uint16_t operand_selector, r3;
};
// FNSTENV writes 28 bytes whatever the struct holds, so padding or a missing field would misplace
// values or overrun it.
static_assert(sizeof(Env) == 28);

Env env_now() {
    Env e;
    // FNSTENV masks all exceptions once it has stored the environment. Loading the image straight
    // back restores the control word, so taking a snapshot does not alter what is being observed.
    asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(e) : : "memory");
    return e;
}

int top_of(uint16_t status) { return (status >> 11) & 7; }

// The values stay on the register stack after the return, so a caller needs pop_all or a reset
// afterwards. From an empty stack, three pushes move TOP from 0 to 5.
void push_ones(int n) {
    for (int i = 0; i < n; ++i) asm volatile("fld1" ::: "memory");
}
// Storing st(0) to itself and popping frees one register without arithmetic, so no flag changes as
// long as n registers are in use.
void pop_all(int n) {
    for (int i = 0; i < n; ++i) asm volatile("fstp %%st(0)" ::: "memory");
}

// Sets IE with a masked 0/0 of the test's own.
void make_invalid_flag() { asm volatile("fldz\n\tfld %%st(0)\n\tfdivrp\n\tfstp %%st(0)" ::: "memory"); }
// Sets PE with a 1/3 (PE masked).
void make_precision_flag() {
    // Builds 3 as 1 + 1 + 1 exactly, then divides 1 by it, so the quotient is the only inexact
    // step. Both operands are popped, which leaves TOP as it was.
    asm volatile(
        "fld1\n\tfld1\n\tfadd %%st(0), %%st\n\tfadd %%st(1), %%st\n\tfdivr %%st(1), %%st\n\t"
        "fstp %%st(0)\n\tfstp %%st(0)" ::: "memory");
}
// Sets ZE with a masked 1/0 and PE with a masked 1/3.
void make_zero_divide_and_precision_flags() {
    // 1/0 gives an exact infinity and so sets ZE without PE; the second helper is needed for the
    // precision flag.
    asm volatile("fldz\n\tfld1\n\tfdiv %%st(1), %%st\n\tfstp %%st(0)\n\tfstp %%st(0)" ::: "memory");
    make_precision_flag();
}

// An invalid-operation exception pending in the unit: the flag is set and
// the control word unmasks it, but no waiting instruction has run yet.
void make_pending_invalid() {
    // The masked word has to come first, or the 0/0 could trap by itself. The last load must be
    // the non-waiting one, since tenreal_loadcw would deliver the exception here instead of
    // leaving it pending.
    tt::fpu_load_control(0x037F);
    make_invalid_flag();
    tenreal_loadcw2(0x0320);
}

// Any function of the library serves as a marker for its module. The tests use it to tell a trap
// raised inside a library call from one raised in their own code.
const void *library() { return reinterpret_cast<const void *>(&tenreal_loadcw); }

TEST_F(Control, ResetGivesTheInitialState) {
    // Rounding toward zero and 24-bit precision both differ from the initial 0x037F, so a reset
    // that left the control word alone would be noticed.
    tt::fpu_load_control(0x0C7F);
    make_zero_divide_and_precision_flags();
    push_ones(2);
    tenreal_reset();
    EXPECT_EQ(tenreal_storecw(), 0x037Fu);
    EXPECT_EQ(tenreal_get_status(), 0u);
    // Two tag bits per register, and 11 means empty, so 0xFFFF says that all eight are free.
    EXPECT_EQ(tt::fpu_tags(), 0xFFFF);
}

TEST_F(Control, Reset2KeepsOnlyTheControlWord) {
    tenreal_clear87();
    // Only precision is masked in this word, which is why the flag made next must be PE: it can be
    // set without trapping.
    tenreal_loadcw(0x0320);
    make_precision_flag();
    push_ones(3);
    ASSERT_NE(tt::fpu_status(), 0);
    tenreal_reset2();
    EXPECT_EQ(tenreal_storecw(), tt::reported_cw(0x0320));
    EXPECT_EQ(tt::fpu_status(), 0);
    EXPECT_EQ(tt::fpu_tags(), 0xFFFF);
}

TEST_F(Control, ResetsDoNotDeliverAPendingException) {
    // The order counts: the check after the loop reads the control word left by the last call,
    // which has to be tenreal_reset2.
    for (auto reset : {tenreal_reset, tenreal_reset2}) {
        make_pending_invalid();
        EXPECT_FALSE(tt::guarded([&] {
            reset();
            // Would deliver anything that the reset had left pending.
            asm volatile("fwait");
        }));
        EXPECT_EQ(tt::fpu_status(), 0);
    }
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0320));  // reset2 kept it
}

TEST_F(Control, StoredControlWordsAreWhatTheUnitReports) {
    const uint16_t words[] = {0x037F, 0x0320, 0x033F, 0x0F3F, 0x173F, 0x1B3F,
                              0x1F3F, 0x1FBF, 0x0000, 0xFFFF, 0x027F, 0x00BF};
    for (uint16_t w : words) {
        SCOPED_TRACE(w);
        tenreal_loadcw(0xABCD0000u | w);  // only the low 16 bits count
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(w));
        EXPECT_EQ(tenreal_storecw(), tt::reported_cw(w));
        EXPECT_EQ(tenreal_storecw2(), tt::reported_cw(w));
        EXPECT_EQ(tenreal_storecw(), (w & TENREAL_CW_FIELDS) | TENREAL_CW_READS_AS_ONE);  // as the header says
        // Without this reset the word from tenreal_loadcw would still be in place, and the checks
        // on tenreal_loadcw2 would pass even if it did nothing.
        tenreal_reset();
        tenreal_loadcw2(0xFFFF0000u | w);
        EXPECT_EQ(tt::fpu_control(), tt::reported_cw(w));
        EXPECT_EQ(tenreal_storecw2(), tt::reported_cw(w));
        tenreal_reset();
    }
    tenreal_loadcw(0x0320);
    EXPECT_EQ(tenreal_storecw(), 0x0360u);
}

TEST_F(Control, LoadedRoundingAndPrecisionGovernTheArithmetic) {
    struct Case {
        uint16_t cw;
        uint64_t third;  // significand of 1/3 under cw
    };
    // The bits of 1/3 repeat as 1010, so nearest and upward end in AB, downward and toward zero in
    // AA. At 53 bits the dropped tail is below half and the kept bits stand, ending in A800; at 24
    // bits it is above half and rounds up to AAAAAB.
    const Case cases[] = {
        {0x033F, 0xAAAAAAAAAAAAAAABull}, {0x0F3F, 0xAAAAAAAAAAAAAAAAull}, {0x173F, 0xAAAAAAAAAAAAAAAAull},
        {0x1B3F, 0xAAAAAAAAAAAAAAABull}, {0x023F, 0xAAAAAAAAAAAAA800ull}, {0x003F, 0xAAAAAB0000000000ull},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cw);
        tenreal_loadcw(c.cw);
        Ext80 r;
        // The operands are made in the unit from small exact sums, so the division alone depends
        // on the loaded control word.
        asm volatile("fld1\n\tfld1\n\tfadd %%st(0), %%st\n\tfadd %%st(1), %%st\n\tfdivr %%st(1), %%st\n\t"
                     "fstpt %0\n\tfstp %%st(0)"
                     : "=m"(r));
        EXPECT_EQ(r, tt::ext(0x3FFD, c.third));
    }
}

TEST_F(Control, Loadcw2ChangesNothingButTheControlWord) {
    tt::fpu_load_control(0x033F);
    make_zero_divide_and_precision_flags();
    push_ones(2);
    const Env before = env_now();
    tenreal_loadcw2(0x0F20);
    const Env after = env_now();
    tt::fpu_init();  // the now unmasked flags are pending: leave without a waiting instruction
    EXPECT_EQ(after.control, tt::reported_cw(0x0F20));
    EXPECT_EQ(after.status & 0x7F7F, before.status & 0x7F7F);  // ES and B follow the new masks
    EXPECT_EQ(after.status & 0x80, 0x80);  // precision and zero-divide are now unmasked
    EXPECT_EQ(after.tags, before.tags);
    // Loading a control word does not update the last-instruction pointers. A change here would
    // mean that the call had executed some other x87 instruction.
    EXPECT_EQ(after.ip, before.ip);
    EXPECT_EQ(after.opcode, before.opcode);
    EXPECT_EQ(after.operand, before.operand);
}

TEST_F(Control, LoadcwDeliversANewlyUnmaskedExceptionInsideTheCallLoadcw2AtTheCaller) {
    tt::fpu_load_control(0x037F);
    // Set while still masked, so the exception becomes pending only through the word loaded next.
    make_invalid_flag();
    tenreal_guard_trap inside{};
    ASSERT_TRUE(tt::guarded([] { tenreal_loadcw(0x0320); }, &inside));
    EXPECT_EQ(inside.causes, TENREAL_GUARD_INVALID);
    // The mask keeps the exception masks, precision, rounding and infinity bits, leaving out bit
    // 6, which reads as one.
    EXPECT_EQ(inside.control & 0x1F3F, 0x0320);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&inside, library()));

    tt::fpu_load_control(0x037F);
    make_invalid_flag();
    tenreal_guard_trap outside{};
    // Set between the call and the wait, so it shows that tenreal_loadcw2 had returned before the
    // trap came.
    bool returned = false;
    ASSERT_TRUE(tt::guarded(
        [&] {
            tenreal_loadcw2(0x0320);
            returned = true;
            asm volatile("fwait");
            ADD_FAILURE() << "the caller's wait should have trapped";
        },
        &outside));
    EXPECT_TRUE(returned);
    EXPECT_EQ(outside.causes, TENREAL_GUARD_INVALID);
    EXPECT_FALSE(tenreal_guard_trap_in_module_of(&outside, library()));
}

TEST_F(Control, NonWaitingMembersReturnWhileAnExceptionIsPending) {
    make_pending_invalid();
    uint32_t cw = 0, sw = 0, flags = 0;
    EXPECT_FALSE(tt::guarded([&] {
        cw = tenreal_storecw2();
        sw = tenreal_get_status();
        flags = tenreal_exceptionflags(0x3F);
    }));
    EXPECT_EQ(cw, tt::reported_cw(0x0320));
    EXPECT_EQ(sw & 0x80FF, 0x8081u);  // IE with ES and B
    EXPECT_EQ(flags, 0x01u);

    tenreal_guard_trap trap{};
    // Unlike tenreal_storecw2 above, this one waits before it stores, so the pending exception
    // arrives inside the library.
    ASSERT_TRUE(tt::guarded([] { tenreal_storecw(); }, &trap));
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, library()));

    tt::fpu_load_control(0x0320);
    make_pending_invalid();
    ASSERT_TRUE(tt::guarded([] { tenreal_fwait(); }, &trap));
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, library()));

    make_pending_invalid();
    // Clearing the flags withdraws the pending exception, so the wait that follows finds nothing
    // to deliver.
    EXPECT_FALSE(tt::guarded([] {
        tenreal_clear87();
        tenreal_fwait();
    }));
}

TEST_F(Control, FwaitReturnsWithNothingPending) {
    tt::fpu_load_control(0x0320);
    EXPECT_FALSE(tt::guarded([] { tenreal_fwait(); }));
}

TEST_F(Control, Clear87ClearsTheFlagsOnly) {
    tt::fpu_load_control(0x033F);
    make_zero_divide_and_precision_flags();
    make_invalid_flag();
    // A word other than the initial one and a register in use make a full reset distinguishable
    // from clearing the flags: a reset would change the control word, TOP and the tags.
    tt::fpu_load_control(0x0F3F);
    push_ones(1);
    const Env before = env_now();
    ASSERT_NE(before.status & 0x3F, 0);
    tenreal_clear87();
    const Env after = env_now();
    pop_all(1);
    // Covers the six exception flags, the stack fault bit, ES and B.
    EXPECT_EQ(after.status & 0x80FF, 0);
    EXPECT_EQ(top_of(after.status), top_of(before.status));
    EXPECT_EQ(after.control, before.control);
    EXPECT_EQ(after.tags, before.tags);
}

TEST_F(Control, ExceptionFlagsMasksTheLowByteAndClearsNothing) {
    tt::fpu_load_control(0x033F);
    make_zero_divide_and_precision_flags();
    make_invalid_flag();
    const uint16_t sw = tt::fpu_status();
    // 0x25 is IE (0x01), ZE (0x04) and PE (0x20), the flags set by the two helpers.
    ASSERT_EQ(sw & 0x3F, 0x25);
    EXPECT_EQ(tenreal_exceptionflags(0xFFFFFFFFu), sw & 0xFFu);
    EXPECT_EQ(tenreal_exceptionflags(0x04), 0x04u);
    // 0x1A asks for DE, OE and UE, none of which is set. The next request has only bits above the
    // low byte, so condition codes and TOP must not leak into the answer.
    EXPECT_EQ(tenreal_exceptionflags(0x1A), 0u);
    EXPECT_EQ(tenreal_exceptionflags(0xFFFFFF00u), 0u);
    EXPECT_EQ(tt::fpu_status(), sw);
}

TEST_F(Control, RaiseExceptionUnderTrapsDeliversInvalidOperationInsideTheCall) {
    tenreal_loadcw(0x0320);
    tenreal_guard_trap trap{};
    ASSERT_TRUE(tt::guarded([] { tenreal_raise_exception(1, 0); }, &trap));
    EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
    EXPECT_EQ(trap.flags, 0x01u);
    // The mask leaves out bits 11 to 13, which hold TOP.
    EXPECT_EQ(trap.status & 0xC7FF, 0x8081);  // IE, ES, B; no condition bits
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, library()));
}

TEST_F(Control, RaiseExceptionMaskedReplacesEarlierFlags) {
    tenreal_loadcw(0x033F);
    make_zero_divide_and_precision_flags();
    ASSERT_EQ(tt::fpu_flags(), 0x24);
    EXPECT_FALSE(tt::guarded([] { tenreal_raise_exception(1, 0); }));
    EXPECT_EQ(tenreal_exceptionflags(0x3F), 1u);
}

TEST_F(Control, RaiseExceptionSetsExactlyTheRequestedBitsAndKeepsTop) {
    struct Case {
        uint32_t flags, condition;
        uint16_t low_byte, cond;
    };
    // A stack fault (0x40) brings IE with it, giving 0x41. Flag requests count only in their low
    // byte, so 0x0104 sets just 0x04, and condition requests only in the bits 0x4700.
    const Case cases[] = {
        {0x01, 0, 0x01, 0},      {0x02, 0, 0x02, 0},           {0x04, 0, 0x04, 0},
        {0x08, 0, 0x08, 0},      {0x10, 0, 0x10, 0},           {0x20, 0, 0x20, 0},
        {0x40, 0, 0x41, 0},      {0x40, 0x0200, 0x41, 0x0200}, {0x80, 0, 0x00, 0},  // ES is the unit's
        {0xFF, 0, 0x7F, 0},      {0x0104, 0, 0x04, 0},         {0, 0x4500, 0x00, 0x4500},
        {0, 0xFFFFFFFFu, 0, 0x4700}, {0x3F, 0x0100, 0x3F, 0x0100},
    };
    tt::fpu_load_control(0x037F);
    push_ones(3);  // TOP = 5
    // Leaves a condition bit set that the first case, which requests none, has to clear. FCOMPP
    // pops both operands, so TOP is still 5.
    asm volatile("fld1\n\tfld1\n\tfcompp" ::: "memory");  // C3 set: equal
    const int top = top_of(tt::fpu_status());
    ASSERT_EQ(top, 5);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags << " " << c.condition);
        // Puts ZE and PE back before each case, so bits that were not requested must be removed
        // and not merely left unset.
        make_zero_divide_and_precision_flags();
        tenreal_raise_exception(c.flags, c.condition);
        const uint16_t sw = tt::fpu_status();
        EXPECT_EQ(sw & 0xFF, c.low_byte);
        EXPECT_EQ(sw & 0x4700, c.cond);
        EXPECT_EQ(top_of(sw), top);
        EXPECT_EQ(sw & 0x8000, 0);
    }
    pop_all(3);
}

TEST_F(Control, EachRequestedUnmaskedExceptionTrapsWithItsCause) {
    struct Case {
        uint32_t flags, condition;
        uint16_t unmask;  // mask bit cleared in 0x037F
        uint32_t causes, trap_flags;
        uint16_t status_bits;
    };
    // The guard has no cause for a denormal operand and reports it through the flags alone. For
    // the stack fault, trap.flags holds only IE, while the status 0x02C1 combines C1, ES, SF and
    // IE.
    const Case cases[] = {
        {0x01, 0, 0x01, TENREAL_GUARD_INVALID, 0x01, 0x0081},
        {0x02, 0, 0x02, 0, 0x02, 0x0082},
        {0x04, 0, 0x04, TENREAL_GUARD_ZERODIVIDE, 0x04, 0x0084},
        {0x08, 0, 0x08, TENREAL_GUARD_OVERFLOW, 0x08, 0x0088},
        {0x10, 0, 0x10, TENREAL_GUARD_UNDERFLOW, 0x10, 0x0090},
        {0x20, 0, 0x20, TENREAL_GUARD_INEXACT, 0x20, 0x00A0},
        {0x40, 0x0200, 0x01, TENREAL_GUARD_INVALID, 0x01, 0x02C1},  // stack overflow
        {0x0C, 0, 0x0C, TENREAL_GUARD_ZERODIVIDE | TENREAL_GUARD_OVERFLOW, 0x0C, 0x008C},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        // Clears just the mask bits of the case, so for zero divide 0x037F becomes 0x037B and no
        // other exception can trap.
        const uint16_t cw = 0x037F & ~c.unmask;
        tt::fpu_load_control(cw);
        tenreal_guard_trap trap{};
        ASSERT_TRUE(tt::guarded([&] { tenreal_raise_exception(c.flags, c.condition); }, &trap));
        EXPECT_EQ(trap.causes, c.causes);
        EXPECT_EQ(trap.flags, c.trap_flags);
        EXPECT_EQ(trap.status & 0x47FF, c.status_bits);
        EXPECT_EQ(trap.control, tt::reported_cw(cw));
        EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, library()));
    }
}

TEST_F(Control, Loadcw2CanMaskAPendingExceptionWhichLoadcwDelivers) {
    make_pending_invalid();
    tenreal_guard_trap trap{};
    // Traps although the new word masks the exception, because the call waits before loading it.
    // The non-waiting variant below installs the mask first, which withdraws the pending
    // exception.
    ASSERT_TRUE(tt::guarded([] { tenreal_loadcw(0x037F); }, &trap));
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, library()));

    make_pending_invalid();
    EXPECT_FALSE(tt::guarded([] {
        tenreal_loadcw2(0x037F);
        asm volatile("fwait");
    }));
    EXPECT_EQ(tt::fpu_control(), 0x037F);
    EXPECT_EQ(tt::fpu_status() & 0x80FF, 0x0001);  // the flag stays, nothing is pending
}

TEST_F(Control, RequestsThatTheWordMasksDoNotTrap) {
    tenreal_loadcw(0x0320);
    EXPECT_FALSE(tt::guarded([] { tenreal_raise_exception(0x20, 0); }));  // precision is masked
    EXPECT_EQ(tt::fpu_status() & 0xFF, 0x20);
    // This request also replaces the PE left by the previous call, which is why the low byte ends
    // at 0.
    EXPECT_FALSE(tt::guarded([] { tenreal_raise_exception(0x80, 0); }));  // ES alone is no exception
    EXPECT_EQ(tt::fpu_status() & 0xFF, 0);
}

// Each thread has a unit of its own: a control word loaded in one thread
// governs only that thread's arithmetic, and a trap reaches only the thread
// that caused it.
TEST_F(Control, ControlWordAndTrapsArePerThread) {
    struct Job {
        uint16_t cw;
        uint64_t third;  // significand of 1/3 under cw
    };
    const Job jobs[] = {{0x033F, 0xAAAAAAAAAAAAAAABull},
                        {0x0F3F, 0xAAAAAAAAAAAAAAAAull},
                        {0x023F, 0xAAAAAAAAAAAAA800ull},
                        {0x0320, 0xAAAAAAAAAAAAAAABull}};
    std::atomic<int> failures{0}, traps{0};
    std::vector<std::thread> threads;
    for (const Job &job : jobs) {
        // The job is copied into the thread, while the two counters are shared by reference and
        // are atomic because all the threads update them.
        threads.emplace_back([&, job] {
            // Gives every thread the same starting state, whatever control word it began with.
            tenreal_reset();
            tenreal_loadcw(job.cw);
            const Ext80 one = tt::one(), three = tt::ext(0x4000, 0xC000000000000000ull);
            const Ext80 zero = tt::pos_zero();
            for (int i = 0; i < 2000; ++i) {
                Ext80 r;
                tenreal_ediv(&one, &three, &r);
                if (!(r == tt::ext(0x3FFD, job.third)) || tenreal_storecw() != tt::reported_cw(job.cw))
                    ++failures;
                // Only the job with unmasked zero divide does this, at i = 0, 100, ..., 1900,
                // which makes the 20 traps expected at the end.
                if (job.cw == 0x0320 && i % 100 == 0) {
                    tenreal_guard_trap trap{};
                    if (tt::guarded([&] { tenreal_ediv(&one, &zero, &r); }, &trap) &&
                        trap.causes == TENREAL_GUARD_ZERODIVIDE)
                        ++traps;
                    tenreal_loadcw(job.cw);  // the region leaves the unit initialised
                }
            }
        });
    }
    for (auto &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(traps.load(), 20);
    EXPECT_EQ(tt::fpu_control(), 0x037F);  // this thread's word is untouched
}

}  // namespace
