// SPDX-License-Identifier: MIT
// The headers where long double is not the x87 format (MSVC and clang-cl,
// whose long double is a double): built with -mlong-double-64, which gives
// that configuration to GCC and Clang here.  reg80 is then ext80, every
// operation a C call, and no x87 instruction is written inline.
#include "tenreal.hpp"
#include "tenreal/cr.hpp"
#if __has_include(<Eigen/Core>)
#include "tenreal/eigen.hpp"
#endif
#if __has_include(<fmt/format.h>)
#include "tenreal/fmt.hpp"
#endif

static_assert(!TENREAL_LONG_DOUBLE_IS_X87);
static_assert(std::is_same_v<tenreal::reg80, tenreal::ext80>);

int use(int argc) {
    const tenreal::ext80 x = 2.5 * argc, y = static_cast<long double>(argc);
    const tenreal::reg80 r = x;
    int e = 0;
    const tenreal::ext80 z = fma(x, y, r) + lgamma(r) + sqrt(x) + frexp(x, &e) + pow(x, 2) + erf(r) + round(y);
    const tenreal::fe::flags raised = tenreal::checked([&] { return x / 0; }).raised;
#if __has_include(<fmt/format.h>)
    e += static_cast<int>(fmt::format("{:.3f}", z).size());
#endif
    return static_cast<int>(z) + e + static_cast<int>(raised) + static_cast<int>(tenreal::to_string(y).size());
}
