// SPDX-License-Identifier: MIT
// One generic routine, three number types: the alternating series
//   ln 2 = 1 - 1/2 + 1/3 - 1/4 + ...
// summed with Kahan's compensation, for long double, tenreal::ext80 (the
// 10-byte value) and tenreal::reg80 (the type to compute with).  Where long
// double is the x87 format the three give the same bits.
#include <cstring>
#include <iomanip>
#include <iostream>

#include <tenreal.hpp>

template <class T>
T ln2_series(long terms) {
    T sum = 0, compensation = 0;
    for (long k = 1; k <= terms; ++k) {
        const T term = (k % 2 ? T(1) : T(-1)) / T(k);
        const T y = term - compensation;
        const T t = sum + y;
        compensation = (t - sum) - y;
        sum = t;
    }
    return sum;
}

int main() {
    const long terms = 100000;
    const tenreal::control_scope extended(tenreal::precision::bits64);
    const tenreal::ext80 x = ln2_series<tenreal::ext80>(terms);
    const tenreal::ext80 r = ln2_series<tenreal::reg80>(terms);
    const long double l = ln2_series<long double>(terms);

    std::cout << "ext80:       " << tenreal::to_string(x) << '\n';
    std::cout << "error:       " << std::scientific << std::setprecision(3)
              << abs(x - tenreal::numbers::ln2) << std::defaultfloat << '\n';
#if TENREAL_LONG_DOUBLE_IS_X87
    std::cout << "same bits as long double: "
              << (std::memcmp(&x.bits(), &l, 10) == 0 && std::memcmp(&r.bits(), &l, 10) == 0 ? "yes" : "no") << '\n';
#else
    std::cout << "long double: " << static_cast<double>(l) << '\n';
#endif
    return 0;
}
