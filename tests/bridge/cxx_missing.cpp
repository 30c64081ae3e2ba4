// SPDX-License-Identifier: MIT
// The C++ text functions when the companion library cannot be loaded (none
// lies beside this program): clear failures, never a crash.
#include <sstream>
#include <system_error>

#include "fpu_test.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;
using CxxNoCompanion = FpuTest;

TEST_F(CxxNoCompanion, TextFunctionsReportNotSupported) {
    ASSERT_EQ(tenreal_numtext_init(), 0) << "a companion was found";
    const ext80 x = 1.5;
    char buf[64];
    const auto w = tenreal::to_chars(buf, buf + sizeof buf, x);
    EXPECT_EQ(w.ec, std::errc::not_supported);
    EXPECT_EQ(w.ptr, buf + sizeof buf);
    EXPECT_EQ(tenreal::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 3).ec, std::errc::not_supported);
    EXPECT_EQ(tenreal::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex).ec, std::errc::not_supported);

    const char text[] = "2.5";
    ext80 v = 7;
    const auto r = tenreal::from_chars(text, text + 3, v);
    EXPECT_EQ(r.ec, std::errc::not_supported);
    EXPECT_EQ(r.ptr, text);
    EXPECT_EQ(v.bits(), ext80(7).bits());

    try {
        (void)tenreal::to_string(x);
        ADD_FAILURE() << "to_string returned";
    } catch (const std::system_error &e) {
        EXPECT_EQ(e.code(), std::make_error_code(std::errc::not_supported));
    }

    std::ostringstream os;
    os << x;
    EXPECT_TRUE(os.fail());
    EXPECT_EQ(os.str(), "");
    std::istringstream is("2.5");
    is >> v;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(v.bits(), ext80(7).bits());
}

}  // namespace
