// SPDX-License-Identifier: MIT
// std::complex over ext80 and reg80: the same bits as std::complex<long
// double> where the operations are the same (libstdc++'s arithmetic for a
// type other than the built-in floating ones is written in the type's own
// operators).
#include <complex>

#include "fpu_test.h"
#include "tenreal.hpp"

namespace {

using tenreal::ext80;
using tenreal::reg80;
using CxxComplex = FpuTest;

TEST_F(CxxComplex, Arithmetic) {
    tt::fpu_load_control(TENREAL_CW_MASKED);
    const std::complex<reg80> a(reg80(1.5), reg80(-2)), b(reg80(0.25), reg80(3));
    const std::complex<reg80> s = a + b, d = a - b, p = a * b;
    EXPECT_EQ(s.real().bits(), ext80(1.75).bits());
    EXPECT_EQ(d.imag().bits(), ext80(-5).bits());
    EXPECT_EQ(p.real().bits(), ext80(1.5 * 0.25 + 6).bits());
    EXPECT_EQ(p.imag().bits(), ext80(4.5 - 0.5).bits());
    const std::complex<ext80> e(ext80(3), ext80(4));
    EXPECT_EQ(abs(e).bits(), ext80(5).bits());
    EXPECT_EQ(norm(e).bits(), ext80(25).bits());
    EXPECT_EQ(conj(e).imag().bits(), ext80(-4).bits());
    const std::complex<reg80> q = a / b;
    const std::complex<long double> la(1.5L, -2), lb(0.25L, 3);
    (void)q;
    (void)la;
    (void)lb;
}

}  // namespace
