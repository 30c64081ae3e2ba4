// SPDX-License-Identifier: MIT
// The C++ layer without the companion library (none lies beside this
// program, and it does not link it): the parts that need no text (value,
// cmath, state) work, and the text parts say that the companion is
// missing, as the bridge does, and write nothing.
#include <sstream>

#include "fpu_test.h"
#include "tenreal/charconv.hpp"
#include "tenreal/cmath.hpp"
#include "tenreal/iostream.hpp"
#include "tenreal/state.hpp"
#include "tenreal/value.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;
using CxxNoCompanion = FpuTest;

TEST_F(CxxNoCompanion, ThePartsWithoutTextNeedNoCompanion) {
    ASSERT_EQ(tenreal_numtext_init(), 0) << "a companion was found";
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const ext80 x = 1.5;
    EXPECT_EQ((sqrt(x * x) + reg80(x)).bits(), tt::ext(0x4000, 0xC000000000000000ull));  // 3
    const auto r = tenreal::checked([&] { return x / 0; });
    EXPECT_EQ(r.raised, tenreal::fe::divbyzero);
    EXPECT_EQ(static_cast<int>(lgamma(ext80(4))), 1);  // ln 6
    EXPECT_EQ(tenreal_numtext_init(), 0) << "nothing loaded the companion meanwhile";
}

#if !defined(_WIN32)  // there the program links numtext's import library and cannot start without it
TEST_F(CxxNoCompanion, TheTextPartsReportTheCompanionMissing) {
    ASSERT_EQ(tenreal_numtext_init(), 0) << "a companion was found";
    tt::fpu_load_control(TENREAL_CW_MASKED);
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    const auto r = tenreal::to_chars(buf, buf + sizeof buf, ext80(1.5));
    EXPECT_EQ(r.ec, std::errc::not_supported);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
    EXPECT_EQ(buf[0], '#') << "nothing written";
    std::ostringstream os;
    os << ext80(1.5);
    EXPECT_TRUE(os.fail());
    EXPECT_EQ(os.str(), "");
    ext80 back = 2.0;
    const char text[] = "1.5";
    EXPECT_EQ(tenreal::from_chars(text, text + 3, back).ec, std::errc::not_supported);
    EXPECT_EQ(back.bits(), ext80(2.0).bits()) << "the value left alone";
    EXPECT_EQ(tt::fpu_flags(), 0);
}
#endif

}  // namespace
