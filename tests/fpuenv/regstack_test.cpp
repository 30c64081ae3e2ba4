// SPDX-License-Identifier: MIT
// Register stack and tags: reading, rebuilding, emptying, testing.
#include <cpuid.h>

#include <vector>

#include "fpu_test.h"
#include "unit_peek.h"

namespace {

using RegStackTest = FpuTest;
using tt::ext;

const Ext80 kOne = tt::one();
// The first argument is the sign and the exponent biased by 0x3FFF, the second the significand
// with its integer bit on top: 0x4000 scales by 2, so 0x8000000000000000 (1.0) gives 2 and
// 0xC000000000000000 (1.5) gives 3; 0xC000 is the same exponent with the sign set.
const Ext80 kTwo = ext(0x4000, 0x8000000000000000ull);
const Ext80 kMinusTwo = ext(0xC000, 0x8000000000000000ull);
const Ext80 kThree = ext(0x4000, 0xC000000000000000ull);
const Ext80 kDenormal = ext(0x0000, 0x0000000000000001ull);
// This differs from the denormal above in its integer bit, set although the exponent field is 0.
// The next two are the opposite case, a non-zero exponent with the integer bit clear.
const Ext80 kPseudoDenormal = ext(0x0000, 0x8000000000000000ull);
const Ext80 kUnnormal = ext(0x3FFF, 0x4000000000000000ull);
const Ext80 kPseudoZero = ext(0x1234, 0);

TEST_F(RegStackTest, InitialisedUnitIsEmpty) {
    tenreal_reset();
    EXPECT_EQ(tenreal_isempty(), 1);
    EXPECT_EQ(tenreal_get_stacktag(), 0xFFFFu);
    RegStack r;
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(tenreal_get_regstack(&r), &r);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.fault, 0);
    EXPECT_EQ(r.tags, 0xFFFFu);
    EXPECT_EQ(r.reserved, 0x5A5A5A5Au) << "reserved field is not written";
}

// Three pushes take TOP from 0 through 7 and 6 to 5. ST(0) is then physical register 5, whose tag
// sits in bits 10 and 11 of the physical word but in bits 0 and 1 of the stack-order word.
TEST_F(RegStackTest, ReadsTopTagsAndRegistersInStackOrder) {
    peek::push(kOne);
    peek::push(tt::pos_zero());
    peek::push(tt::pos_inf());  // ST(0) inf, ST(1) 0, ST(2) 1; TOP 5
    const peek::Area before = peek::state();
    RegStack r;
    tenreal_get_regstack(&r);
    const peek::Area after = peek::state();
    // From here on the checks work on copies in memory, so the unit can be reset first, and a
    // failing check does not leave registers in use.
    tt::fpu_init();

    EXPECT_TRUE(before == after) << "reading changed the state";
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.fault, 0);
    // Stack order: ST(0) special (10), ST(1) zero (01), ST(2) valid (00).
    EXPECT_EQ(r.tags, 0xFFC6u);
    // Physical order has the same tags rotated left by 2 * TOP.
    EXPECT_EQ(before.tags(), 0x1BFFu);
    EXPECT_EQ(r.st[0], tt::pos_inf());
    EXPECT_EQ(r.st[1], tt::pos_zero());
    EXPECT_EQ(r.st[2], kOne);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.st[i], before.st(i)) << "ST(" << i << ")";
}

TEST_F(RegStackTest, WritingBackWhatWasReadLeavesTheStateAsItWas) {
    tenreal_loadcw(0x0F3F);
    peek::push(kThree);
    peek::push(kMinusTwo);
    peek::push(kDenormal);
    peek::push(tt::pos_inf());
    // The new bits are ORed into the current status word because TOP lives there too, in bits 11
    // to 13, and has to stay at 4 after the four pushes. All six exceptions are masked by 0x0F3F,
    // so the flags set here leave nothing pending.
    peek::set_status(static_cast<uint16_t>(tt::fpu_status() | 0x4500 | 0x25));  // C3 C2 C0, PE ZE IE
    const peek::Area before = peek::state();
    RegStack r;
    tenreal_get_regstack(&r);
    tenreal_set_regstack(&r, 0);
    const peek::Area after = peek::state();
    tt::fpu_init();
    EXPECT_TRUE(before == after);
    EXPECT_EQ(before.top(), 4u);
    EXPECT_EQ(before.status() & 0x3F, 0x25);
}

TEST_F(RegStackTest, RebuildsAStackOfOneValueAtTopFive) {
    RegStack r{};
    r.top = 5;
    // Only the lowest pair is not 11, so ST(0) alone is in use. Rotated left by 2 * 5 = 10 bits,
    // the clear pair lands in bits 10 and 11, which turns 0xFFFC into the physical word 0xF3FF.
    r.tags = 0xFFFC;
    r.st[0] = kOne;
    tenreal_set_regstack(&r, 0);
    const uint32_t stacktag = tenreal_get_stacktag();
    const uint32_t status = tenreal_get_status();
    const uint16_t physical = tt::fpu_tags();
    // The pop has to follow the three reads above: it frees the register and moves TOP on to 6.
    const Ext80 st0 = peek::pop();
    const int32_t empty_after = tenreal_isempty();
    EXPECT_EQ(stacktag, 0xFFFCu);
    EXPECT_EQ((status >> 11) & 7, 5u);
    EXPECT_EQ(physical, 0xF3FF) << "physical register 5 holds ST(0)";
    EXPECT_EQ(st0, kOne);
    EXPECT_EQ(empty_after, 1);
}

TEST_F(RegStackTest, TopUsesOnlyItsLowThreeBitsAndTagsOnlyTheirLowSixteen) {
    RegStack r{};
    r.top = 0x7FFFFFF9;  // & 7 = 1
    r.tags = 0xABCDFFF3; // ST(1) valid, the rest empty
    r.fault = 12345;     // not read
    r.st[1] = kTwo;
    tenreal_set_regstack(&r, 0);
    const peek::Area a = peek::state();
    tt::fpu_init();
    EXPECT_EQ(a.top(), 1u);
    // The clear pair of 0xFFF3 is in bits 2 and 3; two places further left it is in bits 4 and 5,
    // physical register 1 + 1 = 2.
    EXPECT_EQ(a.tags(), 0xFFCFu);  // rotated left by 2: physical register 2 in use
    EXPECT_EQ(a.st(1), kTwo);
}

TEST_F(RegStackTest, RebuiltStackHoldsTheModifiedRegisters) {
    peek::push(kOne);
    peek::push(kTwo);
    peek::push(kThree);  // ST(0) 3, ST(1) 2, ST(2) 1
    RegStack r;
    tenreal_get_regstack(&r);
    r.st[1] = kMinusTwo;
    // st[2] still holds 1 here. The tag alone decides that the register is empty, so after two
    // pops nothing is left in use.
    r.tags |= 0x3u << 4;  // ST(2) empty
    tenreal_set_regstack(&r, 0);
    const uint32_t tags = tenreal_get_stacktag();
    // The declarators are evaluated from left to right, so a is the old ST(0) and b the old ST(1).
    const Ext80 a = peek::pop(), b = peek::pop();
    const uint32_t tags_left = tenreal_get_stacktag();
    tt::fpu_init();
    EXPECT_EQ(tags, 0xFFF0u);  // ST(0) valid, ST(1) valid, ST(2) empty
    EXPECT_EQ(a, kThree);
    EXPECT_EQ(b, kMinusTwo);
    EXPECT_EQ(tags_left, 0xFFFFu);
}

TEST_F(RegStackTest, ClearOptionOfTheRebuildClearsFlagsAndKeepsConditionBits) {
    for (int clear : {0, 1}) {
        tt::fpu_init();
        // Set again on each pass, because the reset above wipes it. TOP is written as 0 here, so
        // the 3 read back below can come only from the record.
        peek::set_status(0x4700 | 0x3F);  // every flag, every condition bit (masked)
        RegStack r{};
        r.top = 3;
        r.tags = 0xFFFF;
        tenreal_set_regstack(&r, clear);
        const uint16_t sw = tt::fpu_status();
        tt::fpu_init();
        EXPECT_EQ(sw & 0x4700, 0x4700) << "clear " << clear;
        EXPECT_EQ((sw >> 11) & 7, 3) << "clear " << clear;
        EXPECT_EQ(sw & 0x3F, clear ? 0 : 0x3F) << "clear " << clear;
    }
}

TEST_F(RegStackTest, TagWordOfEightValues) {
    const Ext80 values[8] = {kOne, tt::pos_zero(), tt::pos_inf(), tt::qnan(5), kDenormal, kMinusTwo,
                             tt::neg_zero(), kUnnormal};
    // From the lowest pair up: 1 is 00, +0 is 01, infinity, NaN and denormal are 10, -2 is 00, -0
    // is 01, the unnormal 10. The low four make 0xA4, the high four 0x92.
    EXPECT_EQ(tenreal_gettag(values), 0x92A4u);
    EXPECT_EQ(tt::fpu_flags(), 0) << "loading and examining raises nothing";
}

TEST_F(RegStackTest, TagWordOfEverySpecialEncoding) {
    // Signalling NaNs, pseudo-denormals, pseudo-zeros and negative infinity
    // are all special; loading a signalling NaN from 10 bytes raises nothing.
    const Ext80 values[8] = {tt::snan(1), kPseudoDenormal, kPseudoZero, tt::neg_inf(), tt::indefinite(),
                             ext(0x7FFF, 0), ext(0x0001, 0x8000000000000000ull), ext(0x7FFE, ~0ull)};
    // The two valid ones are the smallest and the largest normal numbers, with exponents right
    // next to the reserved values 0 and 0x7FFF.
    EXPECT_EQ(tenreal_gettag(values), 0x0AAAu);  // six special, then two valid
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(RegStackTest, UnitRecomputesNonEmptyTagsFromTheContents) {
    const Ext80 values[8] = {kOne, tt::pos_zero(), tt::pos_inf(), tt::qnan(5), kDenormal, kMinusTwo,
                             tt::neg_zero(), kUnnormal};
    const uint32_t want = tenreal_gettag(values);
    // None of these words contains a pair of 11, so each one marks all eight registers as in use.
    // The unit takes only empty or not empty from a loaded tag and works out the other three kinds
    // from the register, so wrong kinds must not show up when the tags are read back.
    for (uint32_t given : {want, 0u, 0x5555u, 0xAAAAu}) {
        RegStack r{};
        r.top = 2;
        r.tags = given;
        std::memcpy(r.st, values, sizeof values);
        tenreal_set_regstack(&r, 0);
        const uint32_t got = tenreal_get_stacktag();
        tt::fpu_init();
        EXPECT_EQ(got, want) << "given tags " << std::hex << given;
    }
}

TEST_F(RegStackTest, ResetTagFreesOneRegisterAndRefusesOtherIndexes) {
    peek::push(kOne);
    peek::push(kTwo);
    peek::push(kThree);  // TOP 5
    const peek::Area before = peek::state();
    std::vector<int32_t> refused;
    // All refused calls run before the valid one, so a single comparison of the state covers the
    // six of them.
    for (int32_t i : {8, -1, 9, 100, INT32_MIN, INT32_MAX}) refused.push_back(tenreal_resettag(i));
    const peek::Area unchanged = peek::state();
    const int32_t freed = tenreal_resettag(1);
    const peek::Area after = peek::state();
    tt::fpu_init();
    for (int32_t r : refused) EXPECT_EQ(r, 0);
    EXPECT_TRUE(before == unchanged);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(after.top(), 5u);
    // With TOP 5, ST(1) is physical register 5 + 1 = 6, whose tag is in bits 12 and 13.
    EXPECT_EQ(after.tags(), before.tags() | 0x3u << (2 * 6)) << "physical register 6 is ST(1)";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(after.st(i), before.st(i)) << "contents stay";
}

TEST_F(RegStackTest, ResetTagOfEachIndexFreesThatRegisterOnly) {
    for (int32_t i = 0; i < 8; ++i) {
        tt::fpu_init();
        // Eight pushes bring TOP round to 0 again, and each register is tagged 00. The freed one
        // is then the only pair set: index 3 gives 0x00C0.
        for (int k = 0; k < 8; ++k) peek::push(kOne);
        EXPECT_EQ(tenreal_resettag(i), 1);
        const uint32_t tags = tenreal_get_stacktag();
        tt::fpu_init();
        EXPECT_EQ(tags, 0x3u << (2 * i)) << "ST(" << i << ")";
    }
}

// A pop of the empty stack: a stack underflow (SF and IE, C1 clear) with
// invalid masked.
void underflow() { asm volatile("fstp %%st(0)" ::: "memory"); }

TEST_F(RegStackTest, StackFaultIsReportedAndRecognised) {
    underflow();
    const int32_t empty = tenreal_isempty();
    RegStack r;
    tenreal_get_regstack(&r);
    tt::fpu_init();
    EXPECT_EQ(empty, -1) << "a recorded fault wins over the empty stack";
    // The sign comes from C1, which the unit clears on stack underflow and sets on overflow: -1
    // for the first, 1 for the second, 0 when no fault is recorded.
    EXPECT_EQ(r.fault, -1);

    for (int k = 0; k < 9; ++k) peek::push(kOne);  // the ninth overflows
    const int32_t full = tenreal_isempty();
    tenreal_get_regstack(&r);
    tt::fpu_init();
    EXPECT_EQ(full, -1);
    EXPECT_EQ(r.fault, 1);

    // Setting the bits by hand separates the fault from the registers: an overflow is reported
    // here although the stack is empty, so the answer depends on the status word and not on the
    // tags.
    peek::set_status(0x0041 | 0x0200);  // SF, IE and C1 without any register in use
    tenreal_get_regstack(&r);
    EXPECT_EQ(r.fault, 1);
    peek::set_status(0x0040);  // SF alone is no recorded fault
    EXPECT_EQ(tenreal_isempty(), 1);
    tenreal_get_regstack(&r);
    EXPECT_EQ(r.fault, 0);
}

TEST_F(RegStackTest, IsEmptyTellsAnyRegisterInUse) {
    EXPECT_EQ(tenreal_isempty(), 1);
    peek::push(kOne);
    const int32_t one = tenreal_isempty();
    // TOP stays at 7 after this, so a test for TOP being 0 would miss that the stack is empty; the
    // tags have to be looked at.
    tenreal_resettag(0);  // ST(0) freed, TOP unchanged
    const int32_t freed = tenreal_isempty();
    tt::fpu_init();
    EXPECT_EQ(one, 0);
    EXPECT_EQ(freed, 1);
}

// Whether the pointer fields are the same after call as before it, with a
// few attempts in case the thread is switched out in between.
template <class F>
bool pointers_survive(F call) {
    static const Ext80 operand = tt::one();
    for (int attempt = 0; attempt < 5; ++attempt) {
        peek::push(operand);  // something for the pointers to name
        const peek::Area before = peek::state();
        call();
        const peek::Area after = peek::state();
        tt::fpu_init();
        // One match is enough. A thread switch spoils single attempts, while a call that changes
        // the pointers itself would fail all five.
        if (after.same_pointers(before)) return true;
    }
    return false;
}

TEST_F(RegStackTest, StackInitKeepsWhatItShouldForEachClearOption) {
    for (int clear : {0, 1}) {
        tt::fpu_init();
        tenreal_loadcw(0x0B3F);
        peek::push(kThree);
        peek::push(kTwo);
        underflow();
        underflow();
        // The first two pops remove 2 and 3, the third finds the stack empty. TOP has gone 7, 6,
        // 7, 0, 1 by then, so finding it at 0 afterwards shows that it was really reset.
        underflow();  // the third pop faults: SF, IE
        peek::set_status(static_cast<uint16_t>(tt::fpu_status() | 0x4500 | 0x20));
        const peek::Area before = peek::state();
        tenreal_stinit(clear);
        const peek::Area after = peek::state();
        tt::fpu_init();
        EXPECT_EQ(before.status() & 0x61, 0x61) << "fault and precision recorded first";
        EXPECT_EQ(after.control(), before.control());
        EXPECT_EQ(after.status() & 0x4700, before.status() & 0x4700) << "condition bits stay";
        EXPECT_EQ(after.top(), 0u);
        EXPECT_EQ(after.status() & 0x40, 0) << "SF cleared";
        // The status started with SF, PE and IE, 0x61. SF goes in both cases, which leaves 0x21
        // without clear and nothing with it.
        EXPECT_EQ(after.status() & 0x3F, clear ? 0 : 0x21) << "clear " << clear;
        EXPECT_EQ(after.tags(), 0xFFFF);
        // The contents are replaced as well as the tags, unlike tenreal_resettag, which leaves the
        // value in the freed register.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(after.st(i), tt::pos_zero());
        EXPECT_TRUE(pointers_survive([clear] { tenreal_stinit(clear); })) << "clear " << clear;
    }
}

TEST_F(RegStackTest, StackInitNeverTrapsAndKeepsAPendingException) {
    tenreal_guard_trap trap{};
    uint16_t sw = 0;
    const bool trapped = tt::guarded(
        [&] {
            // The push comes before the exception is made pending, since a load waits and would
            // deliver it before tenreal_stinit is reached. The control word 0x0320 masks only the
            // precision exception.
            peek::push(kOne);
            tenreal_loadcw(0x0320);
            peek::set_status(0x0004);  // ZE pending, unmasked
            tenreal_stinit(0);
            sw = tt::fpu_status();
            // This drops the pending exception, which otherwise the next waiting instruction would
            // deliver.
            tt::fpu_init();
        },
        &trap);
    EXPECT_FALSE(trapped);
    EXPECT_EQ(sw & 0x3F, 0x04);

    const bool later = tt::guarded(
        [&] {
            tenreal_loadcw(0x0320);
            peek::set_status(0x0004);
            tenreal_stinit(0);
            // The wait shows that the exception is still deliverable: had tenreal_stinit left it
            // masked or cleared, nothing would trap here.
            asm volatile("fwait");
        },
        &trap);
    EXPECT_TRUE(later);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_ZERODIVIDE);
}

TEST_F(RegStackTest, WaitingMembersDeliverAPendingExceptionInsideTheCall) {
    struct Case {
        const char *name;
        void (*call)();
        const void *symbol;
    };
    // The record and the values are static because the lambdas below must convert to plain
    // function pointers and so cannot capture locals.
    static RegStack rec;
    static const Ext80 values[8] = {};
    const Case cases[] = {
        {"get_regstack", [] { tenreal_get_regstack(&rec); }, reinterpret_cast<const void *>(&tenreal_get_regstack)},
        {"set_regstack", [] { tenreal_set_regstack(&rec, 1); }, reinterpret_cast<const void *>(&tenreal_set_regstack)},
        {"gettag", [] { tenreal_gettag(values); }, reinterpret_cast<const void *>(&tenreal_gettag)},
        {"get_stacktag", [] { tenreal_get_stacktag(); }, reinterpret_cast<const void *>(&tenreal_get_stacktag)},
        {"resettag", [] { tenreal_resettag(0); }, reinterpret_cast<const void *>(&tenreal_resettag)},
    };
    for (const Case &c : cases) {
        tenreal_guard_trap trap{};
        const bool trapped = tt::guarded(
            [&] {
                tenreal_loadcw(0x0320);
                peek::set_status(0x0008);  // OE pending, unmasked
                c.call();
                // Reached only if the call returned without trapping, which fails the check below;
                // the reset keeps the exception from leaking into the next case.
                tt::fpu_init();
            },
            &trap);
        EXPECT_TRUE(trapped) << c.name;
        EXPECT_EQ(trap.causes, TENREAL_GUARD_OVERFLOW) << c.name;
        // The cause alone would not tell a trap inside the call from one raised by a later
        // instruction, so the place of the trap is compared too.
        EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, c.symbol)) << c.name;
    }
}

TEST_F(RegStackTest, NonWaitingMembersLeaveAPendingExceptionPending) {
    LastCmd cmd;
    uint16_t sw = 0, cw = 0;
    int32_t empty = 0;
    const bool trapped = tt::guarded([&] {
        tenreal_loadcw(0x0320);
        peek::set_status(0x0008);
        empty = tenreal_isempty();
        tenreal_get_lastcmd(&cmd);
        sw = tt::fpu_status();
        cw = tt::fpu_control();
        tt::fpu_init();
    });
    EXPECT_FALSE(trapped);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(sw & 0x3F, 0x08);
    // Storing the environment makes the unit mask all exceptions. If the old control word were not
    // put back, the exception would stay recorded but no longer be delivered.
    EXPECT_EQ(cw, tt::reported_cw(0x0320)) << "the masking environment store is undone";
}

TEST_F(RegStackTest, StackTagKeepsTheControlWord) {
    // This word differs from the default in rounding (up) and in its masks (precision only), so
    // both a leftover mask and a reset to the default would show.
    tenreal_loadcw(0x0B20);
    peek::push(kOne);
    const uint32_t tags = tenreal_get_stacktag();
    const uint16_t cw = tt::fpu_control();
    tt::fpu_init();
    EXPECT_EQ(tags, 0xFFFCu);
    EXPECT_EQ(cw, tt::reported_cw(0x0B20));
}

// CPUID leaf 7, EBX bit 6: the unit updates its data pointer only for x87
// instructions that raise an unmasked exception.
bool data_pointer_on_exceptions_only() {
    unsigned a, b, c, d;
    // A processor without this leaf counts as one that always updates the pointer, which selects
    // the strict comparison in the test below.
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b >> 6) & 1;
}

TEST_F(RegStackTest, LastCommandNamesTheInstructionAndItsOperand) {
    static const Ext80 operand = kThree;
    uintptr_t ip = 0;
    LastCmd cmd;
    // A few attempts in case the thread is switched out between the load and
    // the call (the platform may then rewrite the pointers).
    for (int attempt = 0; attempt < 5; ++attempt) {
        // fldt (%rax): escape 0xDB, modrm 0x28 (mod 00, reg 5, rm 0).
        asm volatile(
#if defined(__x86_64__)
            "lea 1f(%%rip), %0\n"
#else
            "movl $1f, %0\n"
#endif
            "1:\tfldt (%1)"
            : "=&r"(ip)
            : "a"(&operand)
            : "memory");
        // The fill makes stale fields visible: the checks for zero upper halves at the end pass
        // only if the call has written them.
        std::memset(&cmd, 0xEE, sizeof cmd);
        tenreal_get_lastcmd(&cmd);
        // The pop must come after the call, as it is an x87 instruction itself and would replace
        // the recorded load with its own address.
        const Ext80 back = peek::pop();
        ASSERT_EQ(back, kThree);
        if (cmd.ip_offset == static_cast<uint32_t>(ip)) break;
    }
    // Offsets in the record are 32 bits wide, so on a 64-bit build only the low half of each
    // address is compared.
    EXPECT_EQ(cmd.ip_offset, static_cast<uint32_t>(ip));
    const uint32_t where = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&operand));
    if (data_pointer_on_exceptions_only()) {
        // Such a unit (recent Intel processors) records the operand and the
        // opcode only for an instruction that raises an unmasked exception;
        // after FNINIT they read as zero until one does.
        EXPECT_TRUE(cmd.operand_offset == where || cmd.operand_offset == 0) << cmd.operand_offset;
        EXPECT_TRUE(cmd.opcode == 0x328u || cmd.opcode == 0) << cmd.opcode;
    } else {
        EXPECT_EQ(cmd.operand_offset, where);
        // The opcode field keeps the low three bits of the escape byte above the modrm byte: 0xDB
        // & 7 = 3, so 3 << 8 | 0x28 = 0x328.
        EXPECT_EQ(cmd.opcode, 0x328u);
    }
    EXPECT_EQ(cmd.ip_selector >> 16, 0u);
    EXPECT_EQ(cmd.operand_selector >> 16, 0u);
}

}  // namespace
