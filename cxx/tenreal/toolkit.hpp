// SPDX-License-Identifier: MIT
/*
 * <tenreal/toolkit.hpp> (included by <tenreal/cmath.hpp>): the library's
 * numerical toolkit for ext80 and reg80, each name one call of the C
 * function beside it, and the array statistics over spans of ext80 (an
 * ext80 array is an Ext80 array).  Accuracy and flags: see tenreal.h.
 */
#ifndef TENREAL_TOOLKIT_HPP
#define TENREAL_TOOLKIT_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "tenreal/value.hpp"

namespace tenreal {

namespace detail {
template <class T, class F>
inline T c_call_n(F f, int32_t n, const T &x) noexcept {
    const Ext80 b = x.bits();
    Ext80 r;
    f(n, &b, &r);
    return T::from_bits(r);
}
template <class T, class F>
inline T c_call_x(F f, const T &x) noexcept {
    const Ext80 b = x.bits();
    Ext80 r;
    f(&b, &r);
    return T::from_bits(r);
}
template <class T, class F>
inline T c_call_xy(F f, const T &x, const T &y) noexcept {
    const Ext80 a = x.bits(), b = y.bits();
    Ext80 r;
    f(&a, &b, &r);
    return T::from_bits(r);
}
}  // namespace detail

// Bessel functions of integer order: tenreal_jn, tenreal_yn (order first, as
// POSIX jn and yn).
template <value T>
inline T jn(int n, const T &x) noexcept {
    return detail::c_call_n(tenreal_jn, static_cast<int32_t>(n), x);
}
template <value T>
inline T yn(int n, const T &x) noexcept {
    return detail::c_call_n(tenreal_yn, static_cast<int32_t>(n), x);
}
// n!, n! / (n - r)!, n! / ((n - r)! r!), gcd and lcm of the integer
// magnitudes: tenreal_fact, _permutation, _combination, _gcm, _lcm.
template <value T>
inline T factorial(const T &n) noexcept {
    return detail::c_call_x(tenreal_fact, n);
}
template <value T>
inline T permutation(const T &n, const T &r) noexcept {
    return detail::c_call_xy(tenreal_permutation, n, r);
}
template <value T>
inline T combination(const T &n, const T &r) noexcept {
    return detail::c_call_xy(tenreal_combination, n, r);
}
template <value T>
inline T gcd(const T &a, const T &b) noexcept {
    return detail::c_call_xy(tenreal_gcm, a, b);
}
template <value T>
inline T lcm(const T &a, const T &b) noexcept {
    return detail::c_call_xy(tenreal_lcm, a, b);
}
// Distribution tails, _u = P(X > x), _d = P(X <= x): tenreal_dist_normal_u
// ... tenreal_dist_f_d, degrees of freedom first.
template <value T>
inline T dist_normal_u(const T &z) noexcept {
    return detail::c_call_x(tenreal_dist_normal_u, z);
}
template <value T>
inline T dist_normal_d(const T &z) noexcept {
    return detail::c_call_x(tenreal_dist_normal_d, z);
}
template <value T>
inline T dist_t_u(int df, const T &x) noexcept {
    return detail::c_call_n(tenreal_dist_t_u, static_cast<int32_t>(df), x);
}
template <value T>
inline T dist_t_d(int df, const T &x) noexcept {
    return detail::c_call_n(tenreal_dist_t_d, static_cast<int32_t>(df), x);
}
template <value T>
inline T dist_chi_u(int df, const T &x) noexcept {
    return detail::c_call_n(tenreal_dist_chi_u, static_cast<int32_t>(df), x);
}
template <value T>
inline T dist_chi_d(int df, const T &x) noexcept {
    return detail::c_call_n(tenreal_dist_chi_d, static_cast<int32_t>(df), x);
}
template <value T>
inline T dist_f_u(int df1, int df2, const T &f) noexcept {
    const Ext80 b = f.bits();
    Ext80 r;
    tenreal_dist_f_u(static_cast<int32_t>(df1), static_cast<int32_t>(df2), &b, &r);
    return T::from_bits(r);
}
template <value T>
inline T dist_f_d(int df1, int df2, const T &f) noexcept {
    const Ext80 b = f.bits();
    Ext80 r;
    tenreal_dist_f_d(static_cast<int32_t>(df1), static_cast<int32_t>(df2), &b, &r);
    return T::from_bits(r);
}

// The same as plain functions of each type (see cmath.hpp).
#define TENREAL_TOOLKIT_FOR(T)                                                                          \
    inline T jn(int n, const T &x) noexcept { return jn<T>(n, x); }                                     \
    inline T yn(int n, const T &x) noexcept { return yn<T>(n, x); }                                     \
    inline T factorial(const T &n) noexcept { return factorial<T>(n); }                                 \
    inline T permutation(const T &n, const T &r) noexcept { return permutation<T>(n, r); }              \
    inline T combination(const T &n, const T &r) noexcept { return combination<T>(n, r); }              \
    inline T gcd(const T &a, const T &b) noexcept { return gcd<T>(a, b); }                              \
    inline T lcm(const T &a, const T &b) noexcept { return lcm<T>(a, b); }                              \
    inline T dist_normal_u(const T &z) noexcept { return dist_normal_u<T>(z); }                         \
    inline T dist_normal_d(const T &z) noexcept { return dist_normal_d<T>(z); }                         \
    inline T dist_t_u(int df, const T &x) noexcept { return dist_t_u<T>(df, x); }                       \
    inline T dist_t_d(int df, const T &x) noexcept { return dist_t_d<T>(df, x); }                       \
    inline T dist_chi_u(int df, const T &x) noexcept { return dist_chi_u<T>(df, x); }                   \
    inline T dist_chi_d(int df, const T &x) noexcept { return dist_chi_d<T>(df, x); }                   \
    inline T dist_f_u(int df1, int df2, const T &f) noexcept { return dist_f_u<T>(df1, df2, f); }       \
    inline T dist_f_d(int df1, int df2, const T &f) noexcept { return dist_f_d<T>(df1, df2, f); }
TENREAL_TOOLKIT_FOR(ext80)
#if TENREAL_LONG_DOUBLE_IS_X87
TENREAL_TOOLKIT_FOR(reg80)
#endif
#undef TENREAL_TOOLKIT_FOR

// Array statistics over a span: tenreal_sum, _sum_square, _sum_mul (the
// shorter span's length), _mean_a, _mean_g, _variance.  An empty span (the
// C functions then write nothing) gives +0 for the sums and, for the means
// and the variance, the default NaN with no flag.  More than INT32_MAX
// elements: std::length_error.
namespace detail {
inline int32_t count_of(std::size_t n) {
    if (n > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("tenreal: more than INT32_MAX elements");
    return static_cast<int32_t>(n);
}
template <class F>
inline ext80 over(F f, std::span<const ext80> xs, const ext80 &empty) {
    ext80 r = empty;
    f(as_ext80s(xs.data()), count_of(xs.size()), &r.bits());
    return r;
}
// The library's default NaN (positive, quiet, payload 0): numeric_limits'
// quiet_NaN.
inline constexpr ext80 default_nan = std::numeric_limits<ext80>::quiet_NaN();
}  // namespace detail
inline ext80 sum(std::span<const ext80> xs) { return detail::over(tenreal_sum, xs, ext80{}); }
inline ext80 sum_square(std::span<const ext80> xs) { return detail::over(tenreal_sum_square, xs, ext80{}); }
inline ext80 sum_mul(std::span<const ext80> a, std::span<const ext80> b) {
    ext80 r{};
    tenreal_sum_mul(as_ext80s(a.data()), as_ext80s(b.data()), detail::count_of(std::min(a.size(), b.size())),
                    &r.bits());
    return r;
}
inline ext80 mean(std::span<const ext80> xs) { return detail::over(tenreal_mean_a, xs, detail::default_nan); }
inline ext80 geometric_mean(std::span<const ext80> xs) {
    return detail::over(tenreal_mean_g, xs, detail::default_nan);
}
inline ext80 variance(std::span<const ext80> xs) { return detail::over(tenreal_variance, xs, detail::default_nan); }

}  // namespace tenreal

#endif  // TENREAL_TOOLKIT_HPP
