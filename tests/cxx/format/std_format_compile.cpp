// SPDX-License-Identifier: MIT
// std::formatter for ext80 and reg80, compiled (not linked: the library
// Debian builds lacks <format>'s run-time part) against libc++ 14 with its
// incomplete <format> switched on for this file alone: the specification's
// parse and the formatting instantiate for both types, with width and
// precision from arguments.
#include <__config>
#undef _LIBCPP_HAS_NO_INCOMPLETE_FORMAT
#include <format>
#include <string>

#include "tenreal/format.hpp"

#if !TENREAL_HAS_STD_FORMAT
#error "tenreal/format.hpp declared no std::formatter"
#endif

std::string use(const tenreal::ext80 &x, const tenreal::reg80 &r) {
    std::string s = std::format("{} {:.5f} {:+#014.3e} {:*^20a} {:>{}.{}G}", x, x, r, x, r, 30, 12);
    s += std::format("{:L} {:08} {:.0f}", r, x, r);
    return s;
}
