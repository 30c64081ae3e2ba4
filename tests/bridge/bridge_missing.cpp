// SPDX-License-Identifier: MIT
// The bridge without a companion, with one that lacks a function, and the
// retry on every later call: the test puts the files beside this program
// while it runs.
#include <filesystem>
#include <system_error>

#include "fake_record.h"
#include "fpu_test.h"
#include "tenreal.h"

#if defined(_WIN32)
#define RECORDER_EXPORT extern "C" __declspec(dllexport)
#else
#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

RECORDER_EXPORT void bridge_fake_record(const FakeCall *) {}

namespace {

namespace fs = std::filesystem;

// Where the platform's search rules look first: this program's folder.
const fs::path kCompanion = fs::path(BRIDGE_TEST_DIR) / BRIDGE_COMPANION_FILE;

void place(const char *source) {
    std::error_code ec;
    fs::remove(kCompanion, ec);
    if (source) fs::copy_file(source, kCompanion, ec);
    ASSERT_FALSE(ec) << ec.message();
}

class Missing : public FpuTest {
protected:
    void SetUp() override {
        FpuTest::SetUp();
        tenreal_numtext_term();
        place(nullptr);
    }
    void TearDown() override {
        tenreal_numtext_term();
        place(nullptr);
        FpuTest::TearDown();
    }
};

void expect_unavailable() {
    EXPECT_EQ(tenreal_numtext_init(), 0);
    const Ext80 v = tt::one();
    char buf[32];
    std::memset(buf, 0x77, sizeof buf);
    EXPECT_EQ(tenreal_numtext_ldtoa(&v, buf), -1);
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&v, "%Le", 0, buf, 32), -1);
    for (char c : buf) ASSERT_EQ(c, 0x77);
    const Ext80 before = tt::ext(0x1357, 0x2468ACE013579BDFull);
    Ext80 dst = before;
    char *end = reinterpret_cast<char *>(&dst);  // a value the call must not replace
    char *const end_before = end;
    EXPECT_EQ(tenreal_numtext_strtold("1.5", &end, &dst), -1);
    EXPECT_EQ(dst, before);
    EXPECT_EQ(end, end_before);
    int32_t out[2] = {0, 0};
    EXPECT_EQ(tenreal_get_version(out), -1);
    EXPECT_EQ(out[0], 0x00010000);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(tenreal_numtext_term(), 0);  // nothing was loaded
}

TEST_F(Missing, NoCompanionGivesZeroMinusOneAndUntouchedBuffers) {
    expect_unavailable();
}

TEST_F(Missing, ACompanionWithoutItsVersionFunctionIsNotLoaded) {
    place(BRIDGE_PARTIAL_COMPANION);
    expect_unavailable();
}

TEST_F(Missing, EveryLaterCallTriesAgain) {
    char buf[32];
    EXPECT_EQ(tenreal_numtext_ldtoa(&tnr_const_1, buf), -1);
    EXPECT_EQ(tenreal_numtext_init(), 0);
    place(BRIDGE_FULL_COMPANION);
    EXPECT_EQ(tenreal_numtext_ldtoa(&tnr_const_1, buf), kFakeLdtoaResult);
    EXPECT_EQ(tenreal_numtext_init(), 1);
    EXPECT_EQ(tenreal_numtext_term(), 1);
    place(nullptr);
    EXPECT_EQ(tenreal_numtext_init(), 0);
    place(BRIDGE_FULL_COMPANION);
    EXPECT_EQ(tenreal_numtext_init(), 1);
}

#ifndef _WIN32
// The runtime file is loaded by its soname: a development link alone (as
// left by a -dev package without the runtime one) is not loaded.
TEST_F(Missing, TheDevelopmentLinkAloneIsNotLoaded) {
    const fs::path link = kCompanion.parent_path() / "libnumtext.so";
    std::error_code ec;
    fs::copy_file(BRIDGE_FULL_COMPANION, link, fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(tenreal_numtext_init(), 0);
    fs::remove(link, ec);
}
#endif

TEST_F(Missing, FailedLoadLeavesTheUnitAsItWas) {
    tt::fpu_load_control(0x0E7F);
    asm volatile("fld1");
    const uint16_t sw = tt::fpu_status(), cw = tt::fpu_control(), tags = tt::fpu_tags();
    EXPECT_EQ(tenreal_numtext_init(), 0);
    EXPECT_EQ(tt::fpu_status(), sw);
    EXPECT_EQ(tt::fpu_control(), cw);
    EXPECT_EQ(tt::fpu_tags(), tags);
    asm volatile("fstp %%st(0)" ::: "memory");
}

}  // namespace
