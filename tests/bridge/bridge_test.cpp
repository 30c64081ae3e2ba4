// SPDX-License-Identifier: MIT
// The bridge with the real companion, found beside the library by its run
// path: texts go through unchanged in both directions.
#include <cstring>
#include <string>

#include "fpu_test.h"

namespace {

using Bridge = FpuTest;

// A round trip: the text must read as exactly tnr_const_pi, and that value must be written with
// just enough digits to identify it.
TEST_F(Bridge, ReadsAndWritesThroughTheCompanion) {
    ASSERT_EQ(tenreal_numtext_init(), 1);
    Ext80 v;
    char *end = nullptr;
    const char text[] = "3.14159265358979323851";
    ASSERT_EQ(tenreal_numtext_strtold(text, &end, &v), 0);
    EXPECT_EQ(end, text + std::strlen(text));
    EXPECT_EQ(v, tnr_const_pi);
    char buf[32];
    EXPECT_EQ(tenreal_numtext_ldtoa(&tnr_const_pi, buf), 0);
    EXPECT_STREQ(buf, "3.1415926535897932385");  // 20 digits suffice; 19 do not
    char f[64];
    // The star takes its width from the integer argument: 3.142e+00 has 9 characters, so three
    // spaces pad it to 12.
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&tnr_const_pi, "[%*.3Le]", 12, f, sizeof f), 0);
    EXPECT_STREQ(f, "[   3.142e+00]");
    EXPECT_EQ(tenreal_numtext_term(), 1);
    EXPECT_EQ(tenreal_numtext_term(), 0);
}

TEST_F(Bridge, LongestTextsFitTheNamedSizes) {
    // The largest value in full: 4933 digits and a sign.
    std::string big(TENREAL_NUMTEXT_FIXED_MAX + 1, '#');
    // Sign bit set, the highest finite exponent and a significand of all ones: the most negative
    // finite value.
    const Ext80 neg_max = tt::ext(0xFFFE, 0xFFFFFFFFFFFFFFFFull);
    // The size counts the terminator: 4934 characters and a null need 4935 bytes, one more than
    // TENREAL_NUMTEXT_FIXED_MAX. The # filler makes a missing terminator show in strlen.
    ASSERT_EQ(tenreal_numtext_ldtoa_f(&neg_max, "%.0Lf", 0, big.data(), static_cast<int32_t>(big.size())),
              TENREAL_NUMTEXT_OK);
    EXPECT_EQ(std::strlen(big.c_str()), static_cast<size_t>(TENREAL_NUMTEXT_FIXED_MAX));
    EXPECT_EQ(big.compare(0, 6, "-11897"), 0);
    // One byte less leaves no room for the terminator, which already counts as truncation.
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&neg_max, "%.0Lf", 0, big.data(), TENREAL_NUMTEXT_FIXED_MAX),
              TENREAL_NUMTEXT_TRUNCATED);
    char f[16];
    // Here the integer argument is the precision. One past the limit is refused as a bad format,
    // not reported as truncated, although the 16-byte buffer would be too small as well.
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&tnr_const_pi, "%.*Lf", TENREAL_NUMTEXT_FIELD_MAX + 1, f, sizeof f),
              TENREAL_NUMTEXT_BAD_FORMAT);
    // One of the longest shortest texts: a sign, 20 digits, a four-digit exponent.
    char text[TENREAL_NUMTEXT_LDTOA_SIZE];
    // The negative normal number of smallest magnitude. Its text has 28 characters, so it takes 29
    // bytes with the terminator.
    const Ext80 min_normal = tt::ext(0x8001, 0x8000000000000000ull);
    ASSERT_EQ(tenreal_numtext_ldtoa(&min_normal, text), TENREAL_NUMTEXT_OK);
    EXPECT_STREQ(text, "-3.3621031431120935063E-4932");
}

TEST_F(Bridge, FormattedTextRefusesBadArgumentsWithoutWriting) {
    char buf[8] = "xxxxxxx";
    // A negative size leaves the buffer alone, whereas a null value or format with a usable
    // buffer, as below, stores an empty string.
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&tnr_const_pi, "%Le", 0, buf, -1), 6);
    EXPECT_STREQ(buf, "xxxxxxx");
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&tnr_const_pi, "%Le", 0, nullptr, 8), 6);
    EXPECT_EQ(tenreal_numtext_ldtoa_f(nullptr, "%Le", 0, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "");
    // Refilled, terminator included, so that the next check sees what the null format does and not
    // the earlier empty string.
    std::memcpy(buf, "xxxxxxx", 8);
    EXPECT_EQ(tenreal_numtext_ldtoa_f(&tnr_const_pi, nullptr, 0, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(tenreal_numtext_term(), 1);
}

TEST_F(Bridge, VersionsOfLibraryAndCompanion) {
    int32_t out[2] = {0, 0};
    EXPECT_EQ(tenreal_get_version(out), 0x00010000);
    EXPECT_EQ(out[0], 0x00010000);
    EXPECT_EQ(out[1], 0x00010000);
}

TEST_F(Bridge, ConversionsUnderUnmaskedExceptionsNeitherTrapNorLeaveFlags) {
    // As the programs call it: 0x0320, the companion loaded by the first call.
    tenreal_numtext_term();
    const Ext80 inputs[] = {tt::ext(0x0000, 1), tt::snan(5, true), tnr_const_max,
                            tt::ext(0x3FFF, 0)};  // smallest denormal, sNaN, largest, pseudo-zero
    tenreal_guard_trap trap{};
    const bool trapped = tt::guarded(
        [&] {
            // Of the six exception masks, 0x0320 sets only the one for inexact results, so
            // invalid, denormal, zero divide, overflow and underflow would all trap.
            tenreal_loadcw(0x0320);
            char buf[32], big[64];
            Ext80 back;
            for (const Ext80 &x : inputs) {
                tenreal_numtext_ldtoa(&x, buf);
                tenreal_numtext_ldtoa_f(&x, "%.25Lg", 0, big, sizeof big);
                tenreal_numtext_strtold(buf, nullptr, &back);
            }
            // This lies in the denormal range and the next text far above the largest value, so
            // they provoke underflow and overflow.
            tenreal_numtext_strtold("1e-4950", nullptr, &back);
            tenreal_numtext_strtold("1e99999", nullptr, &back);
            // x87 exceptions surface at the next waiting instruction, so this one forces a pending
            // exception out while the guard is still active.
            tenreal_fwait();
        },
        &trap);
    EXPECT_FALSE(trapped) << "trap status " << std::hex << trap.status;
    EXPECT_EQ(tt::fpu_flags(), 0);
    EXPECT_EQ(tt::fpu_control(), tt::reported_cw(0x0320));
}

}  // namespace
