// SPDX-License-Identifier: MIT
// Whole-state images: saving, verifying, loading.
#include <thread>

#include "fpu_test.h"
#include "unit_peek.h"

namespace {

using StateTest = FpuTest;
using tt::ext;

const Ext80 kOne = tt::one();
const Ext80 kTwo = ext(0x4000, 0x8000000000000000ull);
const Ext80 kPi = ext(0x4000, 0xC90FDAA22168C235ull);

// A distinctive state: control word, three registers (TOP 5), condition
// bits, and masked flags.
void shape_unit(uint16_t cw, uint16_t flags) {
    tt::fpu_init();
    tenreal_loadcw(cw);
    peek::push(kOne);
    peek::push(kPi);
    peek::push(tt::neg_zero());
    peek::set_status(static_cast<uint16_t>((tt::fpu_status() & 0x3800) | 0x4300 | flags));
}

peek::Area area_of(const FpuImage &img) {
    peek::Area a;
    std::memcpy(a.b, img.state, sizeof a.b);
    return a;
}

// Runs one round of a check that compares an image with the unit's state at
// another moment, pointer fields included, and runs it again (five rounds at
// most) while round() says those fields differ.  The platform rewrites them
// when it switches the thread out and back in between: a 64-bit kernel
// keeps the unit's state in a layout without the selectors, which come back
// as 0, and while nothing is pending this machine keeps neither the offsets
// nor the opcode.  A fault of the code shows in every round.
template <class F>
void until_pointers_agree(F round) {
    for (int k = 0; k < 5 && !round(); ++k) {
    }
}

TEST_F(StateTest, SaveLeavesTheUnitInitialisedWithTheCallersControlWord) {
    peek::Area before;
    FpuImage img;
    uint32_t status = 0, cw = 0;
    int32_t empty = 0;
    until_pointers_agree([&] {
        shape_unit(0x0B3F, 0x21);
        before = peek::state();
        tenreal_fpusave(&img);
        status = tenreal_get_status();
        empty = tenreal_isempty();
        cw = tenreal_storecw();
        return area_of(img).same_pointers(before);
    });
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(cw, tt::reported_cw(0x0B3F));
    EXPECT_EQ(std::memcmp(img.state, before.b, 108), 0) << "the image holds the state as it was";
}

TEST_F(StateTest, SecondSaveLeavesTheUnitAsItWas) {
    peek::Area before, after;
    FpuImage img;
    until_pointers_agree([&] {
        shape_unit(0x0F3F, 0x3D);
        before = peek::state();
        tenreal_fpusave2(&img);
        after = peek::state();
        tt::fpu_init();
        return area_of(img).same_pointers(before);
    });
    EXPECT_TRUE(before == after);
    EXPECT_EQ(std::memcmp(img.state, before.b, 108), 0);
}

TEST_F(StateTest, SecondSaveKeepsAPendingExceptionPending) {
    FpuImage img;
    peek::Area after{};
    tenreal_guard_trap trap{};
    bool trapped = false;
    until_pointers_agree([&] {
        trapped = tt::guarded(
            [&] {
                shape_unit(0x0320, 0x04);  // ZE unmasked: pending
                tenreal_fpusave2(&img);
                after = peek::state();
                tt::fpu_init();
            },
            &trap);
        return trapped || area_of(img).same_pointers(after);  // a trap is never tried again
    });
    EXPECT_FALSE(trapped);
    EXPECT_EQ(after.status() & 0xBF, 0x84) << "ZE with its summary bit";
    EXPECT_EQ(std::memcmp(img.state, after.b, 108), 0);
}

TEST_F(StateTest, LoadRestoresWhatWasSaved) {
    for (uint16_t cw : {0x037F, 0x0F3F, 0x023F}) {
        shape_unit(cw, 0x12);
        FpuImage img;
        tenreal_fpusave2(&img);
        const peek::Area saved = peek::state();
        tt::fpu_init();
        peek::push(kTwo);  // something else in the unit
        const int32_t loaded = tenreal_fpuload(&img, 0);
        const peek::Area after = peek::state();
        tt::fpu_init();
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(after == saved) << "cw " << std::hex << cw;
    }
}

TEST_F(StateTest, LoadWithClearDropsTheFlagsAndKeepsTheRest) {
    shape_unit(0x0F3F, 0x21);  // IE and PE, masked
    for (int k = 0; k < 4; ++k) asm volatile("fstp %%st(0)" ::: "memory");  // the fourth underflows
    peek::push(kTwo);  // TOP 7 now, with a stack fault (SF) recorded
    FpuImage img;
    tenreal_fpusave(&img);
    const FpuImage copy = img;
    const int32_t loaded = tenreal_fpuload(&img, 1);
    const peek::Area after = peek::state();
    const uint32_t flags = tenreal_exceptionflags(0xFF);
    tt::fpu_init();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(std::memcmp(&copy, &img, sizeof img), 0) << "the image is not modified";
    peek::Area saved;
    std::memcpy(saved.b, img.state, 108);
    EXPECT_EQ(saved.status() & 0x41, 0x41) << "a fault was saved";
    EXPECT_EQ(after.status(), saved.status() & 0x7F00) << "C0-C3 and TOP survive";
    EXPECT_EQ(after.control(), saved.control());
    EXPECT_EQ(after.tags(), saved.tags());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(after.st(i), saved.st(i)) << "ST(" << i << ")";
}

TEST_F(StateTest, EverySingleByteChangeIsRefusedWithTheUnitUntouched) {
    shape_unit(0x0F3F, 0x01);
    FpuImage good;
    tenreal_fpusave2(&good);
    tt::fpu_init();
    tenreal_loadcw(0x0B3F);
    peek::push(kTwo);  // the state the refused loads must leave alone
    const peek::Area before = peek::state();
    int accepted = 0, changed_unit = 0, changed_image = 0;
    for (size_t at = 0; at < sizeof(FpuImage); ++at) {
        for (uint8_t flip : {0x01, 0x80, 0xFF, 0x10}) {
            FpuImage bad = good;
            reinterpret_cast<uint8_t *>(&bad)[at] ^= flip;
            const FpuImage kept = bad;
            accepted += tenreal_fpuload(&bad, 0) != 0;
            accepted += tenreal_fpuload(&bad, 1) != 0;
            changed_unit += !(peek::state() == before);
            changed_image += std::memcmp(&kept, &bad, sizeof bad) != 0;
        }
    }
    tt::fpu_init();
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(changed_unit, 0);
    EXPECT_EQ(changed_image, 0);
}

TEST_F(StateTest, ZeroImageIsRefused) {
    FpuImage img;
    std::memset(&img, 0, sizeof img);
    peek::push(kOne);
    const peek::Area before = peek::state();
    EXPECT_EQ(tenreal_fpuload(&img, 1), 0);
    const peek::Area after = peek::state();
    tt::fpu_init();
    EXPECT_TRUE(before == after);
}

TEST_F(StateTest, ImageLoadsAnyNumberOfTimes) {
    shape_unit(0x0F3F, 0x00);
    FpuImage img;
    tenreal_fpusave(&img);
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(tenreal_fpuload(&img, 0), 1);
        const Ext80 a = peek::pop(), b = peek::pop(), c = peek::pop();
        EXPECT_EQ(a, tt::neg_zero());
        EXPECT_EQ(b, kPi);
        EXPECT_EQ(c, kOne);
        EXPECT_EQ(tenreal_isempty(), 1);
    }
    tt::fpu_init();
}

TEST_F(StateTest, LoadOfAPendingExceptionTrapsInsideTheCall) {
    FpuImage img;
    tt::guarded([&] {
        shape_unit(0x0320, 0x04);
        tenreal_fpusave2(&img);
        tt::fpu_init();
    });
    peek::Area saved;
    std::memcpy(saved.b, img.state, 108);

    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded([&] { tenreal_fpuload(&img, 0); }, &trap);
    EXPECT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_ZERODIVIDE);
    EXPECT_TRUE(tenreal_guard_trap_in_module_of(&trap, reinterpret_cast<const void *>(&tenreal_fpuload)));
    EXPECT_EQ(trap.status & 0x7FFF, saved.status() & 0x7FFF) << "the image's state was loaded first";
    EXPECT_EQ(trap.control, saved.control());

    // With clear the same image loads without a trap, still unmasked.
    peek::Area after{};
    const bool cleared = tt::guarded([&] {
        EXPECT_EQ(tenreal_fpuload(&img, 1), 1);
        after = peek::state();
        tt::fpu_init();
    });
    EXPECT_FALSE(cleared);
    EXPECT_EQ(after.status(), saved.status() & 0x7F00);
    EXPECT_EQ(after.control(), tt::reported_cw(0x0320));
    EXPECT_EQ(after.st(0), tt::neg_zero());
}

TEST_F(StateTest, PendingExceptionOfTheUnitIsDeliveredBeforeAnything) {
    FpuImage img;
    shape_unit(0x0F3F, 0x00);
    tenreal_fpusave(&img);
    const FpuImage fresh = img;

    // fpusave: the waiting store of the control word traps; the image is
    // not written.
    tenreal_guard_trap trap{};
    bool trapped = tt::guarded(
        [&] {
            tenreal_loadcw(0x0320);
            peek::set_status(0x0008);  // OE pending
            tenreal_fpusave(&img);
        },
        &trap);
    EXPECT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_OVERFLOW);
    EXPECT_EQ(std::memcmp(&img, &fresh, sizeof img), 0);

    // fpuload: the state load itself waits, so the unit's own pending
    // exception comes first and nothing is loaded.
    trapped = tt::guarded(
        [&] {
            tenreal_loadcw(0x0320);
            peek::set_status(0x0008);
            tenreal_fpuload(&img, 1);
        },
        &trap);
    EXPECT_TRUE(trapped);
    EXPECT_EQ(trap.causes, TENREAL_GUARD_OVERFLOW);
    EXPECT_EQ((trap.status >> 11) & 7, 0) << "the image (TOP 5) was not loaded";
}

TEST_F(StateTest, ImageSavedInOneThreadLoadsInAnother) {
    FpuImage img;
    shape_unit(0x0F3F, 0x20);
    tenreal_fpusave2(&img);
    const peek::Area saved = peek::state();
    tt::fpu_init();
    peek::Area there{};
    int32_t loaded = 0;
    std::thread([&] {
        loaded = tenreal_fpuload(&img, 0);
        there = peek::state();
        tt::fpu_init();
    }).join();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(there == saved);
}

}  // namespace
