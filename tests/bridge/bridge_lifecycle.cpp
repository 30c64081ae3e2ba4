// SPDX-License-Identifier: MIT
// The bridge's loading sequence and state, observed through a recording
// stand-in for the companion that the platform's search rules find beside
// this program.
#include <cstring>
#include <vector>

#include "fake_record.h"
#include "fpu_test.h"
#include "tenreal.h"

#if defined(_WIN32)
#define RECORDER_EXPORT extern "C" __declspec(dllexport)
#else
#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
std::vector<FakeCall> calls;
}

RECORDER_EXPORT void bridge_fake_record(const FakeCall *c) { calls.push_back(*c); }

namespace {

class Lifecycle : public FpuTest {
protected:
    // The unload comes first so that the next load starts the warm-ups again, and the list is
    // emptied last so that a test sees only its own calls.
    void SetUp() override {
        FpuTest::SetUp();
        tenreal_numtext_term();  // every test starts with nothing loaded
        tt::fpu_init();
        calls.clear();
    }
    static std::vector<std::string> names() {
        std::vector<std::string> v;
        for (const FakeCall &c : calls) v.push_back(c.name);
        return v;
    }
};

using Names = std::vector<std::string>;

// 1/0 under a masked zero divide: sets ZE and leaves the stack as it was.
void raise_masked_zero_divide() {
    // The two loads put 1 above 0, the quotient replaces the 1, and the two pops remove both. This
    // needs two free registers and a masked zero divide: unmasked, the first pop would already
    // deliver the exception.
    asm volatile(
        "fldz\n\t"
        "fld1\n\t"
        "fdiv %%st(1), %%st\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)" ::: "memory");
}
const Names kWarmUps = {"ldtoa", "ldtoa_f", "strtold"};

void expect_warm_ups(size_t first) {
    // A failed ASSERT here returns from this helper only, which protects the indexing below; the
    // calling test goes on.
    ASSERT_GE(calls.size(), first + 3);
    const FakeCall &a = calls[first], &b = calls[first + 1], &c = calls[first + 2];
    EXPECT_EQ(a.value, &tnr_const_0);
    EXPECT_EQ(b.value, &tnr_const_0);
    EXPECT_STREQ(b.text, "%LG");
    EXPECT_EQ(b.n, 3);
    EXPECT_EQ(b.size, 128);
    EXPECT_EQ(b.dst, a.dst);  // one buffer serves all three
    EXPECT_STREQ(c.text, "1.1");
    EXPECT_TRUE(c.end_null);
    EXPECT_EQ(c.dst, a.dst);
    // They run on the initialised unit that the save leaves behind.
    for (const FakeCall *w : {&a, &b, &c}) {
        // These are the values an x87 initialisation leaves: 0x037F masks all six exceptions, tags
        // of 0xFFFF mark all eight registers empty, and the low six status bits are the exception
        // flags.
        EXPECT_EQ(w->control, 0x037F) << w->name;
        EXPECT_EQ(w->tags, 0xFFFF) << w->name;
        EXPECT_EQ(w->status & 0x3F, 0) << w->name;
    }
}

TEST_F(Lifecycle, FirstConversionLoadsWarmsUpThenConverts) {
    Ext80 dst = tt::ext(0x1234, 0x1111111111111111ull);
    char *end = nullptr;
    const char text[] = "42";
    // Loaded before the first conversion, so the word must survive the save, three warm-ups and
    // the restore. The third warm-up leaves 0x0C7B behind, which would show up in calls[3] if the
    // restore were missing.
    tt::fpu_load_control(0x0F3F);
    EXPECT_EQ(tenreal_numtext_strtold(text, &end, &dst), kFakeStrtoldResult);
    ASSERT_EQ(names(), (Names{"ldtoa", "ldtoa_f", "strtold", "strtold"}));
    expect_warm_ups(0);
    const FakeCall &conv = calls[3];
    // Compares addresses, not characters: the bridge hands on the caller's own pointer.
    EXPECT_EQ(conv.value, text);
    EXPECT_FALSE(conv.end_null);
    EXPECT_EQ(conv.dst, &dst);
    EXPECT_EQ(conv.control, tt::reported_cw(0x0F3F));  // the caller's own word
    EXPECT_EQ(end, text + 1);                           // the stand-in's answer, unchanged
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0F3F));
}

TEST_F(Lifecycle, ConversionsPassArgumentsAndResultsThrough) {
    ASSERT_EQ(tenreal_numtext_init(), 1);
    calls.clear();
    const Ext80 v = tt::one();
    char buf[32] = "";
    EXPECT_EQ(tenreal_numtext_ldtoa(&v, buf), kFakeLdtoaResult);
    EXPECT_STREQ(buf, "fake");
    const char fmt[] = "%.30Le";
    char big[200];
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&v, fmt, -7, big, 200), kFakeLdtoaFResult);
    ASSERT_EQ(names(), (Names{"ldtoa", "ldtoa_f"}));
    EXPECT_EQ(calls[0].value, &v);
    EXPECT_EQ(calls[0].dst, buf);
    EXPECT_EQ(calls[1].value, &v);
    EXPECT_EQ(calls[1].format, fmt);
    EXPECT_EQ(calls[1].n, -7);
    EXPECT_EQ(calls[1].size, 200);
    EXPECT_EQ(calls[1].dst, big);
}

TEST_F(Lifecycle, ConversionRunsOnTheCallersUnitWithoutSaving) {
    ASSERT_EQ(tenreal_numtext_init(), 1);
    calls.clear();
    const Ext80 v = tt::one();
    char buf[32];
    tt::fpu_load_control(0x0B3F);
    // Loaded after init, so that the only thing between this register and the recorded tags is the
    // conversion. A save that initialises the unit would have shown 0xFFFF.
    asm volatile("fld1");
    tenreal_numtext_ldtoa(&v, buf);
    asm volatile("fstp %%st(0)" ::: "memory");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].control, tt::reported_cw(0x0B3F));
    EXPECT_NE(calls[0].tags, 0xFFFF);  // the caller's register is still in use
}

TEST_F(Lifecycle, InitWhileLoadedDoesNothing) {
    ASSERT_EQ(tenreal_numtext_init(), 1);
    EXPECT_EQ(names(), kWarmUps);
    expect_warm_ups(0);
    EXPECT_EQ(tenreal_numtext_init(), 1);
    EXPECT_EQ(tenreal_numtext_init(), 1);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Lifecycle, InitLeavesControlStatusAndRegistersAsTheyWere) {
    // The last warm-up leaves another control word, a pending unmasked
    // exception and two registers behind; none of it may reach the caller.
    const Ext80 a = tt::ext(0x4005, 0xC90FDAA22168C235ull), b = tt::ext(0xBFFE, 0x8000000000000001ull);
    Ext80 a2, b2;
    // All exceptions are masked in this word, as raise_masked_zero_divide needs; its other fields
    // differ from the initialised 0x037F, so a unit left merely initialised would be noticed.
    tt::fpu_load_control(0x0A7F);
    asm volatile("fldt %0\n\tfldt %1" ::"m"(a), "m"(b));
    raise_masked_zero_divide();
    const uint16_t sw = tt::fpu_status(), cw = tt::fpu_control(), tags = tt::fpu_tags();
    // Without a flag set beforehand, the status comparison below could not tell a restored unit
    // from a cleared one.
    ASSERT_NE(sw & 0x3F, 0);
    tenreal_guard_trap trap{};
    int r = 0;
    // The guard turns a leaked exception into a test failure: the last warm-up leaves an unmasked
    // zero divide pending, which the next waiting x87 instruction would deliver.
    const bool trapped = tt::guarded([&] { r = tenreal_numtext_init(); }, &trap);
    ASSERT_FALSE(trapped) << "status " << std::hex << trap.status;
    EXPECT_EQ(r, 1);
    EXPECT_EQ(names(), kWarmUps);
    EXPECT_EQ(tt::fpu_status(), sw);
    EXPECT_EQ(tt::fpu_control(), cw);
    EXPECT_EQ(tt::fpu_tags(), tags);
    // Popped in reverse order of loading, b from the top first, then a.
    asm volatile("fstpt %0\n\tfstpt %1" : "=m"(b2), "=m"(a2)::"memory");
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
}

TEST_F(Lifecycle, PendingExceptionOfTheCallerIsDeliveredByTheSaveBeforeLoading) {
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [] {
            raise_masked_zero_divide();
            // The order matters: the division runs while masked and only sets ZE. Clearing mask
            // bit 2 (0x037F becomes 0x037B) then makes it pending, so it is the first waiting
            // instruction inside init that traps.
            tt::fpu_load_control(0x037B);                                        // unmask it, no wait
            tenreal_numtext_init();
        },
        &trap);
    ASSERT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_ZERODIVIDE);
    EXPECT_TRUE(calls.empty());  // nothing was loaded
    // The interrupted call leaves no half-loaded state behind: a second init loads and warms up
    // from the start.
    EXPECT_EQ(tenreal_numtext_init(), 1);
    EXPECT_EQ(names(), kWarmUps);
}

TEST_F(Lifecycle, TermReleasesOnceAndAConversionLoadsAgain) {
    ASSERT_EQ(tenreal_numtext_init(), 1);
    EXPECT_EQ(tenreal_numtext_term(), 1);
    // The result tells whether this call released anything, so a repeated call gives 0 and is
    // harmless.
    EXPECT_EQ(tenreal_numtext_term(), 0);
    calls.clear();
    char buf[32];
    EXPECT_EQ(tenreal_numtext_ldtoa(&tnr_const_1, buf), kFakeLdtoaResult);
    EXPECT_EQ(names(), (Names{"ldtoa", "ldtoa_f", "strtold", "ldtoa"}));
    expect_warm_ups(0);
}

TEST_F(Lifecycle, TermClearsTheFlagsAndKeepsTheRestOfTheUnit) {
    ASSERT_EQ(tenreal_numtext_init(), 1);
    const Ext80 a = tt::ext(0x3FFF, 0xAAAAAAAAAAAAAAAAull);
    Ext80 a2;
    tt::fpu_load_control(0x077F);
    asm volatile("fldt %0" ::"m"(a));
    raise_masked_zero_divide();
    const uint16_t sw = tt::fpu_status(), cw = tt::fpu_control(), tags = tt::fpu_tags();
    ASSERT_NE(sw & 0x3F, 0);
    // One register is in use, so TOP is 7 and sw & 0x3800 is 0x3800. The mask 0x38FF adds the low
    // status byte, which holds the exception flags and ES, so the comparison passes only if that
    // byte is 0.
    EXPECT_EQ(tenreal_numtext_term(), 1);
    // Flags, ES and B cleared, TOP kept (C0-C3 are the unit's business).
    EXPECT_EQ(tt::fpu_status() & 0x38FF, sw & 0x3800);
    EXPECT_EQ(tt::fpu_control(), cw);
    EXPECT_EQ(tt::fpu_tags(), tags);
    asm volatile("fstpt %0" : "=m"(a2)::"memory");
    EXPECT_EQ(a2, a);
}

TEST_F(Lifecycle, VersionUsesALoadOfItsOwn) {
    int32_t out[2] = {0, 0};
    // The result is the companion's version; out[0] holds the library's own and out[1] repeats the
    // companion's.
    EXPECT_EQ(tenreal_get_version(out), kFakeVersion);
    EXPECT_EQ(out[0], 0x00010000);
    EXPECT_EQ(out[1], kFakeVersion);
    EXPECT_EQ(names(), (Names{"verinfo"}));  // no warm-ups: the bridge stays unloaded
    calls.clear();
    char buf[32];
    // The warm-ups appear here because the probe did not leave the bridge loaded.
    tenreal_numtext_ldtoa(&tnr_const_1, buf);
    EXPECT_EQ(names(), (Names{"ldtoa", "ldtoa_f", "strtold", "ldtoa"}));
    // While the bridge holds the companion, the probe leaves that load alone.
    calls.clear();
    EXPECT_EQ(tenreal_get_version(nullptr), kFakeVersion);
    // No warm-ups this time: the bridge's own load outlived the probe's.
    tenreal_numtext_ldtoa(&tnr_const_1, buf);
    EXPECT_EQ(names(), (Names{"verinfo", "ldtoa"}));
}

}  // namespace
