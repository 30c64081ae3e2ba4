// SPDX-License-Identifier: MIT
// NaN screens, the two forms of signalling, the default NaN and the
// control-word window.
#include <vector>

#include "core/screen.h"
#include "fpu_test.h"

namespace {

using tt::ext;
using namespace tnr;
using Screen = FpuTest;

constexpr uint64_t Q = 0x4000000000000000ull;
const Ext80 kSentinel = ext(0x5A5A, 0xA5A5A5A5A5A5A5A5ull);

Ext80 quieted(const Ext80 &x) { return ext(tt::se_of(x), tt::sig_of(x) | Q); }

int screen(const std::vector<const Ext80 *> &in, Ext80 *dst, Ext80 *scratch) {
    switch (in.size()) {
    case 1: return screen_unary(in[0], dst, scratch);
    case 2: return screen_binary(in[0], in[1], dst, scratch);
    case 3: return screen_ternary(in[0], in[1], in[2], dst, scratch);
    case 4: return screen_quaternary(in[0], in[1], in[2], in[3], dst, scratch);
    }
    ADD_FAILURE() << "no screen for " << in.size() << " inputs";
    return -1;
}

const Ext80 kOne = tt::one();
const Ext80 kInf = tt::neg_inf();
const Ext80 kPseudoNan = ext(0x7FFF, 0x3000000000000000ull);
const Ext80 kPseudoInf = ext(0xFFFF, 0);
const Ext80 kUnnormal = ext(0x4000, 0x1000000000000000ull);
const Ext80 kDenormal = ext(0x8000, 3);
const Ext80 kQ1 = tt::qnan(0x111);
const Ext80 kQ2 = tt::qnan(0x222, true);
const Ext80 kS1 = tt::snan(0x333);
const Ext80 kS2 = tt::snan(0x3ABCDEF012345678ull, true);  // negative, with a wide payload

struct Case {
    const char *what;
    std::vector<Ext80> in;
    int code;
    int winner;  // index of the input that lands in dst, -1 for none
};

TEST_F(Screen, ScanOrderDecidesWhichNanLandsInTheDestination) {
    const std::vector<Case> cases = {
        {"normal", {kOne}, SCREEN_NONE, -1},
        {"infinity", {kInf}, SCREEN_NONE, -1},
        {"denormal", {kDenormal}, SCREEN_NONE, -1},
        {"pseudo-NaN", {kPseudoNan}, SCREEN_NONE, -1},
        {"pseudo-infinity", {kPseudoInf}, SCREEN_NONE, -1},
        {"unnormal", {kUnnormal}, SCREEN_NONE, -1},
        {"quiet", {kQ2}, SCREEN_QNAN, 0},
        {"signalling, negative with payload", {kS2}, SCREEN_SNAN, 0},
        {"quiet then signalling", {kQ1, kS1}, SCREEN_SNAN, 1},
        {"two quiet", {kQ1, kQ2}, SCREEN_QNAN, 0},
        {"signalling then quiet", {kS1, kQ1}, SCREEN_SNAN, 0},
        {"two signalling", {kS2, kS1}, SCREEN_SNAN, 0},
        {"no NaN of two", {kInf, kPseudoNan}, SCREEN_NONE, -1},
        {"quiet last of three", {kOne, kInf, kQ1}, SCREEN_QNAN, 2},
        {"quiet, normal, signalling", {kQ2, kOne, kS1}, SCREEN_SNAN, 2},
        {"quiet, quiet, signalling", {kQ1, kQ2, kS2}, SCREEN_SNAN, 2},
        {"no NaN of three", {kOne, kOne, kUnnormal}, SCREEN_NONE, -1},
        {"first quiet of four", {kOne, kQ2, kQ1, kOne}, SCREEN_QNAN, 1},
        {"signalling in the middle of four", {kQ1, kS2, kS1, kQ2}, SCREEN_SNAN, 1},
        {"signalling last of four", {kQ1, kQ2, kOne, kS1}, SCREEN_SNAN, 3},
        {"no NaN of four", {kOne, kInf, kDenormal, kPseudoInf}, SCREEN_NONE, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const Ext80 *> in;
        for (const auto &x : c.in) in.push_back(&x);
        Ext80 dst = kSentinel, scratch = kSentinel;
        EXPECT_EQ(screen(in, &dst, &scratch), c.code);
        switch (c.code) {
        case SCREEN_NONE:
            EXPECT_EQ(dst, kSentinel);
            EXPECT_EQ(scratch, kSentinel);
            break;
        case SCREEN_QNAN:
            EXPECT_EQ(dst, c.in[c.winner]);
            EXPECT_EQ(scratch, kSentinel);
            break;
        case SCREEN_SNAN:
            EXPECT_EQ(dst, quieted(c.in[c.winner]));
            EXPECT_EQ(scratch, c.in[c.winner]);
            break;
        }
    }
}

TEST_F(Screen, ScreensRaiseNothingAndLeaveTheStatusWord) {
    const Ext80 values[] = {kOne, kInf, kPseudoNan, kPseudoInf, kUnnormal, kDenormal, kQ1, kQ2, kS1, kS2};
    asm volatile("fld1\n\tfld1\n\tfcompp" ::: "memory");  // C3 set, no flag
    tt::fpu_load_control(0x0000);                          // every exception unmasked
    const uint16_t sw = tt::fpu_status();
    ASSERT_EQ(sw, TENREAL_SW_C3);
    const bool trapped = tt::guarded([&] {
        for (const auto &a : values)
            for (const auto &b : values) {
                Ext80 dst, scratch;
                screen_binary(&a, &b, &dst, &scratch);
                screen_quaternary(&b, &a, &b, &a, &dst, &scratch);
            }
    });
    EXPECT_FALSE(trapped);
    EXPECT_EQ(tt::fpu_status(), sw);
}

TEST_F(Screen, DestinationMayBeTheInput) {
    Ext80 x = kS2, scratch = kSentinel;
    EXPECT_EQ(screen_unary(&x, &x, &scratch), SCREEN_SNAN);
    EXPECT_EQ(x, quieted(kS2));
    EXPECT_EQ(scratch, kS2);

    Ext80 a = kQ1, b = kS1;
    EXPECT_EQ(screen_binary(&a, &b, &b, &scratch), SCREEN_SNAN);
    EXPECT_EQ(b, quieted(kS1));
    EXPECT_EQ(scratch, kS1);
    a = kQ1;
    b = kS1;
    EXPECT_EQ(screen_binary(&a, &b, &a, &scratch), SCREEN_SNAN);
    EXPECT_EQ(a, quieted(kS1));
    a = kOne;
    b = kQ2;
    EXPECT_EQ(screen_binary(&a, &b, &b, &scratch), SCREEN_QNAN);
    EXPECT_EQ(b, kQ2);
}

using Form = bool (*)(const Ext80 *, Ext80 *);
bool value_form(const Ext80 *x, Ext80 *dst) { return screened_value(x, dst); }
bool call_form(const Ext80 *x, Ext80 *dst) { return screened_call(x, dst); }
bool value_form2(const Ext80 *x, Ext80 *dst) { return screened_value(&kOne, x, dst); }
bool call_form2(const Ext80 *x, Ext80 *dst) { return screened_call(x, &kQ1, dst); }

struct FormCase {
    const char *what;
    Form form;
};
const FormCase kForms[] = {{"value form", value_form},
                           {"call form", call_form},
                           {"value form, two inputs", value_form2},
                           {"call form, two inputs", call_form2}};

TEST_F(Screen, SignallingNanGivesItselfQuietedAndRaisesInvalidMasked) {
    for (const auto &f : kForms) {
        SCOPED_TRACE(f.what);
        tt::fpu_clear();
        Ext80 dst = kSentinel;
        EXPECT_TRUE(f.form(&kS2, &dst));
        EXPECT_EQ(dst, quieted(kS2));  // not the unit's indefinite
        EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE);
        EXPECT_EQ(tt::fpu_tags(), 0xFFFF);

        Ext80 in_place = kS1;  // destination is the input buffer
        tt::fpu_clear();
        EXPECT_TRUE(f.form(&in_place, &in_place));
        EXPECT_EQ(in_place, quieted(kS1));
        EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE);
    }
}

TEST_F(Screen, SignallingNanTrapsUnmaskedAfterTheDestinationIsWritten) {
    for (const auto &f : kForms) {
        SCOPED_TRACE(f.what);
        tt::fpu_load_control(0x0320);
        Ext80 dst = kSentinel;
        tenreal_guard_trap trap{};
        ASSERT_TRUE(tt::guarded([&] { f.form(&kS2, &dst); }, &trap));
        EXPECT_EQ(trap.causes, TENREAL_GUARD_INVALID);
        EXPECT_EQ(dst, quieted(kS2));
    }
}

TEST_F(Screen, QuietNanIsCopiedSilentlyAndOtherValuesAreLeftToTheComputation) {
    tt::fpu_load_control(0x0320);
    for (const auto &f : kForms) {
        SCOPED_TRACE(f.what);
        const bool trapped = tt::guarded([&] {
            Ext80 dst = kSentinel;
            EXPECT_TRUE(f.form(&kQ2, &dst));
            EXPECT_EQ(dst, kQ2);
            for (const Ext80 &x : {kOne, kInf, kPseudoNan, kPseudoInf, kUnnormal, kDenormal}) {
                Ext80 untouched = kSentinel;
                if (f.form == call_form2) {
                    // the second input is a quiet NaN: it is the answer
                    EXPECT_TRUE(f.form(&x, &untouched));
                    EXPECT_EQ(untouched, kQ1);
                } else {
                    EXPECT_FALSE(f.form(&x, &untouched));
                    EXPECT_EQ(untouched, kSentinel);
                }
            }
        });
        EXPECT_FALSE(trapped);
    }
    EXPECT_EQ(tt::fpu_flags(), 0);
}

TEST_F(Screen, CallFormLeavesAQuietNanInTheScratchBuffer) {
    Ext80 scratch = kS2;
    signal_call_form(&scratch);
    EXPECT_EQ(scratch, quieted(kS2));
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE);
    tt::fpu_clear();
    Ext80 copy = kS1;
    signal_value_form(&copy);
    EXPECT_EQ(copy, kS1);  // the value form touches only the unit
    EXPECT_EQ(tt::fpu_flags(), TENREAL_SW_IE);
}

TEST_F(Screen, DefaultNanIsStoredByMemoryMovesOnly) {
    // With an exception pending, any waiting x87 instruction would trap.
    asm volatile("fldz\n\tfld %%st(0)\n\tfdivrp\n\tfstp %%st(0)" ::: "memory");
    tenreal_loadcw2(0x0320);
    const uint16_t sw = tt::fpu_status();
    unsigned char raw[12];
    std::memset(raw, 0xEE, sizeof raw);
    auto *dst = reinterpret_cast<Ext80 *>(raw + 1);
    EXPECT_FALSE(tt::guarded([&] { EXPECT_EQ(store_default_nan(dst), dst); }));
    const unsigned char expected[12] = {0xEE, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F, 0xEE};
    EXPECT_EQ(std::memcmp(raw, expected, sizeof raw), 0);
    EXPECT_EQ(tt::fpu_status(), sw);
    tt::fpu_init();
    // the public header names these bits
    EXPECT_EQ(tt::se_of(*dst), TENREAL_DEFAULT_NAN_SIGN_EXPONENT);
    EXPECT_EQ(tt::sig_of(*dst), TENREAL_DEFAULT_NAN_SIGNIFICAND);
}

TEST_F(Screen, MaskedInvalidDeliversTheIndefiniteTheHeaderNames) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    Ext80 r;
    const Ext80 minus_one = ext(0xBFFF, 0x8000000000000000ull);
    tenreal_sqrt(&minus_one, &r);
    EXPECT_EQ(tt::se_of(r), TENREAL_INDEFINITE_SIGN_EXPONENT);
    EXPECT_EQ(tt::sig_of(r), TENREAL_DEFAULT_NAN_SIGNIFICAND);
    EXPECT_EQ(tt::se_of(r) & TENREAL_EXPONENT_MASK, TENREAL_EXPONENT_MASK);
    EXPECT_EQ(tt::se_of(r) & TENREAL_SIGN_BIT, TENREAL_SIGN_BIT);
    tt::fpu_init();
}

TEST_F(Screen, ControlWindowDeliversTheCallersExceptionAfterItCloses) {
    tt::fpu_load_control(0x0320);
    Ext80 r = kSentinel;
    bool stored = false;
    tenreal_guard_trap trap{};
    ASSERT_TRUE(tt::guarded(
        [&] {
            ControlWindow window(0x0F3F);
            EXPECT_EQ(window.caller_word(), tt::reported_cw(0x0320));
            EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0F3F));
            // 1/0 with zero-divide masked inside the window
            asm volatile("fldz\n\tfld1\n\tfdiv %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)" : "=m"(r));
            stored = true;
        },
        &trap));
    EXPECT_TRUE(stored);
    EXPECT_EQ(r, tt::pos_inf());
    EXPECT_EQ(trap.causes, TENREAL_GUARD_ZERODIVIDE);
    EXPECT_EQ(trap.control, tt::reported_cw(0x0320));
}

}  // namespace
